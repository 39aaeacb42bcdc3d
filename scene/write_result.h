// What became of writing a file, for the scene file and every mesh format alike, and the screen
// that DAT-Generate and DAT-Export show for a failed save. The batch words the same values in its
// own one line.
#pragma once

enum class WriteResult {
  Written,      // the whole file is on disk
  OpenFailed,   // the file could not be created; nothing changed
  WriteFailed,  // writing or closing failed; any old file is as it was
  NotFinite,    // a number to be written is not finite; nothing was written
  TooLarge,     // more triangles than the format can hold; nothing was written
  Refused,      // the format cannot hold this mesh (an open surface in 3MF, a glTF buffer past
                // its sizes); the writer says why; nothing was written
  NoTriangles,  // the classic file would hold no triangle (every facet is without area as
                // printed); nothing was written
};
using SceneWriteResult = WriteResult;
using ExportResult = WriteResult;

// The failure of a save on the screen, from row 20, then the wait for a key. file names the file
// in the message of a failed write ("scene file", "file"). For OpenFailed, WriteFailed, NotFinite
// and NoTriangles; the others are the caller's to word.
void ShowSaveFailure(WriteResult result, const char* path, const char* file);
