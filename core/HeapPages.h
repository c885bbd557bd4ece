// Start-up tuning of the C library's memory allocator for large notebooks.
#pragma once

// Asks the C library to back the heap with transparent huge pages by starting the
// program once more with its tunable set, which the library reads only at start.
// Returns only when there was no restart: tunables set already (by the user, or by
// the restart itself), or the restart failed; the program then goes on as it is.
void RestartWithHugePageHeap(char* argv[]);
