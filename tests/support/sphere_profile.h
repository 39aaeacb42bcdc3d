// A profile file for the end-to-end tests: an outline closed on the Y axis at both ends, 5
// points, 2 of them on the axis, X from 0 to 1 and Y from 0 to 3.4.
#pragma once

constexpr char SphereProfile[] =
    "    5      0.01000      0.01000\n"
    "    0      0    339      0.00000      0.00000\n"
    "    1     70    269      0.70000      0.70000\n"
    "    2    100    169      1.00000      1.70000\n"
    "    3     70     69      0.70000      2.70000\n"
    "    4      0     -1      0.00000      3.40000\n";
