// A profile from an SVG drawing: one path element, its data read by svg_path_data, or one basic
// shape (rect, circle, ellipse, polygon, polyline, line) read as its equivalent path, placed by
// the transforms of the path and its ancestors, then turned into model units: millimetres from
// the document's width and height against its viewBox (without a viewBox, or without a width
// and a height, one user unit is one CSS pixel, 1/96 inch), y turned upward so that the
// viewBox's bottom edge is height 0, and x measured from the axis (x = 0 of the document, or
// options.axisX).
#pragma once

#include <string_view>

#include "mesh/profile_curve.h"
#include "source/profile_source.h"

// Reads the path or basic shape that options.svgPath names, or the first of them drawn (one
// outside defs, symbols, clip paths, masks, markers and patterns), from the document's text.
SourceError ParseSvgProfile(std::string_view text, const SourceOptions& options, ProfileCurve* curve);
