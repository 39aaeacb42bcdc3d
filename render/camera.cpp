// The orbit camera and its frame.
#include "render/camera.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Half the vertical (or, in a tall picture, horizontal) field of view: a gentle perspective.
constexpr double HalfFieldDegrees = 15.0;
// The framed sphere fills this part of the picture's shorter side.
constexpr double Fill = 0.9;

struct Angles {
  double yaw, pitch;
};

Angles StartAngles(ViewDirection view) {
  switch (view) {
    case ViewDirection::Front: return {0.0, 0.0};
    case ViewDirection::Side: return {90.0, 0.0};
    case ViewDirection::Top: return {0.0, 90.0};
    case ViewDirection::Bottom: return {0.0, -90.0};
    case ViewDirection::Iso: break;
  }
  return {40.0, 28.0};
}

double Clamp(double value, double low, double high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace

bool ParseViewDirection(const char* name, ViewDirection* view) {
  static const struct {
    const char* name;
    ViewDirection view;
  } Views[] = {{"iso", ViewDirection::Iso},
               {"front", ViewDirection::Front},
               {"side", ViewDirection::Side},
               {"top", ViewDirection::Top},
               {"bottom", ViewDirection::Bottom}};
  for (const auto& entry : Views)
    if (std::strcmp(name, entry.name) == 0) {
      *view = entry.view;
      return true;
    }
  return false;
}

// Reduces the angle to an eighth of a turn about a multiple of 90 degrees and sums the Taylor
// series there (|x| <= pi/4, so the terms up to x^17 leave less than an ulp); fmod, floor and
// the four basic operations round the same in every IEEE build.
void SinCosDegrees(double degrees, double* sine, double* cosine) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  const double quarter = std::floor(d / 90.0 + 0.5);
  const double x = (d - quarter * 90.0) * (Pi / 180.0);
  const double x2 = x * x;
  double s = 0.0, c = 0.0;
  // Horner's rule, highest term first.
  double term_s = 1.0, term_c = 1.0;
  for (int k = 8; k >= 1; --k) {
    term_s = 1.0 - x2 / ((2.0 * k) * (2.0 * k + 1.0)) * term_s;
    term_c = 1.0 - x2 / ((2.0 * k - 1.0) * (2.0 * k)) * term_c;
  }
  s = x * term_s;
  c = term_c;
  switch (static_cast<int>(quarter) % 4) {
    case 0: *sine = s; *cosine = c; break;
    case 1: *sine = c; *cosine = -s; break;
    case 2: *sine = -s; *cosine = -c; break;
    default: *sine = -c; *cosine = s; break;
  }
}

void OrbitCamera::Frame(const double min[3], const double max[3]) {
  double squared = 0.0;
  for (int k = 0; k < 3; ++k) {
    center[k] = 0.5 * (min[k] + max[k]);
    const double half = 0.5 * (max[k] - min[k]);
    squared += half * half;
  }
  radius = std::sqrt(squared);
  if (!(radius > 0.0) || !std::isfinite(radius)) radius = 1.0;
  Reset();
}

void OrbitCamera::Reset() {
  const Angles angles = StartAngles(start);
  yaw = angles.yaw;
  pitch = angles.pitch;
  zoom = 1.0;
}

void OrbitCamera::Orbit(double yawDegrees, double pitchDegrees) {
  yaw = std::fmod(yaw + yawDegrees, 360.0);
  pitch = Clamp(pitch + pitchDegrees, -90.0, 90.0);
}

void OrbitCamera::Zoom(double factor) {
  if (factor > 0.0 && std::isfinite(factor)) zoom = Clamp(zoom * factor, MinZoom, MaxZoom);
}

CameraFrame FrameFor(const OrbitCamera& camera, int width, int height) {
  double sy, cy, sp, cp, sh, ch;
  SinCosDegrees(camera.yaw, &sy, &cy);
  SinCosDegrees(camera.pitch, &sp, &cp);
  SinCosDegrees(HalfFieldDegrees, &sh, &ch);
  CameraFrame f;
  f.back[0] = cp * sy;
  f.back[1] = sp;
  f.back[2] = cp * cy;
  f.right[0] = cy;
  f.right[1] = 0.0;
  f.right[2] = -sy;
  // up = back x right: a right-handed frame that stays defined straight above and below.
  f.up[0] = f.back[1] * f.right[2] - f.back[2] * f.right[1];
  f.up[1] = f.back[2] * f.right[0] - f.back[0] * f.right[2];
  f.up[2] = f.back[0] * f.right[1] - f.back[1] * f.right[0];
  // At this distance the sphere's outline subtends the half field; the zoom narrows the field
  // instead of moving the eye, so the eye never enters the solid.
  const double distance = camera.radius / sh;
  for (int k = 0; k < 3; ++k) f.eye[k] = camera.center[k] + f.back[k] * distance;
  const int shorter = width < height ? width : height;
  f.focal = 0.5 * shorter * Fill * (ch / sh) * camera.zoom;
  return f;
}
