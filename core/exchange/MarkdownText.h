// Names in a line of Markdown. A backslash escape is used only where it is understood
// by every common reader (CommonMark, Python-Markdown, pandoc's Markdown), and only
// where a character could start markup; a character that is markup in one of them but
// has no escape in another goes as a character reference. So a name reads as it is in
// all of them, and never becomes emphasis, a link, code, HTML, a heading's attributes
// or anything else.
#pragma once

#include <string>
#include <string_view>

// Appends valid UTF-8 text: control characters become U+FFFD; white space at either
// end, which a heading would drop and which would stop emphasis around it, goes as
// references.
void AppendMarkdownText(std::string& out, std::string_view text);
