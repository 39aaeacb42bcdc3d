// Numbers as text, exactly as printf prints them, at a fraction of printf's cost where the
// standard library can format floating point itself (std::to_chars).
#pragma once
#include <string>

// Appends value as "%.6f" prints it.
void AppendFixed6(std::string* text, double value);
// Appends value as "%.9g" prints it: nine significant digits bring every float back exactly.
void AppendGeneral9(std::string* text, double value);
// Appends the shortest decimal that reads back as the same float, in fixed or scientific
// notation, whichever is shorter (fixed on a tie): "0.85", "1e-05", "123456".
void AppendShortest(std::string* text, float value);
// The text of AppendShortest made with printf alone, for C++ libraries whose std::to_chars
// cannot format floating point (the browser build's): the fewest significant digits that read
// back as the same float, then the shorter of the fixed and the scientific text.
std::string ShortestByPrintf(float value);
