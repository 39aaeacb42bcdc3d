// The word a mistyped one was most likely meant to be, for "did you mean" in refusals.
#pragma once
#include <string>
#include <vector>

// The candidate nearest to word by edits (a letter added, dropped, changed, or two neighbours
// swapped), when it is near enough to be a slip: at most one edit for every three letters, and
// at most three. Empty when none is.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates);
