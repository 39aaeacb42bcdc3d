// Reading a PNG file as grey values, for the relief images of the modern mesh. Implements: any
// PNG that libpng reads (grey, palette, RGB, with or without alpha, 8 or 16 bits), turned to
// grey by libpng's own conversion, with transparency over black. Does not: read other formats;
// the browser build reads none at all.
#pragma once

#include <string>
#include <vector>

struct GreyPicture {
  int width = 0, height = 0;
  std::vector<float> grey;  // row by row from the top, 0 black to 1 white
};

// Reads path into *picture; "" when it was read, else the reason in a few words ("it is a
// folder", "no file has that name", "it is not a PNG file").
std::string ReadGreyPng(const std::string& path, GreyPicture* picture);
