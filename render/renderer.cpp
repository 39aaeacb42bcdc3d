// The rasterizer: vertices lit once each, then triangles filled by integer edge functions at
// 1/16 pixel, with the top-left rule so that triangles sharing an edge leave neither gap nor
// overlap, and attributes interpolated from the same integer weights.
#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mesh/printability.h"

namespace {

constexpr int SubBits = 4;
constexpr int Sub = 1 << SubBits;  // sub-pixel steps per pixel

// Lights in the camera's frame (right, up, back), pointing towards the light: a key light from
// the upper left in front, a fill from the right and a little below. They move with the eye, so
// the side in view is always lit.
struct Lighting {
  float key[3], fill[3], half[3];
};

void Normalize(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int k = 0; k < 3; ++k) v[k] = v[k] / length;
}

Lighting MakeLighting() {
  Lighting l = {{-0.45f, 0.6f, 0.66f}, {0.7f, -0.15f, 0.7f}, {0, 0, 0}};
  Normalize(l.key);
  Normalize(l.fill);
  for (int k = 0; k < 3; ++k) l.half[k] = l.key[k] + (k == 2 ? 1.0f : 0.0f);
  Normalize(l.half);
  return l;
}

constexpr float Ambient = 0.22f, KeyStrength = 0.64f, FillStrength = 0.26f, Shine = 0.22f;
// The inside of an open surface.
constexpr float BackColor[3] = {0.50f, 0.58f, 0.74f};
// The background runs from the top's colour to the bottom's.
constexpr int Top[3] = {236, 239, 244}, Bottom[3] = {190, 197, 210};
constexpr float EdgeColor[3] = {38.0f, 44.0f, 60.0f};
constexpr float EdgeWidth = 0.55f;  // pixels each side of an edge, inside each triangle

// The lit colour (0 to 255 each) of a surface point with camera-frame normal n.
void Shade(const Lighting& l, const float n[3], const float color[3], float out[3]) {
  const float key = std::max(0.0f, n[0] * l.key[0] + n[1] * l.key[1] + n[2] * l.key[2]);
  const float fill = std::max(0.0f, n[0] * l.fill[0] + n[1] * l.fill[1] + n[2] * l.fill[2]);
  float h = std::max(0.0f, n[0] * l.half[0] + n[1] * l.half[1] + n[2] * l.half[2]);
  for (int k = 0; k < 5; ++k) h = h * h;  // h^32, a highlight without pow()
  const float diffuse = Ambient + KeyStrength * key + FillStrength * fill;
  for (int k = 0; k < 3; ++k) out[k] = std::min(255.0f, 255.0f * (color[k] * diffuse + Shine * h));
}

uint32_t ToPixel(float r, float g, float b) {
  auto byte = [](float v) {
    v = std::min(255.0f, std::max(0.0f, v));
    return static_cast<uint32_t>(v + 0.5f);
  };
  return PackPixel(byte(r), byte(g), byte(b));
}

}  // namespace

uint32_t BackgroundPixel(int y, int height) {
  const int span = height > 1 ? height - 1 : 1;
  uint32_t c[3];
  for (int k = 0; k < 3; ++k) c[k] = static_cast<uint32_t>(Top[k] + (Bottom[k] - Top[k]) * y / span);
  return PackPixel(c[0], c[1], c[2]);
}

