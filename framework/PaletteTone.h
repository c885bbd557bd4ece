// Whether the desktop's palette is a dark one, for the colours and pictures of our own that
// must read on it.
#pragma once

class QPalette;

// The palette's window colour is dark: a desktop with a dark theme.
bool IsDarkPalette(const QPalette& palette);
