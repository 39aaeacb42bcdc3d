// DAT-Export: the mesh of the current solid's profile and settings as a POV-Ray 3.7 scene or
// include, an OBJ, STL, glTF or 3MF file, asked for and reported in the manner of DAT-Generate.
#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "model/export_settings.h"
#include "model/model.h"
#include "pc/platform.h"
#include "scene/dat_export.h"
#include "scene/export_form.h"
#include "scene/export_relief.h"
#include "scene/export_solid.h"
#include "scene/exporters.h"
#include "scene/scene_writer.h"
#include "scene/step_export.h"
#include "scene/write_result.h"
#include "tui/line_editor.h"
#include "tui/wait_key.h"

namespace {

// Blanks from column 2 of a row to the frame's inside edge.
void BlankRow(int row) {
  gotoxy(2, row);
  ttyprintf("%78s", "");
}

// A refusal in two rows from (2, 20), then the wait for a key.
void Refuse(const char* what, const char* advice) {
  gotoxy(2, 20);
  ttyprintf("%s", what);
  gotoxy(2, 21);
  ttyprintf("%s, hit any key", advice);
  WaitForAnyKey();
}

// The list fills row 20 from format 1 and goes on in row 21 from this one.
constexpr int FirstRowFormats = 4;

// The format prompt: the question at (2, 19), the choices in rows 20 and 21, the field at
// (2, 22). Returns false on Esc or an entry that names no format (after saying so).
bool AskFormat(ExportFormat* format) {
  const int count = ExportFormatCount();
  gotoxy(2, 19);
  ttyprintf("Enter number of export format");
  for (int n = 1; n <= count; ++n) {
    if (n == 1 || n == FirstRowFormats + 1) gotoxy(2, n == 1 ? 20 : 21);
    ttyprintf(" %d %s ", n, FormatByExportNumber(n)->exportName);
  }
  char buffer[4];
  if (!EditLine(2, 22, 3, 7, 0, buffer)) return false;
  // Leading blanks are part of a typed entry; a single digit is all the field must hold.
  const char* text = buffer;
  while (*text == ' ') ++text;
  if (text[0] >= '1' && text[0] <= '9' && text[1] == '\0' && FormatByExportNumber(text[0] - '0') != nullptr) {
    *format = FormatByExportNumber(text[0] - '0')->format;
    return true;
  }
  gotoxy(2, 24);
  ttyprintf("No such format, enter 1 to %d, hit any key", count);
  WaitForAnyKey();
  return false;
}

// Why nothing is written (a format cannot hold the solid, the relief image cannot be read), in
// words wrapped to the message rows 20 to 23, and the instruction in row 24, then the wait.
void ShowRefusal(const std::string& reason) {
  constexpr std::size_t Width = 77;
  const std::string text = reason + ".";
  int row = 20;
  std::size_t start = 0;
  while (start < text.size() && row <= 23) {
    std::size_t end = text.size();
    if (end - start > Width) {
      end = text.rfind(' ', start + Width);
      if (end == std::string::npos || end <= start) end = start + Width;
    }
    gotoxy(2, row++);
    ttyprintf("%s", text.substr(start, end - start).c_str());
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  gotoxy(2, 24);
  ttyprintf("Nothing was saved, hit any key");
  WaitForAnyKey();
}

// Builds the model's solid for format, or says on the screen why it cannot be built.
bool BuildExportMesh(ExportFormat format, std::shared_ptr<const ReliefImage> image, Solid* solid) {
  *solid = BuildExportSolid(format, std::move(image));
  if (solid->Built()) return true;
  if (solid->refusal.stage == SolidStage::Mesh && solid->refusal.mesh == MeshError::NotFinite) {
    ShowSaveFailure(WriteResult::NotFinite, "", "file");
    return false;
  }
  std::string what, how;
  ExportRefusalLines(solid->refusal, &what, &how);
  Refuse(what.substr(0, 78).c_str(), how.substr(0, 64).c_str());
  return false;
}

// The name with the format's extension added, in capitals unless the name has small letters.
void AddExtension(char* name, std::size_t size, ExportFormat format) {
  bool small = false;
  for (const char* c = name; *c != '\0'; ++c) small = small || (*c >= 'a' && *c <= 'z');
  char extension[8];
  std::snprintf(extension, sizeof extension, "%s", InfoOf(format).extensions[0]);
  if (!small)
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t length = std::strlen(name);
  std::snprintf(name + length, size - length, "%s", extension);
}

// The settings used, after "Settings used: ", wrapped at word ends into the rows that end at
// row 18, above the report.
void ReportSettings(ExportFormat format) {
  constexpr std::size_t Width = 77;
  const std::string text = "Settings used: " + ExportSettingsUsed(format);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size() && lines.size() < 8) {
    std::size_t end = text.size();
    if (end - start > Width) {
      end = text.rfind(' ', start + Width);
      if (end == std::string::npos || end <= start) end = start + Width;
    }
    lines.push_back(text.substr(start, end - start));
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  int row = 19 - static_cast<int>(lines.size());
  for (const std::string& line : lines) {
    gotoxy(2, row++);
    ttyprintf("%s", line.c_str());
  }
}

// The report: rows 19 to 23, then the wait at row 24.
void Report(const MeshFacts& facts, bool turnsOverlap, ExportFormat format) {
  gotoxy(2, 19);
  ttyprintf("%" PRIu64 " triangles, %u vertices written to file", facts.triangles, facts.vertices);
  gotoxy(2, 20);
  ttyprintf("Actual maximum XYZ dimensions were:");
  gotoxy(2, 21);
  ttyprintf("   X %10.5f %10.5f  Y %10.5f %10.5f  Z %10.5f %10.5f", facts.min[0], facts.max[0],
            facts.min[1], facts.max[1], facts.min[2], facts.max[2]);
  gotoxy(2, 22);
  ttyprintf("Format written: %s", ExportFormatName(format));
  std::string state = MeshState(facts) + (turnsOverlap ? ", turns overlap" : "");
  state[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(state[0])));
  gotoxy(2, 23);
  ttyprintf("%.78s", state.c_str());
  gotoxy(2, 24);
  ttyprintf("Hit any key");
}

// STEP: the model's profile revolved into exact surfaces by the registered writer (the STEP
// module), then its faces and volume.
void WriteExactExport(ExportFormat format, const char* name) {
  const ExactRevolve exact = PlanExportRevolve(format);
  if (!exact.Made()) {
    // The mesh of the same recipe was built, so the pipeline's own refusals are behind us.
    ShowRefusal("STEP is made of exact surfaces, and " + ExactRefusalText(exact) + "; nothing was saved");
    return;
  }
  StepFacts facts;
  std::string refusal;
  const ExportResult result = WriteStepExport(exact, ExportWriteOptions(format).up, name, &facts, &refusal);
  if (result == ExportResult::Refused) {
    refusal[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(refusal[0])));
    ShowRefusal(refusal + "; nothing was saved");
    return;
  }
  if (result != ExportResult::Written) {
    ShowSaveFailure(result, name, "file");
    return;
  }
  ReportSettings(format);
  gotoxy(2, 19);
  ttyprintf("%d faces of exact surfaces written to file", facts.faces);
  gotoxy(2, 20);
  ttyprintf("Volume %.6g", facts.volume);
  gotoxy(2, 22);
  ttyprintf("Format written: %s", ExportFormatName(format));
  gotoxy(2, 23);
  ttyprintf("%s", facts.solids > 0 ? "Closed solid" : "Open surface");
  gotoxy(2, 24);
  ttyprintf("Hit any key");
  WaitForAnyKey();
}

}  // namespace

