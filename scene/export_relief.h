// The relief image of DAT-Export's settings, read when the export runs.
//
// scene/ reads no picture files itself: the program registers the reader at start-up (app/, for
// the window, replay and the browser), the same one that `gyrolux build --relief` and `gyrolux
// view` use, so an image gives one relief however it is exported. Without a registered reader
// no image can be read, and the export says so.
#pragma once

#include <memory>
#include <string>

#include "mesh/surface_shaping.h"

// Reads the grey picture at path into *image; "" when it was read, else the reason in a few
// words ("no file has that name", "it is a folder", "it is not a PNG file").
using ReliefImageReader = std::string (*)(const std::string& path, ReliefImage* image);

// Registers the reader (null: none).
void SetReliefImageReader(ReliefImageReader reader);

// "cannot read the relief image PATH: REASON", the words the batch and the screen both use.
std::string ReliefImageFailure(const std::string& path, const std::string& reason);

// Reads the image at path with the registered reader into *image; "" when it was read, else
// the failure as ReliefImageFailure words it (and *image is null).
std::string ReadRegisteredReliefImage(const std::string& path, std::shared_ptr<const ReliefImage>* image);
