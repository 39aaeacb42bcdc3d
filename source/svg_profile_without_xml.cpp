// The SVG reader of a build that has no XML parser to link (the browser build's batch): every
// drawing is refused with that reason, and the point list and the profile file still read.
#include "source/svg_profile.h"

SourceError ParseSvgProfile(std::string_view, const SourceOptions&, ProfileCurve*) {
  SourceError e;
  e.problem = SourceProblem::NoXmlReader;
  return e;
}
