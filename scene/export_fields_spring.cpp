// The spring fields of DAT-Export's form, for a helix of a closed profile: the wire's frame, the
// ends, a taper and a changing pitch, as `gyrolux build`'s spring options set them.
#include <cstdio>
#include <cstring>

#include "model/export_settings.h"
#include "scene/export_form.h"
#include "scene/export_solid.h"

namespace {

void ShowFrame(char* text, std::size_t size) {
  std::snprintf(text, size, "%s", ExportSettings.wireFrame == ExportWireFrame::Path ? "path" : "meridian");
}

bool TakeFrame(const char* text, char* why, std::size_t size) {
  switch (FormLetter(text)) {
    case 'M': ExportSettings.wireFrame = ExportWireFrame::Meridian; return true;
    case 'P': ExportSettings.wireFrame = ExportWireFrame::Path; return true;
    default: std::snprintf(why, size, "Wire frame must be M (meridian) or P (path)"); return false;
  }
}

void ShowEnds(char* text, std::size_t size) {
  const char* name = ExportSettings.springEnds == ExportSpringEnds::Closed   ? "closed"
                     : ExportSettings.springEnds == ExportSpringEnds::Ground ? "ground"
                                                                              : "open";
  std::snprintf(text, size, "%s", name);
}

bool TakeEnds(const char* text, char* why, std::size_t size) {
  switch (FormLetter(text)) {
    case 'O': ExportSettings.springEnds = ExportSpringEnds::Open; return true;
    case 'C': ExportSettings.springEnds = ExportSpringEnds::Closed; return true;
    case 'G': ExportSettings.springEnds = ExportSpringEnds::Ground; return true;
    default: std::snprintf(why, size, "Spring ends must be O (open), C (closed) or G (ground)"); return false;
  }
}

void ShowTaper(char* text, std::size_t size) { std::snprintf(text, size, "%g", ExportSettings.taper); }

bool TakeTaper(const char* text, char* why, std::size_t size) {
  double value = 0;
  if (!FormNumber(text, &value)) {
    std::snprintf(why, size, "Taper must be a number, the change of radius per turn");
    return false;
  }
  ExportSettings.taper = value;
  return true;
}

void ShowPitchTo(char* text, std::size_t size) {
  if (ExportSettings.pitchToGiven) std::snprintf(text, size, "%g", ExportSettings.pitchTo);
  else std::snprintf(text, size, "the Pitch throughout");
}

bool TakePitchTo(const char* text, char* why, std::size_t size) {
  if (FormLetter(text) == 'N') {
    ExportSettings.pitchToGiven = false;
    return true;
  }
  double value = 0;
  if (!FormNumber(text, &value) || value == 0) {
    std::snprintf(why, size, "Pitch to must be a number other than 0, or N");
    return false;
  }
  ExportSettings.pitchTo = value;
  ExportSettings.pitchToGiven = true;
  return true;
}

const FormField Fields[] = {
    {"Wire frame", 31, 1, "Enter M to sweep the wire in the meridian plane, P perpendicular to its path",
     ShowFrame, TakeFrame, nullptr, "--wire-frame"},
    {"Spring ends", 32, 1, "Enter O (open), C (closed: resting end turns) or G (ground flat)", ShowEnds, TakeEnds, nullptr, "--ends"},
    {"Taper", 33, 15, "Enter the change of the spring's radius per turn", ShowTaper, TakeTaper, nullptr, "--taper"},
    {"Pitch to", 34, 15, "Enter the pitch at the spring's end, or N to keep Spin-Settings' Pitch", ShowPitchTo,
     TakePitchTo, nullptr, "--pitch-to"},
};

}  // namespace

const FormFieldGroup SpringExportFields = {Fields, sizeof Fields / sizeof Fields[0], SpringSettingsInUse};
