#include "exchange/MarkdownText.h"

#include "exchange/ExportText.h"

#include <utility>

namespace {

// The code point of the UTF-8 character at pos and its length in bytes.
std::pair<char32_t, std::size_t> DecodeAt(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (pos + length > text.size())
        return {U'\uFFFD', 1};
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return {code, length};
}

// White space Markdown strips from a heading's ends or that stops emphasis: the space
// characters of Unicode.
bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\u00A0' || c == U'\u1680' || (c >= U'\u2000' && c <= U'\u200A') ||
           c == U'\u202F' || c == U'\u205F' || c == U'\u3000';
}

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AppendReference(std::string& out, char32_t code)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    for (; code != 0; code >>= 4)
        digits.insert(digits.begin(), kHex[code & 0xF]);
    out += "&#x" + digits + ";";
}

// Whether the '&' at pos starts what a reader would take for a character reference:
// "&", perhaps "#", letters and digits, ";". Python-Markdown passes any such run on to
// the page as it is, so a name holding one would show the character it names.
bool StartsReference(std::string_view text, std::size_t pos)
{
    std::size_t end = pos + 1;
    if (end < text.size() && text[end] == '#')
        ++end;
    const std::size_t first = end;
    while (end < text.size() && IsAsciiAlnum(text[end]))
        ++end;
    return end > first && end < text.size() && text[end] == ';';
}

// The parts of a name between the white space at its ends.
struct Content {
    std::size_t start = 0;
    std::size_t end = 0;
};

Content ContentOf(std::string_view text)
{
    Content content{text.size(), text.size()};
    bool inContent = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto [code, length] = DecodeAt(text, pos);
        if (!IsSpace(code)) {
            if (!inContent)
                content.start = pos;
            inContent = true;
            content.end = pos + length;
        }
        pos += length;
    }
    return content;
}

// The '.' or ')' of an ordered list's marker ("1." or "1)" before white space or the
// end) that content starts with; npos when it starts with none.
std::size_t ListMarkerEnd(std::string_view text, const Content& content)
{
    std::size_t pos = content.start;
    while (pos < content.end && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    if (pos == content.start || pos == content.end || (text[pos] != '.' && text[pos] != ')'))
        return std::string_view::npos;
    return pos + 1 == content.end || text[pos + 1] == ' ' ? pos : std::string_view::npos;
}

// What pandoc takes for markup only in pairs (subscript, superscript, strikeout, math);
// Python-Markdown has no escape for them, so where a pair could form they go as
// references.
struct Pairs {
    bool tilde = false;
    bool caret = false;
    bool dollar = false;
};

Pairs PairsIn(std::string_view content)
{
    const auto twice = [content](char c) {
        const std::size_t first = content.find(c);
        return first != std::string_view::npos &&
               content.find(c, first + 1) != std::string_view::npos;
    };
    return {twice('~'), twice('^'), twice('$')};
}

enum class Written { Plain, Escaped, Reference };

// How the ASCII character at pos of the content is written.
Written WayOf(std::string_view text, std::size_t pos, const Content& content, const Pairs& pairs,
              std::size_t listMarkerEnd)
{
    const char c = text[pos];
    switch (c) {
    case '\\':
    case '`':
    case '*':
    case '_':
    case '[':
    case ']':
    case '{': // pandoc's and Python-Markdown's heading attributes
        return Written::Escaped;
    case '!':
        return pos + 1 < text.size() && text[pos + 1] == '[' ? Written::Escaped : Written::Plain;
    case '<':
        return Written::Reference;
    case '&':
        return StartsReference(text, pos) ? Written::Reference : Written::Plain;
    case '~': // GitHub's reader takes one at either end for the start of a strikeout
        return pairs.tilde || pos == content.start || pos + 1 == content.end ? Written::Reference
                                                                             : Written::Plain;
    case '^':
        return pairs.caret ? Written::Reference : Written::Plain;
    case '$':
        return pairs.dollar ? Written::Reference : Written::Plain;
    case '@': // a pandoc citation starts at a word's start
        return pos == content.start || !IsAsciiAlnum(text[pos - 1]) ? Written::Reference
                                                                    : Written::Plain;
    case '#': // a heading's closing sequence, which the readers strip
        return pos == content.start || pos + 1 == content.end ? Written::Escaped : Written::Plain;
    case '>':
    case '-':
    case '+':
        return pos == content.start ? Written::Escaped : Written::Plain;
    default:
        return pos == listMarkerEnd ? Written::Escaped : Written::Plain;
    }
}

} // namespace

void AppendMarkdownText(std::string& out, std::string_view text)
{
    const Content content = ContentOf(text);
    const Pairs pairs = PairsIn(text.substr(content.start, content.end - content.start));
    const std::size_t listMarkerEnd = ListMarkerEnd(text, content);
    for (std::size_t pos = 0; pos < text.size();) {
        const auto [code, length] = DecodeAt(text, pos);
        const char c = text[pos];
        if (pos < content.start || pos >= content.end) {
            AppendReference(out, code);
        } else if (IsControl(c)) {
            out += kReplacement;
        } else if (length > 1) {
            out.append(text.substr(pos, length));
        } else {
            switch (WayOf(text, pos, content, pairs, listMarkerEnd)) {
            case Written::Plain:
                out += c;
                break;
            case Written::Escaped:
                (out += '\\') += c;
                break;
            case Written::Reference:
                if (c == '<')
                    out += "&lt;";
                else if (c == '&')
                    out += "&amp;";
                else
                    AppendReference(out, code);
                break;
            }
        }
        pos += length;
    }
}
