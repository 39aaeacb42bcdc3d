// A relief image for the tests: an 8-bit grey PNG of vertical stripes, black and white.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

// Writes stripes black and white stripes in turn, black first, each width pixels wide and
// height pixels high, to path; a failure fails the current test.
inline void WriteStripes(const std::string& path, int stripes, int width, int height) {
  std::vector<unsigned char> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < stripes * width; ++x) pixels.push_back((x / width) % 2 ? 255 : 0);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = stripes * width;
  image.height = height;
  image.format = PNG_FORMAT_GRAY;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << path;
}
