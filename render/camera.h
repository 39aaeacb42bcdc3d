// The renderer's camera: it looks at the centre of the solid's bounds from outside the sphere
// around them, frames that sphere in the picture, and orbits, zooms and resets.
//
// Angles are in degrees. Yaw turns the eye about the vertical axis (+Y), from +Z (0, the front)
// towards +X (90, the side); pitch raises it towards +Y (90, the top).
#pragma once

enum class ViewDirection { Iso, Front, Side, Top, Bottom };

// "iso", "front", "side", "top" or "bottom"; false for anything else.
bool ParseViewDirection(const char* name, ViewDirection* view);

struct OrbitCamera {
  ViewDirection start = ViewDirection::Iso;  // where Reset returns to
  double yaw = 0.0, pitch = 0.0;              // degrees
  double zoom = 1.0;                          // 1 frames the solid, larger is nearer
  double center[3] = {0, 0, 0};               // what the camera looks at
  double radius = 1.0;                        // of the sphere that the picture frames

  // Looks at the bounds (min, max) from the start direction at zoom 1.
  void Frame(const double min[3], const double max[3]);
  // Back to the start direction and zoom 1, keeping the framed bounds.
  void Reset();
  // Turns the eye by these degrees; the pitch stays within -90 to 90.
  void Orbit(double yawDegrees, double pitchDegrees);
  // Multiplies the zoom by factor (more than 0), kept within MinZoom to MaxZoom.
  void Zoom(double factor);
};

constexpr double MinZoom = 0.1, MaxZoom = 50.0;

// The camera as the rasterizer needs it: the eye, its right, up and back unit vectors, and the
// focal length in pixels for a picture of the given size.
struct CameraFrame {
  double eye[3];
  double right[3], up[3], back[3];
  double focal;  // pixels per unit of (lateral offset / depth)
};
CameraFrame FrameFor(const OrbitCamera& camera, int width, int height);

// Sine and cosine of an angle in degrees, from arithmetic alone (no maths library), so every
// build gets the same bits.
void SinCosDegrees(double degrees, double* sine, double* cosine);
