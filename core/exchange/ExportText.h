// What every format of an export does with characters a document may not hold.
#pragma once

#include <string>
#include <string_view>

// U+FFFD, in UTF-8: written in place of a character no document may hold.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The C0 control characters, which no name may show.
inline bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20;
}

// Text in a page: markup characters as references. A page holds no control characters
// but, with lineBreaks, the white space of a note's lines; the others become U+FFFD.
void AppendHtmlText(std::string& out, std::string_view text, bool lineBreaks = false);
