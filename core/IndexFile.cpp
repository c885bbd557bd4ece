// Reading and writing the index file's lines and fields.
#include "IndexFile.h"

#include "CodePageText.h"
#include "FileIo.h"

#include <algorithm>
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

// Position before the first TAB (empty without one), name between the first two TABs
// (empty with fewer than two), file after the second TAB (the whole line with fewer
// than two). The fields point into the line's bytes, which the list keeps.
void FillFields(CTreeNode& node, std::string_view line)
{
    constexpr auto npos = std::string_view::npos;
    const std::size_t tab1 = FindTab(line, 0);
    const std::size_t tab2 = tab1 == npos ? npos : FindTab(line, tab1 + 1);
    if (tab2 == npos) {
        node.m_strPath = NodeText::View(tab1 == npos ? std::string_view() : line.substr(0, tab1));
        node.m_strFile = NodeText::View(line);
        return;
    }
    node.m_strPath = NodeText::View(line.substr(0, tab1));
    node.m_strName = NodeText::View(line.substr(tab1 + 1, tab2 - tab1 - 1));
    node.m_strFile = NodeText::View(line.substr(tab2 + 1));
}

// Loads bytes the list's arena keeps already.
void LoadKept(DocumentState& doc, NodeArena& arena, std::string_view bytes)
{
    LineReader reader(bytes);
    CTreeNode* last = nullptr;
    std::string_view line;
    while (reader.Next(line)) {
        CTreeNode* node = arena.NewNode();
        node->m_pPrev = last;
        if (last)
            last->m_pNext = node;
        else
            doc.m_pHead = node;
        last = node;
        // A line composed from a CR and the byte after it lives in the reader's buffer.
        if (reader.Composed())
            line = arena.Copy(line);
        FillFields(*node, line);
    }
    arena.ReleaseUnused();
}

void AppendLine(std::string& bytes, const CTreeNode& node)
{
    bytes += node.m_strPath;
    bytes += '\t';
    bytes += node.m_strName;
    bytes += '\t';
    bytes += node.m_strFile;
    bytes += "\r\n";
}

} // namespace

void LoadIndex(DocumentState& doc, std::string_view bytes)
{
    ByteBlock kept;
    kept.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), kept.data());
    doc.ClearNodes();
    doc.m_bTreeModified = false;
    NodeArena& arena = doc.Arena();
    LoadKept(doc, arena, arena.Keep(std::move(kept)));
}

std::string StoreIndex(const DocumentState& doc)
{
    std::size_t size = 0;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        size += node->m_strPath.size() + node->m_strName.size() + node->m_strFile.size() + 4;
    std::string bytes;
    bytes.reserve(size);
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        AppendLine(bytes, *node);
    return bytes;
}

void LoadIndexFile(DocumentState& doc, const std::filesystem::path& path)
{
    ByteBlock bytes = ReadWholeFileBlock(path);
    doc.ClearNodes();
    doc.m_bTreeModified = false;
    NodeArena& arena = doc.Arena();
    LoadKept(doc, arena, arena.Keep(std::move(bytes)));
}

void StoreIndexFile(DocumentState& doc, const std::filesystem::path& path)
{
    WriteFileAtomicallyFrom(path, [&doc](const ByteSink& write) {
        // In pieces: the stored form of a large list is never in memory whole.
        constexpr std::size_t kPiece = 1 << 20;
        std::string piece;
        piece.reserve(kPiece * 2);
        for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
            AppendLine(piece, *node);
            if (piece.size() >= kPiece) {
                write(piece);
                piece.clear();
            }
        }
        write(piece);
    });
    doc.m_bTreeModified = false;
}