void DatExport() {
  // The file name first: its extension names the format where it names one.
  gotoxy(2, 20);
  ttyprintf("Enter filename (with extenstion) to save GYROLUX data to:");
  char name[FileNameSize];
  if (!EditLine(2, 21, 70, 7, 0, name)) return;
  gotoxy(2, 20);
  ttyprintf("%62s", "");
  // No name is no file to open, as DAT-Generate finds it; no extension is added to nothing.
  if (name[0] == '\0') {
    ShowSaveFailure(ExportResult::OpenFailed, name, "file");
    return;
  }

  ExportFormat format = ExportFormat::PovScene;
  const FormatInfo* named = FormatByExtension(name);
  if (named != nullptr && named->exportNumber > 0) {
    format = named->format;
  } else {
    if (!AskFormat(&format)) return;
    BlankRow(19);
    BlankRow(20);
    BlankRow(21);
    AddExtension(name, sizeof name, format);
  }

  if (!RunExportForm(name, format)) return;
  // The relief image is read now, once the settings are final; one that cannot be read leaves
  // everything as it was.
  std::shared_ptr<const ReliefImage> image;
  std::string unread = ExportSettings.reliefImage[0] == '\0' ? ""
                       : ReadRegisteredReliefImage(ExportSettings.reliefImage, &image);
  if (!unread.empty()) {
    unread[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(unread[0])));
    ShowRefusal(unread);
    return;
  }
  Solid build;
  if (!BuildExportMesh(format, image, &build)) return;
  if (InfoOf(format).exactSurfaces) {
    WriteExactExport(format, name);
    return;
  }

  // The report gives the coordinates as written, after the turn to the up axis.
  ExportOptions options = ExportWriteOptions(format);
  options.facts = &build.facts;
  TurnToUpAxis(options.up, &build.mesh);
  std::string refusal;
  const ExportResult result = WriteExport(format, name, build.mesh, options, &refusal);
  switch (result) {
    case ExportResult::Written: break;
    case ExportResult::Refused:
      ShowRefusal(refusal);
      return;
    case ExportResult::OpenFailed:
    case ExportResult::WriteFailed:
    case ExportResult::NoTriangles:
      ShowSaveFailure(result, name, "file");
      return;
    case ExportResult::NotFinite:
    case ExportResult::TooLarge:
      // The mesh builder has refused both already; a writer that still finds them says so.
      gotoxy(2, 20);
      ttyprintf("The solid is too large for this format, nothing was saved, hit any key");
      WaitForAnyKey();
      return;
  }

  ReportSettings(format);
  Report(CheckMesh(build.mesh), build.notes.turnsOverlap, format);
  WaitForAnyKey();
}
