// The browser build has no libpng: it reads no relief image.
#include "devices/png_read.h"

std::string ReadGreyPng(const std::string&, GreyPicture*) { return "the browser version reads no PNG images"; }
