// The batch's one-line messages on stderr, and the wordings that several build steps share.
#pragma once
#include <string>

#include "scene/formats.h"
#include "scene/write_result.h"

// Prints "gyrolux build: " and the reason, its control characters escaped, as one line;
// returns status for the caller to pass on.
int Fail(int status, const std::string& reason);
// Prints "gyrolux build: " and the text as one line on stderr: something the user should know
// of a build that went ahead.
void Note(const std::string& text);

// The failures of a save, in the batch's words, with the cause that the failed save gave
// (LastSaveFailure) where it names one: the target a folder, its folder gone while it was written.
std::string CantCreate(const std::string& path);
std::string WriteError(const std::string& path);
std::string NotFinite();

// A failed write of path in format, in the batch's words; refusal is the writer's reason when
// the result is Refused.
std::string WriteFailureLine(WriteResult result, const std::string& path, ExportFormat format,
                             const std::string& refusal);