void Renderer::Render(const Mesh& mesh, const OrbitCamera& camera, const RenderStyle& style,
                      int width, int height, RenderImage* image) {
  const int s = style.supersample;
  if (s <= 1 || static_cast<int64_t>(width) * s > 16384 || static_cast<int64_t>(height) * s > 16384) {
    Draw(mesh, camera, style, width, height, true, EdgeWidth, image);
    return;
  }
  // The samples, then each pixel the mean of its s x s samples, the background standing in for
  // those the surface misses (their depth is still 0), so that a pixel the surface misses is the
  // background exactly.
  Draw(mesh, camera, style, width * s, height * s, false, EdgeWidth * static_cast<float>(s), &samples_);
  image->width = width;
  image->height = height;
  image->pixels.resize(static_cast<std::size_t>(width) * height);
  const uint32_t count = static_cast<uint32_t>(s * s);
  const std::size_t stride = static_cast<std::size_t>(samples_.width);
  for (int y = 0; y < height; ++y) {
    const uint32_t background = BackgroundPixel(y, height);
    // The background's channels in the odd bytes of one word each (R and B, then G), so that
    // four samples add up in two words without carrying into each other.
    const uint64_t backgroundRB = background & 0x00FF00FFu, backgroundG = background >> 8 & 0xFFu;
    const std::size_t topRow = static_cast<std::size_t>(y) * s * stride;
    const uint32_t* top = samples_.pixels.data() + topRow;
    const float* topDepth = depth_.data() + topRow;
    uint32_t* out = image->pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      uint64_t rb = 0, g = 0;
      uint32_t missed = 0;
      for (int dy = 0; dy < s; ++dy) {
        const std::size_t at = dy * stride + static_cast<std::size_t>(x) * s;
        for (int dx = 0; dx < s; ++dx) {
          // A sample the surface misses keeps the depth of nothing, 0, and counts as missed.
          const uint32_t p = topDepth[at + dx] > 0.0f ? top[at + dx] : 0;
          missed += topDepth[at + dx] > 0.0f ? 0 : 1;
          rb += p & 0x00FF00FFu;
          g += p >> 8 & 0xFFu;
        }
      }
      if (missed == count) {
        out[x] = background;
        continue;
      }
      rb += missed * backgroundRB;
      g += missed * backgroundG;
      const uint32_t r = static_cast<uint32_t>(((rb & 0xFFFFu) + count / 2) / count);
      const uint32_t b = static_cast<uint32_t>(((rb >> 16 & 0xFFFFu) + count / 2) / count);
      out[x] = PackPixel(r, static_cast<uint32_t>((g + count / 2) / count), b);
    }
  }
}

