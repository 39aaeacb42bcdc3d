// The relief patterns. Ribs, waves and the image are 0 at their lowest and their depth at their
// highest, so that black and a rib's foot stay on the plain surface (a depth below 0 cuts them
// in); the knurl is cut in, its crests on the plain surface. Patterns around the sweep repeat a
// whole number of times a turn, so a full revolve's seam and a helix's turns meet.
#include "mesh/relief_field.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// 0 at whole numbers, 1 half-way between: the profile of a V groove.
double Triangle(double t) { return 1.0 - std::fabs(2.0 * (t - std::floor(t)) - 1.0); }

// The image's grey at (x, y) in pixels, tiled, between pixel centres by linear interpolation.
double Sample(const ReliefImage& image, double x, double y) {
  const double fx = std::floor(x), fy = std::floor(y);
  const double tx = x - fx, ty = y - fy;
  auto wrap = [](long v, int size) { return static_cast<int>(((v % size) + size) % size); };
  const int x0 = wrap(static_cast<long>(fx), image.width), x1 = wrap(static_cast<long>(fx) + 1, image.width);
  const int y0 = wrap(static_cast<long>(fy), image.height), y1 = wrap(static_cast<long>(fy) + 1, image.height);
  const double top = image.At(x0, y0) * (1 - tx) + image.At(x1, y0) * tx;
  const double bottom = image.At(x0, y1) * (1 - tx) + image.At(x1, y1) * tx;
  return top * (1 - ty) + bottom * ty;
}

}  // namespace

double ReliefField::AroundPart(double phi) const {
  if (shaping.ribs <= 0) return 0;
  return shaping.ribDepth * (1.0 - std::cos(shaping.ribs * phi)) / 2.0;
}

double ReliefField::AlongPart(double along) const {
  if (shaping.waves <= 0 || plan.length <= 0) return 0;
  return shaping.waveDepth * (1.0 - std::cos(2.0 * Pi * shaping.waves * along / plan.length)) / 2.0;
}

double ReliefField::Pattern(double phi, double along) const {
  double height = 0;
  const double turn = phi / (2.0 * Pi);
  if (shaping.knurlPitch > 0) {
    // Grooves at whole values of around +- along: two families of helices of opposite hands.
    const double around = plan.knurlAround * turn;
    const double up = along * std::sin(shaping.knurlAngle * Pi / 180.0) / shaping.knurlPitch;
    // Cut as a knurling tool cuts: the crests stay on the drawn surface, the grooves go in.
    height += shaping.knurlDepth * (std::min(Triangle(around - up), Triangle(around + up)) - 1.0);
  }
  if (shaping.image != nullptr) {
    const ReliefImage& image = *shaping.image;
    // The image's top row lies toward the profile's last point; pixel centres at half-pixels.
    const double x = (plan.imageAround * turn) * image.width - 0.5;
    const double y = (1.0 - along / plan.imageHeight) * image.height - 0.5;
    height += shaping.imageDepth * Sample(image, x, y);
  }
  return height;
}
