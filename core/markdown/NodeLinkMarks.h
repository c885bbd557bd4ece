// The note's node links, as the link scanner finds them, handed through cmark: before
// the text is parsed each link is put in as a mark cmark reads as plain text, so that a
// code span, a code block or an escape decides exactly as it does in the editor. The
// mark is a character of the private use area the note does not hold, then the link's
// number, then that character again: it cannot be confused with what the user wrote.
#pragma once

#include "links/NodeLinks.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class NodeLinkMarks {
public:
    explicit NodeLinkMarks(std::string_view utf8);

    // The text to parse: the note, its links marked.
    std::string_view Marked() const { return m_marked; }
    bool Any() const { return !m_links.empty(); }

    // Each piece of text in turn: the text between links as it is, each link as its
    // whole "[[path]]" and its path, both as the note wrote them.
    void
    Split(std::string_view text, const std::function<void(std::string_view)>& onText,
          const std::function<void(std::string_view whole, std::string_view path)>& onLink) const;
    // The text with its links written back as the note wrote them: where cmark made
    // other than text of them (an address, code it saw where the scanner saw none).
    std::string Restored(std::string_view text) const;

private:
    std::string_view m_note;
    std::vector<NodeLinkSpan> m_links;
    std::string m_mark; // empty: the note holds every mark there could be; no link marked
    std::string m_marked;
};
