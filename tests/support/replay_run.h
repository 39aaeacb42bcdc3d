// End-to-end test helpers: run the built gyrolux on a replay script and read what it left
// behind (text snapshots, PNG images, files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The outcome of one replay run.
struct ReplayRun {
  int status;              // exit status; 128 + signal when the program was killed
  std::string stderrText;  // everything the program wrote on stderr
  std::string snapDir;     // workDir/snaps
  std::string workDir;     // the directory the program ran in
};

// Runs build's gyrolux --replay on the script text, in workDir (a fresh temp dir when empty,
// which is then returned), snapshots into workDir/snaps. extraArgs e.g. {"--adapter","ega"}.
// A temp dir made here is removed when the test process ends, unless the environment sets
// GYROLUX_KEEP_TEST_DIRS; a workDir passed in is left as it is.
ReplayRun RunReplay(const std::string& script, const std::vector<std::string>& extraArgs = {},
                    const std::string& workDir = "");

// A text-mode snapshot NAME.txt + NAME.attr.
struct TextSnap {
  bool ok;
  std::vector<std::u32string> rows;         // 25 rows of 80 Unicode chars
  std::vector<std::vector<uint8_t>> attrs;  // [row][col] from 0
  char32_t Cell(int x, int y) const;        // 1-based column, row
  uint8_t Attr(int x, int y) const;         // 1-based
  std::string Text(int x, int y, int length) const;  // UTF-8 of cells x..x+length-1 on row y
  std::string Row(int y) const;             // UTF-8 of the whole row, 1-based
};
// Reads snapDir/NAME.txt and snapDir/NAME.attr; ok is false when either is missing or is not
// 25 rows of 80 cells.
TextSnap ReadTextSnap(const std::string& snapDir, const std::string& name);

// A PNG decoded to 8-bit RGB, row by row.
struct PngImage {
  bool ok;
  int width, height;
  std::vector<uint8_t> rgb;
  // Index 0-15 of the pixel's colour in the standard 16-colour palette, -1 if none matches
  // (or the position is outside the image).
  int ColorIndex(int x, int y) const;
};
PngImage ReadPng(const std::string& path);

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes the text as the whole file (created or replaced); a failure fails the current test.
void WriteFile(const std::string& path, const std::string& text);