void Renderer::Draw(const Mesh& mesh, const OrbitCamera& camera, const RenderStyle& style, int width, int height,
                    bool background, float edgeWidth, RenderImage* image) {
  const std::size_t count = static_cast<std::size_t>(width) * height;
  image->width = width;
  image->height = height;
  image->pixels.resize(count);
  depth_.assign(count, 0.0f);  // inverse depth: 0 is infinitely far
  // Samples the surface misses are told by their depth, so they need no fill.
  if (background)
    for (int y = 0; y < height; ++y)
      std::fill_n(image->pixels.data() + static_cast<std::size_t>(y) * width, width, BackgroundPixel(y, height));

  // Vertices: into the camera's frame, onto the picture, and lit from both sides.
  const CameraFrame frame = FrameFor(camera, width, height);
  float axes[3][3];
  for (int k = 0; k < 3; ++k) {
    axes[0][k] = static_cast<float>(frame.right[k]);
    axes[1][k] = static_cast<float>(frame.up[k]);
    axes[2][k] = static_cast<float>(frame.back[k]);
  }
  const float eye[3] = {static_cast<float>(frame.eye[0]), static_cast<float>(frame.eye[1]),
                        static_cast<float>(frame.eye[2])};
  const float focal = static_cast<float>(frame.focal);
  const float halfWidth = 0.5f * width, halfHeight = 0.5f * height;
  const Lighting lighting = MakeLighting();
  const bool twoSided = !style.cullBackFaces;
  const bool haveNormals = mesh.normals.size() == mesh.positions.size();
  const std::size_t vertices = mesh.positions.size();
  screen_.resize(vertices);
  front_.resize(vertices * 3);
  back_.resize(twoSided ? vertices * 3 : 0);
  const bool paint = style.paintOverhang;
  overhang_.resize(paint ? vertices * 3 : 0);
  float lowest = 0, flat = 0;
  if (paint && vertices > 0) {
    float highest = mesh.positions[0].y;
    lowest = highest;
    for (const Vec3f& p : mesh.positions) {
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
    }
    flat = (highest - lowest) * 1e-5f;
  }
  for (std::size_t i = 0; i < vertices; ++i) {
    const Vec3f& p = mesh.positions[i];
    const float d[3] = {p.x - eye[0], p.y - eye[1], p.z - eye[2]};
    float c[3];
    for (int k = 0; k < 3; ++k) c[k] = d[0] * axes[k][0] + d[1] * axes[k][1] + d[2] * axes[k][2];
    const float depth = -c[2];
    ScreenVertex& s = screen_[i];
    if (depth > 0.0f && std::isfinite(depth)) {
      const float sx = halfWidth + focal * c[0] / depth;
      const float sy = halfHeight - focal * c[1] / depth;
      s.x = static_cast<int32_t>(std::floor(sx * Sub + 0.5f));
      s.y = static_cast<int32_t>(std::floor(sy * Sub + 0.5f));
      s.inverseDepth = 1.0f / depth;
    } else {
      s = {0, 0, -1.0f};  // behind the eye: its triangles are skipped
    }
    float n[3] = {0.0f, 0.0f, 1.0f};
    if (haveNormals) {
      const Vec3f& m = mesh.normals[i];
      for (int k = 0; k < 3; ++k) n[k] = m.x * axes[k][0] + m.y * axes[k][1] + m.z * axes[k][2];
    }
    Shade(lighting, n, style.color, &front_[i * 3]);
    if (paint) Shade(lighting, n, style.overhangColor, &overhang_[i * 3]);
    if (twoSided) {
      const float reversed[3] = {-n[0], -n[1], -n[2]};
      Shade(lighting, reversed, BackColor, &back_[i * 3]);
    }
  }

  uint32_t* pixels = image->pixels.data();
  float* depthBuffer = depth_.data();
  const bool edges = style.edges;
  for (const auto& triangle : mesh.triangles) {
    uint32_t index[3] = {triangle[0], triangle[1], triangle[2]};
    const ScreenVertex* v[3] = {&screen_[index[0]], &screen_[index[1]], &screen_[index[2]]};
    if (v[0]->inverseDepth < 0.0f || v[1]->inverseDepth < 0.0f || v[2]->inverseDepth < 0.0f)
      continue;
    int64_t area = static_cast<int64_t>(v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) -
                   static_cast<int64_t>(v[1]->y - v[0]->y) * (v[2]->x - v[0]->x);
    if (area == 0) continue;
    // Counter-clockwise seen from outside turns clockwise on a picture whose rows run down, so
    // a triangle facing the eye has a negative area here.
    const bool facing = area < 0;
    if (!facing && !twoSided) continue;
    if (area < 0) {
      std::swap(v[1], v[2]);
      std::swap(index[1], index[2]);
      area = -area;
    }

    const int32_t minX = std::min({v[0]->x, v[1]->x, v[2]->x});
    const int32_t maxX = std::max({v[0]->x, v[1]->x, v[2]->x});
    const int32_t minY = std::min({v[0]->y, v[1]->y, v[2]->y});
    const int32_t maxY = std::max({v[0]->y, v[1]->y, v[2]->y});
    // The pixels whose centres (16 x + 8) lie within the bounds.
    const int x0 = std::max(0, (minX - Sub / 2 + Sub - 1) >> SubBits);
    const int x1 = std::min(width - 1, (maxX - Sub / 2) >> SubBits);
    const int y0 = std::max(0, (minY - Sub / 2 + Sub - 1) >> SubBits);
    const int y1 = std::min(height - 1, (maxY - Sub / 2) >> SubBits);
    if (x0 > x1 || y0 > y1) continue;

    // Edge k runs from vertex k+1 to vertex k+2 and weighs vertex k: positive inside. A pixel
    // centre exactly on an edge belongs to the triangle only on its top or left edges.
    int64_t row[3], stepX[3], stepY[3];
    float edgeScale[3] = {0, 0, 0};
    const int64_t px = static_cast<int64_t>(x0) * Sub + Sub / 2;
    const int64_t py = static_cast<int64_t>(y0) * Sub + Sub / 2;
    for (int k = 0; k < 3; ++k) {
      const ScreenVertex& a = *v[(k + 1) % 3];
      const ScreenVertex& b = *v[(k + 2) % 3];
      const int64_t dx = b.x - a.x, dy = b.y - a.y;
      const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
      row[k] = dx * (py - a.y) - dy * (px - a.x) - (topLeft ? 0 : 1);
      stepX[k] = -dy * Sub;
      stepY[k] = dx * Sub;
      if (edges) {
        const float length = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        edgeScale[k] = 1.0f / (length * Sub);  // edge value to pixels from the edge
      }
    }

    const float inverseArea = 1.0f / static_cast<float>(area);
    const float* colors = facing ? front_.data() : back_.data();
    if (paint && facing) {
      // The face's own normal, from its corners as the mesh gives them (counter-clockwise
      // seen from outside).
      const Vec3f &a = mesh.positions[triangle[0]], &b = mesh.positions[triangle[1]], &c = mesh.positions[triangle[2]];
      const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
      const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
      const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
      const bool onPlate = a.y - lowest <= flat && b.y - lowest <= flat && c.y - lowest <= flat;
      if (length > 0.0f && !onPlate && OverhangingFace(ny / length, style.overhangAngle)) colors = overhang_.data();
    }
    const float* c0 = colors + index[0] * 3;
    const float* c1 = colors + index[1] * 3;
    const float* c2 = colors + index[2] * 3;
    const float q0 = v[0]->inverseDepth;
    const float dq1 = v[1]->inverseDepth - q0, dq2 = v[2]->inverseDepth - q0;
    const float dr1 = c1[0] - c0[0], dr2 = c2[0] - c0[0];
    const float dg1 = c1[1] - c0[1], dg2 = c2[1] - c0[1];
    const float db1 = c1[2] - c0[2], db2 = c2[2] - c0[2];

    for (int y = y0; y <= y1; ++y) {
      int64_t w0 = row[0], w1 = row[1], w2 = row[2];
      const std::size_t line = static_cast<std::size_t>(y) * width;
      for (int x = x0; x <= x1; ++x) {
        if ((w0 | w1 | w2) >= 0) {
          const float l1 = static_cast<float>(w1) * inverseArea;
          const float l2 = static_cast<float>(w2) * inverseArea;
          const float q = q0 + l1 * dq1 + l2 * dq2;
          float* stored = depthBuffer + line + x;
          if (q > *stored) {
            *stored = q;
            float r = c0[0] + l1 * dr1 + l2 * dr2;
            float g = c0[1] + l1 * dg1 + l2 * dg2;
            float b = c0[2] + l1 * db1 + l2 * db2;
            if (edges) {
              const float d = std::min({static_cast<float>(w0) * edgeScale[0],
                                        static_cast<float>(w1) * edgeScale[1],
                                        static_cast<float>(w2) * edgeScale[2]});
              if (d < edgeWidth) {
                r = 0.35f * r + 0.65f * EdgeColor[0];
                g = 0.35f * g + 0.65f * EdgeColor[1];
                b = 0.35f * b + 0.65f * EdgeColor[2];
              }
            }
            pixels[line + x] = ToPixel(r, g, b);
          }
        }
        w0 += stepX[0];
        w1 += stepX[1];
        w2 += stepX[2];
      }
      row[0] += stepY[0];
      row[1] += stepY[1];
      row[2] += stepY[2];
    }
  }
}
