/*
 * Swaps each node link in a note for a short numbered mark before parsing, and turns marks in
 * parsed text back into links. The constructor scans the links, picks a free mark and builds the
 * marked text; Split reads the numbers back as indexes into the scanned links, and Restored is
 * built on Split. The note is kept as a view, so its bytes must outlive the object.
 */
#include "markdown/NodeLinkMarks.h"

#include <bitset>
#include <charconv>

namespace {

constexpr char32_t kFirstMark = 0xE000;
constexpr char32_t kLastMark = 0xF8FF;

std::string Utf8Of(char32_t code)
{
    // Every mark is three bytes long.
    return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
            static_cast<char>(0x80 | (code & 0x3F))};
}

// The first character of the private use area the text does not hold; empty when it
// holds all of them.
std::string FreeMark(std::string_view utf8)
{
    std::bitset<kLastMark - kFirstMark + 1> held;
    for (std::size_t at = 0; at + 2 < utf8.size(); ++at) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead != 0xEE && lead != 0xEF)
            continue;
        const char32_t code = char32_t(lead & 0x0F) << 12 |
                              char32_t(static_cast<unsigned char>(utf8[at + 1]) & 0x3F) << 6 |
                              char32_t(static_cast<unsigned char>(utf8[at + 2]) & 0x3F);
        // Lead byte 0xEF also begins characters above the area, such as U+FF01, which would index
        // past the end of the bitset.
        if (code >= kFirstMark && code <= kLastMark)
            held.set(code - kFirstMark);
    }
    for (char32_t code = kFirstMark; code <= kLastMark; ++code) {
        if (!held.test(code - kFirstMark))
            return Utf8Of(code);
    }
    return {};
}

} // namespace

NodeLinkMarks::NodeLinkMarks(std::string_view utf8) : m_note(utf8)
{
    m_links = ScanUtf8NoteLinks(utf8).links;
    if (!m_links.empty())
        m_mark = FreeMark(utf8);
    // Empty when there are no links or no free character: the note is then passed on as it is.
    if (m_mark.empty()) {
        m_links.clear();
        m_marked = utf8;
        return;
    }
    m_marked.reserve(utf8.size());
    std::size_t copied = 0;
    // With M for the mark, "a [[/x]] b" becomes "a M0M b".
    for (std::size_t number = 0; number < m_links.size(); ++number) {
        const TextSpan whole = m_links[number].whole;
        m_marked.append(utf8.substr(copied, whole.begin - copied));
        m_marked.append(m_mark).append(std::to_string(number)).append(m_mark);
        copied = whole.end;
    }
    m_marked.append(utf8.substr(copied));
}

void NodeLinkMarks::Split(
    std::string_view text, const std::function<void(std::string_view)>& onText,
    const std::function<void(std::string_view whole, std::string_view path)>& onLink) const
{
    std::size_t copied = 0;
    // An empty mark would be found at every position, so it is not searched for.
    std::size_t open = m_mark.empty() ? std::string_view::npos : text.find(m_mark);
    while (open != std::string_view::npos) {
        const std::size_t digits = open + m_mark.size();
        const std::size_t close = text.find(m_mark, digits);
        if (close == std::string_view::npos)
            break;
        std::size_t number = 0;
        const auto [end, error] =
            std::from_chars(text.data() + digits, text.data() + close, number);
        if (error != std::errc() || end != text.data() + close || number >= m_links.size()) {
            // The mark that closed this failed pair may open the next one, so the search goes on
            // from it. copied stays where it is, which leaves the skipped bytes in the text.
            open = close;
            continue;
        }
        if (open > copied)
            onText(text.substr(copied, open - copied));
        const NodeLinkSpan& link = m_links[number];
        onLink(SpanText(m_note, link.whole), SpanText(m_note, link.path));
        copied = close + m_mark.size();
        open = text.find(m_mark, copied);
    }
    if (copied < text.size())
        onText(text.substr(copied));
}

std::string NodeLinkMarks::Restored(std::string_view text) const
{
    std::string restored;
    restored.reserve(text.size());
    Split(
        text, [&](std::string_view piece) { restored.append(piece); },
        [&](std::string_view whole, std::string_view) { restored.append(whole); });
    return restored;
}
