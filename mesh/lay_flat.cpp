// Flat faces are found as sets of triangles with one normal and one plane; the area of each set
// is summed, and only planes that bound the solid (no vertex beyond them) are taken.
#include "mesh/lay_flat.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

struct Plane {
  double n[3];
  double d;
  double area;
};

// Turns v by the rotation that takes unit vector a to unit vector b.
void Turn(const double a[3], const double b[3], double v[3]) {
  const double c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  double k[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double s = std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]);
  if (s < 1e-12) {
    if (c > 0) return;
    // Opposite: half a turn about X (or Z when a lies along X).
    if (std::fabs(a[0]) < 0.9) {
      v[1] = -v[1];
      v[2] = -v[2];
    } else {
      v[0] = -v[0];
      v[1] = -v[1];
    }
    return;
  }
  for (double& x : k) x /= s;
  // Rodrigues: v cos + (k x v) sin + k (k . v)(1 - cos).
  const double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
  const double cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
  for (int i = 0; i < 3; ++i) v[i] = v[i] * c + cross[i] * s + k[i] * kv * (1 - c);
}

}  // namespace

void LayFlat(Mesh* mesh) {
  std::vector<Vec3f>& p = mesh->positions;
  if (p.empty()) return;
  double size = 0;
  for (const Vec3f& q : p)
    for (const float c : {q.x, q.y, q.z}) size = std::max(size, std::fabs(static_cast<double>(c)));
  const double step = 1e-6 * std::max(1.0, size);  // one plane's offsets, in single precision
  // The planes of the triangles, by normal (to 1e-5) and offset (to the step).
  std::map<std::tuple<long, long, long, long>, Plane> planes;
  for (const auto& t : mesh->triangles) {
    const Vec3f &a = p[t[0]], &b = p[t[1]], &c = p[t[2]];
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, w[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double twice = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (twice == 0) continue;
    for (double& x : n) x /= twice;
    const double d = n[0] * a.x + n[1] * a.y + n[2] * a.z;
    const auto key = std::make_tuple(std::lround(n[0] * 1e5), std::lround(n[1] * 1e5), std::lround(n[2] * 1e5),
                                     std::lround(d / (100 * step)));
    Plane& plane = planes.try_emplace(key, Plane{{n[0], n[1], n[2]}, d, 0}).first->second;
    plane.area += twice / 2;
  }
  // The largest plane with no vertex beyond it, trying the largest first.
  std::vector<const Plane*> order;
  order.reserve(planes.size());
  for (const auto& entry : planes) order.push_back(&entry.second);
  std::sort(order.begin(), order.end(), [](const Plane* a, const Plane* b) { return a->area > b->area; });
  const Plane* best = nullptr;
  for (const Plane* plane : order) {
    bool bounds = true;
    for (const Vec3f& q : p)
      if (plane->n[0] * q.x + plane->n[1] * q.y + plane->n[2] * q.z > plane->d + 1000 * step) {
        bounds = false;
        break;
      }
    if (bounds) {
      best = plane;
      break;
    }
  }
  const double down[3] = {0, -1, 0};
  if (best != nullptr) {
    const double n[3] = {best->n[0], best->n[1], best->n[2]};
    for (std::vector<Vec3f>* list : {&mesh->positions, &mesh->normals}) {
      for (Vec3f& q : *list) {
        double v[3] = {q.x, q.y, q.z};
        Turn(n, down, v);
        q = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
      }
    }
  }
  float low = p[0].y;
  for (const Vec3f& q : p) low = std::min(low, q.y);
  for (Vec3f& q : p) q.y -= low;
}
