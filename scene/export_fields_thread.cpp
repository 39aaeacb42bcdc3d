// The thread fields of DAT-Export's form: a thread of any family on part of a revolve, raised from
// the solid's outer surface or cut into its inner one, as `gyrolux build --thread` puts it.
#include <cstdio>
#include <cstring>
#include <string>

#include "mesh/thread_parts.h"
#include "mesh/thread_size.h"
#include "model/export_settings.h"
#include "scene/export_form.h"
#include "scene/export_solid.h"

namespace {

void ShowThread(char* text, std::size_t size) {
  if (ExportSettings.thread[0] == '\0') std::snprintf(text, size, "none");
  else std::snprintf(text, size, "%s %s", ExportSettings.thread, ExportSettings.threadInner ? "inner" : "outer");
}

// "M30x2" (raised from the outer surface), "M30x2 inner" (cut into the inner one), or N.
bool TakeThread(const char* text, char* why, std::size_t size) {
  char copy[FormEntryWidth + 2];
  std::snprintf(copy, sizeof copy, "%s", text);
  char* spec = std::strtok(copy, " ");
  char* side = spec != nullptr ? std::strtok(nullptr, " ") : nullptr;
  if (spec != nullptr && (std::strcmp(spec, "N") == 0 || std::strcmp(spec, "n") == 0) && side == nullptr) {
    ExportSettings.thread[0] = '\0';
    return true;
  }
  ThreadSpec parsed;
  std::string reason;
  bool inner = false;
  if (side != nullptr) {
    if (std::strcmp(side, "inner") == 0 || std::strcmp(side, "INNER") == 0 || std::strcmp(side, "i") == 0 ||
        std::strcmp(side, "I") == 0)
      inner = true;
    else if (!(std::strcmp(side, "outer") == 0 || std::strcmp(side, "OUTER") == 0 || std::strcmp(side, "o") == 0 ||
               std::strcmp(side, "O") == 0))
      spec = nullptr;
  }
  if (spec == nullptr || std::strtok(nullptr, " ") != nullptr || std::strlen(spec) >= sizeof ExportSettings.thread ||
      !ParseThreadSpec(spec, &parsed, &reason)) {
    std::snprintf(why, size, "Thread must be a size as M30x2, G1/2 or 28-400, then inner or outer; or N");
    return false;
  }
  std::snprintf(ExportSettings.thread, sizeof ExportSettings.thread, "%s", spec);
  ExportSettings.threadInner = inner;
  if (ExportSettings.threadClearance > parsed.pitch / 2) ExportSettings.threadClearance = parsed.pitch / 2;
  return true;
}

void ShowHeights(char* text, std::size_t size) {
  std::snprintf(text, size, "%g to %g", ExportSettings.threadFrom, ExportSettings.threadTo);
}

// Two numbers, the lower first, apart by blanks.
bool TakeHeights(const char* text, char* why, std::size_t size) {
  char copy[FormEntryWidth + 2];
  std::snprintf(copy, sizeof copy, "%s", text);
  for (char& c : copy)
    if (c == ',') c = ' ';
  double value[2] = {0, 0};
  int count = 0;
  bool good = true;
  for (char* part = std::strtok(copy, " "); part != nullptr; part = std::strtok(nullptr, " ")) {
    if (std::strcmp(part, "to") == 0) continue;
    if (count == 2 || !FormNumber(part, &value[count])) {
      good = false;
      break;
    }
    ++count;
  }
  if (!good || count != 2 || !(value[1] > value[0])) {
    std::snprintf(why, size, "Thread heights must be two numbers Y0 Y1, Y1 above Y0");
    return false;
  }
  ExportSettings.threadFrom = value[0];
  ExportSettings.threadTo = value[1];
  return true;
}

void ShowClearance(char* text, std::size_t size) { std::snprintf(text, size, "%g", ExportSettings.threadClearance); }

bool TakeClearance(const char* text, char* why, std::size_t size) {
  double value = 0;
  ThreadSpec spec;
  std::string reason;
  const double most = ExportSettings.thread[0] != '\0' && ParseThreadSpec(ExportSettings.thread, &spec, &reason)
                          ? spec.pitch / 2
                          : 1e9;
  if (!FormNumber(text, &value) || value < 0 || value > most) {
    if (most < 1e9) std::snprintf(why, size, "Thread clearance must be 0 to %g, half the pitch", most);
    else std::snprintf(why, size, "Thread clearance must be 0 or more");
    return false;
  }
  ExportSettings.threadClearance = value;
  return true;
}

const FormField Fields[] = {
    {"Thread", 21, 20, "Enter a size (M30x2, 1/4-20UNC, G1/2, 28-400) and inner or outer, or N", ShowThread,
     TakeThread, nullptr, "--thread"},
    {"Thread heights", 22, 24, "Enter the heights Y0 Y1 the thread covers, in model units", ShowHeights,
     TakeHeights, nullptr, "--thread-from"},
    {"Thread clearance", 23, 10, "Enter the gap between an outer and an inner thread, half on each",
     ShowClearance, TakeClearance, nullptr, "--thread-clearance"},
};

bool ThreadInUse() { return ExportSettings.thread[0] != '\0'; }

}  // namespace

const FormFieldGroup ThreadExportFields = {Fields, sizeof Fields / sizeof Fields[0], ThreadInUse};
