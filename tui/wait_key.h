// The wait behind every "hit any key".
#pragma once

// Waits for one key of any kind and takes all of it: the second half of a key without a
// character (an arrow or a function key) is taken too, so it cannot end the next wait at once.
void WaitForAnyKey();
