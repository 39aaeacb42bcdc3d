// Flattening of a profile curve by recursive halving (de Casteljau) until each part of a cubic
// lies within the tolerance of its chord.
#include "mesh/profile_curve.h"

#include <algorithm>
#include <cmath>

namespace {

ProfileXY Mix(const ProfileXY& a, const ProfileXY& b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// How far the cubic a..d can stray from its chord ad, at most. The curve minus the chord's
// point at t is 3t(1-t)^2 (b - a) + 3t^2(1-t) (c - d) plus a part along the chord; where the
// control points project onto the chord, the curve does too, and its distance from the chord
// is at most 3/4 of the control points' larger distance from the chord's line. Otherwise the
// convex hull bounds it: the larger distance of a control point from the chord.
double Straying(const ProfileXY& a, const ProfileXY& b, const ProfileXY& c, const ProfileXY& d) {
  const double ux = d.x - a.x, uy = d.y - a.y, length2 = ux * ux + uy * uy;
  auto toSegment = [&](const ProfileXY& p, bool* within) {
    const double px = p.x - a.x, py = p.y - a.y;
    if (length2 == 0) {
      *within = false;
      return std::hypot(px, py);
    }
    const double t = (px * ux + py * uy) / length2;
    *within = t >= 0 && t <= 1;
    const double s = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - s * ux, py - s * uy);
  };
  bool inB = false, inC = false;
  const double db = toSegment(b, &inB), dc = toSegment(c, &inC);
  return (inB && inC ? 0.75 : 1.0) * std::max(db, dc);
}

// Appends the points after a of the cubic a..d, halving until each part is flat enough.
void FlattenCubic(const ProfileXY& a, const ProfileXY& b, const ProfileXY& c, const ProfileXY& d, double tolerance,
                  int depth, std::vector<ProfileXY>* out) {
  // 2^24 parts of one piece are far more than any tolerance above rounding asks for.
  if (depth >= 24 || Straying(a, b, c, d) <= tolerance) {
    out->push_back(d);
    return;
  }
  const ProfileXY ab = Mix(a, b, 0.5), bc = Mix(b, c, 0.5), cd = Mix(c, d, 0.5);
  const ProfileXY abc = Mix(ab, bc, 0.5), bcd = Mix(bc, cd, 0.5), mid = Mix(abc, bcd, 0.5);
  FlattenCubic(a, ab, abc, mid, tolerance, depth + 1, out);
  FlattenCubic(mid, bcd, cd, d, tolerance, depth + 1, out);
}

}  // namespace

ProfileXY PieceAt(const CurvePiece& piece, double t) {
  if (!piece.cubic) return Mix(piece.p[0], piece.p[3], t);
  const double s = 1 - t;
  const double w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
  return {w0 * piece.p[0].x + w1 * piece.p[1].x + w2 * piece.p[2].x + w3 * piece.p[3].x,
          w0 * piece.p[0].y + w1 * piece.p[1].y + w2 * piece.p[2].y + w3 * piece.p[3].y};
}

ProfileCurve PolylineCurve(const std::vector<ProfileXY>& points, bool closed) {
  ProfileCurve curve;
  curve.closed = closed;
  const std::size_t n = points.size();
  const std::size_t lines = closed ? n : (n == 0 ? 0 : n - 1);
  for (std::size_t k = 0; k < lines; ++k) {
    const ProfileXY &a = points[k], &b = points[(k + 1) % n];
    if (a.x == b.x && a.y == b.y) continue;
    CurvePiece piece;
    piece.p[0] = a;
    piece.p[1] = a;
    piece.p[2] = b;
    piece.p[3] = b;
    piece.corner = true;
    piece.from = static_cast<int>(k);
    piece.to = static_cast<int>((k + 1) % n);
    curve.pieces.push_back(piece);
  }
  return curve;
}

FlatProfile FlattenCurve(const ProfileCurve& curve, double tolerance) {
  FlatProfile flat;
  flat.closed = curve.closed;
  if (curve.pieces.empty()) return flat;
  flat.points.push_back(curve.pieces.front().p[0]);
  for (const CurvePiece& piece : curve.pieces) {
    const std::size_t first = flat.points.size() - 1;
    if (piece.cubic) FlattenCubic(piece.p[0], piece.p[1], piece.p[2], piece.p[3], tolerance, 0, &flat.points);
    else flat.points.push_back(piece.p[3]);
    flat.from.resize(flat.points.size(), piece.from);
    flat.to.resize(flat.points.size(), piece.to);
    for (std::size_t k = first; k + 1 < flat.points.size(); ++k) flat.from[k] = piece.from, flat.to[k] = piece.to;
  }
  // A closed curve ends on its first point, which is there already; the last point of an open
  // one starts no chord and names the piece it ends.
  if (curve.closed) {
    flat.points.pop_back();
    flat.from.pop_back();
    flat.to.pop_back();
  }
  return flat;
}
