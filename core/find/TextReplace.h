// Replacing what the find bar finds: every match of a pattern in a text, as FindPattern
// finds them (from the start, never overlapping, only where characters start), so a
// replacement never cuts into a double-byte character and never joins two halves.
#pragma once

#include "find/FindPattern.h"

#include <cstddef>
#include <string>
#include <string_view>

struct ReplacedText {
    std::string text;
    std::size_t matches = 0; // 0: text is empty, the original stands as it was
};

// The text with replacement in place of every match. The replacement goes in as given,
// whatever the case of the match.
ReplacedText ReplaceMatches(const FindPattern& pattern, std::string_view text,
                            std::string_view replacement);

// The text with replacement in place of the one match at at (a position Next gave).
std::string ReplaceMatchAt(const FindPattern& pattern, std::string_view text, std::size_t at,
                           std::string_view replacement);
