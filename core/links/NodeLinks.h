// Links between nodes: `[[/根/甲/乙]]` in a note names the node of that full path. The
// scanner finds them in a note's bytes (code-page characters are stepped over whole, so a
// double-byte character's trail byte is never taken for a bracket), and also in the
// editor's UTF-16 text, so that both see the same links; it leaves out what Markdown
// shows as code (code spans, fenced and indented code blocks) and escaped brackets, and
// tells where that code is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A stretch of the text, in its units (bytes, or UTF-16 code units).
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool operator==(const TextSpan&) const = default;
};

// One link: the whole of `[[path]]`, and the path inside it.
struct NodeLinkSpan {
    TextSpan whole;
    TextSpan path;

    bool operator==(const NodeLinkSpan&) const = default;
};

struct NoteLinkScan {
    std::vector<NodeLinkSpan> links; // in text order
    // Code spans (their backticks included) and the lines of code blocks (their fences
    // included, line breaks not), in text order.
    std::vector<TextSpan> code;
};

// A link's path is a full path: it starts with "/", holds more than that, stays on its
// line and is made of whole characters of the code page (lone surrogates, in UTF-16,
// stand for bytes of none).
NoteLinkScan ScanNoteLinks(std::string_view bytes);
NoteLinkScan ScanNoteLinks(std::u16string_view text);
// The same for UTF-8 text (the note converted from its code page).
NoteLinkScan ScanUtf8NoteLinks(std::string_view utf8);

// The links of a note's bytes alone.
std::vector<NodeLinkSpan> FindNodeLinks(std::string_view bytes);
inline std::string_view SpanText(std::string_view bytes, TextSpan span)
{
    return bytes.substr(span.begin, span.end - span.begin);
}

// The link to a node of this full path, as a note holds it.
std::string NodeLinkText(std::string_view fullPath);
// Whether a link can name this full path: one holding "]]" or a line break could not
// be read back as the same path.
bool CanLinkTo(std::string_view fullPath);
