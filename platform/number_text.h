// Numbers as text, exactly as printf prints them, at a fraction of printf's cost where the
// standard library can format floating point itself (std::to_chars).
#pragma once
#include <string>

// Appends value as "%.6f" prints it.
void AppendFixed6(std::string* text, double value);
// Appends value as "%.9g" prints it: nine significant digits bring every float back exactly.
void AppendGeneral9(std::string* text, double value);
