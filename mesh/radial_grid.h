// The radial grid: a surface around the Y axis given as columns at angles about it, each column
// a run of points from its lowest to its highest, every point at a height and a distance from
// the axis. Unlike the sweep grid's rows, a column's points need not line up with its
// neighbours': each point carries a key, and neighbouring columns are joined by pairing their
// points in key order. A thread's rows follow the helix (row k of one column is row k of the
// next, a little higher) while the end points of every column stay on the end planes, so the
// surface stays one graph r(angle, height) over the grid, welded and closed by construction.
#pragma once
#include <cstdint>
#include <vector>

struct RadialPoint {
  double y;    // height
  double r;    // distance from the axis, more than 0
  double key;  // order along the column; points of neighbouring columns pair up by key
  // The key moves on by the surface's wrapKeyShift over a full turn: a point of a helix's row.
  bool turns = false;
};

struct RadialColumn {
  double angle;  // radians, turning right-handed about +Y: the point is (r cos a, y, -r sin a)
  std::vector<RadialPoint> points;  // lowest first, keys rising
};

// Keys of a thread band's first and last point: below and above every row's key.
constexpr double BottomKey = -1e300;
constexpr double TopKey = 1e300;

struct RadialSurface {
  std::vector<RadialColumn> columns;  // angles rising from 0, below 2 pi; the last joins the first
  // Added to the first column's keys (not the end keys) when it follows the last column: a full
  // turn carries a helix's rows on by this many keys.
  double wrapKeyShift = 0;
  bool facesAxis = false;  // the material lies outside: the surface faces the axis
  // Each column is a closed loop: its last point joins its first. The surface then has no ends.
  bool closedColumns = false;
};
