// The colour of the solid's surface in the formats that carry one (glTF, 3MF, the POV-Ray scene).
#pragma once
#include <cmath>
#include <cstdint>

// Red, green and blue in linear light, each 0 to 1.
struct LinearColor {
  float r, g, b;
};

// The surface colour when none is asked for: a mid grey.
constexpr LinearColor DefaultSurfaceColor = {0.5f, 0.5f, 0.5f};

// The 8-bit sRGB value of a linear value (3MF's display colours are sRGB bytes).
inline uint8_t SrgbByte(float linear) {
  double c = linear <= 0.0f ? 0.0 : linear >= 1.0f ? 1.0 : linear;
  double srgb = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(srgb * 255.0));
}
