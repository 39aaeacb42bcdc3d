// The cap triangulation on a corpus of simple polygons (convex, concave, comb-like, spiral,
// near-collinear, with straight corners and runs along the axis), each also mirrored, traced the
// other way, rotated a quarter turn and started at every corner: every triangle turns the way
// the polygon turns, the triangles' areas add up to the polygon's, and every outline edge is
// run by one triangle in the outline's direction.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mesh/cap_triangulation.h"

namespace {

using Polygon = std::vector<ProfileXY>;

struct NamedPolygon {
  const char* name;
  Polygon points;
};

Polygon Circle(int corners, double radius, double cx) {
  Polygon p;
  for (int k = 0; k < corners; ++k) {
    const double t = 2 * 3.14159265358979323846 * k / corners;
    p.push_back({cx + radius * std::cos(t), radius * std::sin(t)});
  }
  return p;
}

Polygon Comb(int teeth) {
  Polygon p = {{0, 0}, {2.0 * teeth, 0}};
  for (int k = teeth - 1; k >= 0; --k) {
    p.push_back({2.0 * k + 2, 3});
    p.push_back({2.0 * k + 1, 3});
    p.push_back({2.0 * k + 1, 0.5});
    p.push_back({2.0 * k + 0.0001, 0.5});
  }
  p.back() = {0, 3};
  return p;
}

Polygon Spiral() {
  // A square spiral corridor of width 1, counter-clockwise outward.
  return {{0, 0}, {5, 0}, {5, 5}, {1, 5}, {1, 2}, {3, 2}, {3, 3}, {2, 3}, {2, 4}, {4, 4},
          {4, 1}, {0, 1}};
}

const std::vector<NamedPolygon>& Corpus() {
  static const std::vector<NamedPolygon> corpus = {
      {"triangle", {{1, 0}, {2, 0}, {1.5, 1}}},
      {"square tube section", {{1, -1}, {2, -1}, {2, 1}, {1, 1}}},
      {"circle of 48 corners", Circle(48, 1.0, 2.0)},
      {"L shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
      {"arrow", {{1, 0}, {3, 1}, {1, 2}, {1.8, 1}}},
      {"comb of five teeth", Comb(5)},
      {"square spiral", Spiral()},
      {"near-collinear base", {{1, 0}, {2, 1e-9}, {3, 0}, {4, 2e-9}, {5, 0}, {5, 1}, {1, 1}}},
      {"straight corners", {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {1, 2}, {1, 1}}},
      {"cup section, a run along the axis",
       {{0, 0}, {1, 0}, {1, 2}, {0.8, 2}, {0.8, 0.2}, {0, 0.2}, {0, 0.1}}},
      {"goblet, points on the axis",
       {{0, 0}, {0.6, 0}, {0.1, 0.2}, {0.1, 1}, {0.7, 1.4}, {0.6, 1.5}, {0, 1.2}, {0, 0.6}}},
      {"star", {{2, 0}, {2.3, 0.9}, {3.2, 1}, {2.5, 1.5}, {2.8, 2.4}, {2, 1.9}, {1.2, 2.4},
                {1.5, 1.5}, {0.8, 1}, {1.7, 0.9}}},
  };
  return corpus;
}

// The variants of a polygon: as given, mirrored in the axis, traced the other way, and turned a
// quarter turn (all exact in floating point), each started at every corner.
std::vector<std::pair<std::string, Polygon>> Variants(const Polygon& p) {
  std::vector<std::pair<std::string, Polygon>> shapes;
  shapes.push_back({"as given", p});
  Polygon mirrored = p, reversed(p.rbegin(), p.rend()), turned = p;
  for (ProfileXY& q : mirrored) q.x = -q.x;
  for (ProfileXY& q : turned) q = {-q.y, q.x};
  shapes.push_back({"mirrored", mirrored});
  shapes.push_back({"reversed", reversed});
  shapes.push_back({"turned a quarter", turned});
  std::vector<std::pair<std::string, Polygon>> all;
  for (const auto& [name, shape] : shapes) {
    for (std::size_t start = 0; start < shape.size(); ++start) {
      Polygon rotated(shape.begin() + static_cast<std::ptrdiff_t>(start), shape.end());
      rotated.insert(rotated.end(), shape.begin(), shape.begin() + static_cast<std::ptrdiff_t>(start));
      all.push_back({name + ", from corner " + std::to_string(start), rotated});
    }
  }
  return all;
}

TEST(CapTriangulation, EveryTriangleTurnsWithThePolygonAndTheAreasAddUp) {
  int checked = 0;
  for (const NamedPolygon& named : Corpus()) {
    for (const auto& [variant, p] : Variants(named.points)) {
      SCOPED_TRACE(std::string(named.name) + ", " + variant);
      ASSERT_TRUE(SimplePolygon(p));
      const double area = TwiceSignedArea(p);
      const double turn = area > 0 ? 1.0 : -1.0;
      const auto triangles = EarClip(p);
      ASSERT_EQ(triangles.size(), p.size() - 2);
      double sum = 0;
      std::map<std::pair<uint32_t, uint32_t>, int> runs;  // directed edge -> triangles running it
      for (const auto& t : triangles) {
        ASSERT_TRUE(t[0] < p.size() && t[1] < p.size() && t[2] < p.size());
        ASSERT_TRUE(t[0] != t[1] && t[1] != t[2] && t[2] != t[0]);
        const double twice = Orientation(p[t[0]], p[t[1]], p[t[2]]);
        EXPECT_GE(turn * twice, 0.0) << "triangle " << t[0] << " " << t[1] << " " << t[2];
        sum += twice;
        for (int k = 0; k < 3; ++k) ++runs[{t[k], t[(k + 1) % 3]}];
      }
      EXPECT_NEAR(sum, area, 1e-9 * std::fabs(area));
      for (uint32_t i = 0; i < p.size(); ++i) {
        const uint32_t j = static_cast<uint32_t>((i + 1) % p.size());
        EXPECT_EQ(runs[std::make_pair(i, j)], 1) << "outline edge " << i << " " << j;
        EXPECT_EQ(runs[std::make_pair(j, i)], 0) << "outline edge " << i << " " << j << " run backwards";
      }
      // Inner edges are shared by two triangles running them opposite ways.
      for (const auto& [edge, count] : runs) {
        const bool outline = (edge.second == (edge.first + 1) % p.size()) ||
                             (edge.first == (edge.second + 1) % p.size());
        if (!outline) {
          EXPECT_EQ(count, runs[std::make_pair(edge.second, edge.first)]) << edge.first << " " << edge.second;
        }
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}

TEST(CapTriangulation, PolygonsThatCannotCapAreNotSimple) {
  const NamedPolygon refused[] = {
      {"bow-tie", {{1, 0}, {2, 1}, {2, 0}, {1, 1}}},
      {"touching itself at a corner", {{1, 0}, {3, 0}, {2, 1}, {3, 2}, {1, 2}, {2, 1}}},
      {"folding back along itself", {{1, 0}, {3, 0}, {2, 0}, {2, 1}}},
      {"flat: all on one line", {{1, 0}, {2, 1}, {3, 2}}},
      {"a corner on another edge", {{0, 0}, {4, 0}, {4, 2}, {2, 0}, {0, 2}}},
      {"two corners", {{0, 0}, {1, 1}}},
  };
  for (const NamedPolygon& named : refused)
    for (const auto& [variant, p] : Variants(named.points))
      EXPECT_FALSE(SimplePolygon(p)) << named.name << ", " << variant;
}

}  // namespace
