// The lock keys' states, for the status bar's key panes.
#pragma once

#include <optional>

struct KeyLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// Asks the window system; no value where it does not tell (offscreen, Wayland).
std::optional<KeyLocks> ReadKeyLocks();
