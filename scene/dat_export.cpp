// DAT-Export: the current solid as a POV-Ray 3.7 scene or include, an OBJ or an STL file, asked
// for and reported in the manner of DAT-Generate.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tui/wait_key.h"
#include "platform/platform.h"
#include "scene/exporters.h"
#include "scene/scene_writer.h"
#include "scene/vertex_normals.h"
#include "tui/line_editor.h"
#include "xform/matrix.h"

namespace {

// Blanks from column 2 of a row to the frame's inside edge.
void BlankRow(int row) {
  gotoxy(2, row);
  ttyprintf("%78s", "");
}

// The formats by their numbers in the list, which fills row 20 and goes on in row 21.
constexpr ExportFormat FormatByNumber[] = {ExportFormat::PovScene, ExportFormat::PovInclude,
                                           ExportFormat::Obj,      ExportFormat::Stl,
                                           ExportFormat::Glb,      ExportFormat::Gltf,
                                           ExportFormat::ThreeMf};
constexpr int FormatCount = sizeof FormatByNumber / sizeof FormatByNumber[0];
constexpr int FirstRowFormats = 4;

// The format prompt: the question at (2, 19), the choices in rows 20 and 21, the field at
// (2, 22). Returns false on Esc or an entry that names no format (after saying so).
bool AskFormat(ExportFormat* format) {
  gotoxy(2, 19);
  ttyprintf("Enter number of export format");
  for (int n = 0; n < FormatCount; ++n) {
    if (n == 0 || n == FirstRowFormats) gotoxy(2, n == 0 ? 20 : 21);
    ttyprintf(" %d %s ", n + 1, ExportFormatName(FormatByNumber[n]));
  }
  char buffer[4];
  if (!EditLine(2, 22, 3, 7, 0, buffer)) return false;
  // Leading blanks are part of a typed entry; a single digit is all the field must hold.
  const char* text = buffer;
  while (*text == ' ') ++text;
  if (text[0] >= '1' && text[0] < '1' + FormatCount && text[1] == '\0') {
    *format = FormatByNumber[text[0] - '1'];
    return true;
  }
  gotoxy(2, 24);
  ttyprintf("No such format, enter 1 to %d, hit any key", FormatCount);
  WaitForAnyKey();
  return false;
}

// The reason a format cannot hold the solid, in words wrapped to the message rows 20 to 23,
// and the instruction in row 24, then the wait.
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

}  // namespace

void DatExport() {
  if (!SolidReadyForScene()) return;  // DAT-Generate's guard and message

  ExportFormat format = ExportFormat::PovScene;
  if (!AskFormat(&format)) return;
  BlankRow(19);
  BlankRow(20);
  BlankRow(21);

  ComputeVertexNormals();

  // The file name, as DAT-Generate asks for it.
  gotoxy(2, 20);
  ttyprintf("Enter filename (with extenstion) to save GYROLUX data to:");
  char name[82];
  if (!EditLine(2, 21, 70, 7, 0, name)) return;
  gotoxy(2, 20);
  ttyprintf("%62s", "");

  ComputeExtents();
  uint32_t triangles = 0;
  ExportOptions options;
  options.up = DefaultUpAxis(format);
  std::string refusal;
  switch (WriteExport(format, name, options, &triangles, &refusal)) {
    case ExportResult::Written: break;
    case ExportResult::Refused:
      ShowRefusal(refusal);
      return;
    case ExportResult::OpenFailed:
      gotoxy(2, 20);
      ttyprintf("Can't open %s for some reason, hit any key", name);
      WaitForAnyKey();
      return;
    case ExportResult::WriteFailed:
      // The entry field has put back what it covered, so the name is shown again.
      gotoxy(2, 20);
      ttyprintf("Error writing the file named below, nothing was saved");
      gotoxy(2, 21);
      ttyprintf("%s", name);
      gotoxy(2, 22);
      ttyprintf("Any old file of that name is unchanged, hit any key");
      WaitForAnyKey();
      return;
    case ExportResult::NotFinite:
      gotoxy(2, 20);
      ttyprintf("The solid is too large to write (numbers not finite), nothing was saved");
      gotoxy(2, 22);
      ttyprintf("Use XForm-Original or a smaller scale, hit any key");
      WaitForAnyKey();
      return;
  }

  PrintTrianglesAndExtents(triangles);
  gotoxy(2, 22);
  ttyprintf("Format written: %s", ExportFormatName(format));
  gotoxy(2, 24);
  ttyprintf("Hit any key");
  WaitForAnyKey();
}
