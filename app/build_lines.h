// The batch's one-line messages on stderr, and the wordings that several build steps share.
#pragma once
#include <string>

// Prints "gyrolux build: " and the reason, its control characters escaped, as one line;
// returns status for the caller to pass on.
int Fail(int status, const std::string& reason);

// The failures of a save, in the batch's words.
std::string CantCreate(const std::string& path);
std::string WriteError(const std::string& path);
std::string NotFinite();
