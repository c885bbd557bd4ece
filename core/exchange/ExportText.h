// What every format of an export does with characters a document may not hold.
#pragma once

#include <string_view>

// U+FFFD, in UTF-8: written in place of a character no document may hold.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The C0 control characters, which no name may show.
inline bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20;
}
