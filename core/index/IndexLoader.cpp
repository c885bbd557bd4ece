// The index's lines become nodes whose fields are copies in the list's arena, packed
// into a few large blocks. A notebook's positions repeat (siblings share one, children
// name their parent's full path), so each full path is kept once and positions point to
// it; the index's own bytes are not kept.
#include "index/IndexLoader.h"

#include "text/CodePageText.h"

#include <cstring>

namespace {

// Splits bytes into lines in one pass. A line is a view into the bytes, except when a
// CR takes the byte after it into the line; then the line is composed in a buffer
// that is reused for every such line.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : m_bytes(bytes) {}

    // True when the last line given is the reused buffer, not a view into the bytes.
    bool Composed() const { return m_composedLast; }

    bool Next(std::string_view& line)
    {
        m_composedLast = false;
        while (m_pos < m_bytes.size()) {
            const std::size_t start = m_pos;
            const std::size_t lf = NextOf('\n', start, m_nextLf);
            const std::size_t cr = NextOf('\r', start, m_nextCr);
            if (lf < cr) {
                line = m_bytes.substr(start, lf - start);
                m_pos = lf + 1;
                return true;
            }
            if (cr == m_bytes.size()) {
                // No line end: the rest of the file is the last line.
                line = m_bytes.substr(start);
                m_pos = m_bytes.size();
                return true;
            }
            if (cr + 1 == m_bytes.size()) {
                // A CR at the end of the file ends the line; an empty line is no line.
                m_pos = m_bytes.size();
                if (cr == start)
                    return false;
                line = m_bytes.substr(start, cr - start);
                return true;
            }
            const char after = m_bytes[cr + 1];
            m_pos = cr + 2;
            if (after == '\n') {
                line = m_bytes.substr(start, cr - start);
                return true;
            }
            // CR followed by any other byte: that byte is the line's last.
            m_composed.assign(m_bytes.data() + start, cr - start);
            m_composed += after;
            line = m_composed;
            m_composedLast = true;
            return true;
        }
        return false;
    }

private:
    // Position of the next c at or after from (the end when there is none). The last
    // answer is kept, so a file with few line ends is not searched again and again.
    std::size_t NextOf(char c, std::size_t from, std::size_t& cached) const
    {
        if (cached < from || cached == kUnknown) {
            const void* hit = std::memchr(m_bytes.data() + from, c, m_bytes.size() - from);
            cached = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - m_bytes.data())
                         : m_bytes.size();
        }
        return cached;
    }

    static constexpr std::size_t kUnknown = std::string_view::npos;
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_nextLf = kUnknown;
    std::size_t m_nextCr = kUnknown;
    std::string m_composed;
    bool m_composedLast = false;
};

// The first TAB at or after from that starts a character of the Chinese code page,
// or npos; from starts a character. A lead byte (0x81 to 0xFE) takes the byte after it
// into its character, so a TAB there is not a separator; in well-formed text that never
// happens. Only the bytes right before a TAB need reading: a byte that is no lead byte
// ends a character, so the run of lead-range bytes before the TAB is whole characters
// exactly when it is of even length.
std::size_t FindTab(std::string_view line, std::size_t from)
{
    while (from < line.size()) {
        const void* hit = std::memchr(line.data() + from, '\t', line.size() - from);
        if (!hit)
            return std::string_view::npos;
        const std::size_t tab =
            static_cast<std::size_t>(static_cast<const char*>(hit) - line.data());
        std::size_t run = tab;
        while (run > from && IsLeadByte(static_cast<unsigned char>(line[run - 1])))
            --run;
        if ((tab - run) % 2 == 0)
            return tab;
        from = tab + 1;
    }
    return std::string_view::npos;
}

} // namespace

IndexLoader::IndexLoader() : m_arena(std::make_shared<NodeArena>()) {}

IndexLoader::~IndexLoader() = default;

void IndexLoader::Add(std::string_view piece)
{
    // Lines are read only up to an LF: after one, a line always starts afresh.
    const std::size_t lastLf = piece.rfind('\n');
    if (lastLf == std::string_view::npos) {
        m_unfinished += piece;
        return;
    }
    std::string_view whole = piece.substr(0, lastLf + 1);
    if (!m_unfinished.empty()) {
        const std::size_t firstLf = whole.find('\n');
        m_unfinished += whole.substr(0, firstLf + 1);
        ReadLines(m_unfinished);
        m_unfinished.clear();
        whole.remove_prefix(firstLf + 1);
    }
    ReadLines(whole);
    m_unfinished.assign(piece.substr(lastLf + 1));
}

void IndexLoader::Finish(DocumentState& doc)
{
    ReadLines(m_unfinished);
    m_unfinished.clear();
    m_arena->ReleaseUnused();
    doc.AdoptList(std::move(m_arena), m_head);
    doc.m_bTreeModified = false;
}

void IndexLoader::ReadLines(std::string_view bytes)
{
    LineReader reader(bytes);
    std::string_view line;
    while (reader.Next(line))
        AddNode(line);
}

// Position before the first TAB (empty without one), name between the first two TABs
// (empty with fewer than two), file after the second TAB (the whole line with fewer
// than two).
void IndexLoader::AddNode(std::string_view line)
{
    CTreeNode* node = m_arena->NewNode();
    node->m_pPrev = m_last;
    (m_last ? m_last->m_pNext : m_head) = node;
    m_last = node;

    constexpr auto npos = std::string_view::npos;
    const std::size_t tab1 = FindTab(line, 0);
    const std::size_t tab2 = tab1 == npos ? npos : FindTab(line, tab1 + 1);
    if (tab2 == npos) {
        const std::string_view copy = m_arena->Copy(line);
        node->m_strPath = NodeText::View(tab1 == npos ? std::string_view() : copy.substr(0, tab1));
        node->m_strFile = NodeText::View(copy);
        return;
    }
    node->m_strPath = Position(line.substr(0, tab1));
    // Name and file in one copy, with the TAB between them.
    const std::string_view rest = m_arena->Copy(line.substr(tab1 + 1));
    const std::size_t nameSize = tab2 - tab1 - 1;
    node->m_strName = NodeText::View(rest.substr(0, nameSize));
    node->m_strFile = NodeText::View(rest.substr(nameSize + 1));
}

NodeText IndexLoader::Position(std::string_view position)
{
    if (position.empty())
        return {};
    const CTreeNode* previous = m_last->m_pPrev;
    if (previous && previous->m_strPath == position)
        return NodeText::View(previous->m_strPath);
    while (!m_branch.empty() && m_branch.back().size() > position.size())
        m_branch.pop_back();
    if (!m_branch.empty() && m_branch.back() == position)
        return NodeText::View(m_branch.back());
    // A child of the node before, or a position seen nowhere near: kept once from now.
    // A full path as long as it and not it is no ancestor of it.
    if (!m_branch.empty() && m_branch.back().size() == position.size())
        m_branch.pop_back();
    m_branch.push_back(m_arena->Copy(position));
    return NodeText::View(m_branch.back());
}
