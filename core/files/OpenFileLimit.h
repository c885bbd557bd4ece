// How many files the program may hold open at once. The soft limit most sessions start
// with (1,024) is kept low for old programs that wait on descriptors with select(), which
// cannot go beyond it; this program never does, and a large notebook, a search through it
// and a save at the same time may need more. So at start the soft limit is raised to the
// hard one, as file-heavy programs do, and the programs it starts get back the limit it
// was started with, for they may be such old programs.
#pragma once

// Raises the soft limit to the hard one; false when the system refuses (it stays as it
// was). Called once, before other threads start.
bool RaiseOpenFileLimit();
// Puts back the soft limit the program was started with, if it was raised; in a child
// process between fork and exec (it only makes a system call).
void RestoreOpenFileLimit();
