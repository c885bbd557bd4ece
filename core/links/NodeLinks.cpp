#include "links/NodeLinks.h"

#include "text/CodePageText.h"

#include <unordered_map>

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Text in bytes, whose ASCII bytes are ASCII characters whatever the encoding.
struct ByteUnits {
    std::string_view text;

    std::size_t Size() const { return text.size(); }
    // The unit as an ASCII character; 0 for any other.
    char Ascii(std::size_t at) const
    {
        const auto unit = static_cast<unsigned char>(text[at]);
        return unit < 0x80 ? static_cast<char>(unit) : '\0';
    }
};

// The note's bytes: characters of the code page, one to four bytes long.
struct CodePageUnits : ByteUnits {
    // 0 where no character of the code page starts.
    std::size_t CharacterLength(std::size_t at) const { return CharacterLengthAt(text, at); }
};

// The editor's text: a lone surrogate stands for a byte of no character.
struct Utf16Units {
    std::u16string_view text;

    std::size_t Size() const { return text.size(); }
    char Ascii(std::size_t at) const
    {
        const char16_t unit = text[at];
        if (unit == u'\u2029' || unit == u'\u2028')
            return '\n';
        return unit < 0x80 ? static_cast<char>(unit) : '\0';
    }
    std::size_t CharacterLength(std::size_t at) const
    {
        const char16_t unit = text[at];
        if (unit < 0xD800 || unit > 0xDFFF)
            return 1;
        const bool pairs = unit < 0xDC00 && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
                           text[at + 1] <= 0xDFFF;
        return pairs ? 2 : 0;
    }
};

// UTF-8 text, as the preview reads the editor's: a byte that starts no character, or
// a character cut short, is a byte of none.
struct Utf8Units : ByteUnits {
    std::size_t CharacterLength(std::size_t at) const
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        if (length == 0 || at + length > text.size())
            return 0;
        for (std::size_t next = 1; next < length; ++next) {
            if ((static_cast<unsigned char>(text[at + next]) & 0xC0) != 0x80)
                return 0;
        }
        return length;
    }
};

bool IsAsciiPunctuation(char c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Walks the text line by line, as Markdown sees its blocks, and each paragraph's
// characters for code spans and links. Every unit is looked at a bounded number of
// times, so a note of any shape takes time in proportion to its length.
template <class Units> class LinkScanner {
public:
    explicit LinkScanner(const Units& units) : m_units(units) {}

    NoteLinkScan Run()
    {
        std::size_t pos = 0;
        while (pos < m_units.Size()) {
            const std::size_t end = LineEnd(pos);
            TakeLine(pos, end);
            pos = AfterBreak(end);
        }
        EndParagraph();
        return std::move(m_scan);
    }

private:
    struct Fence {
        char mark = '\0';
        std::size_t length = 0;
    };
    struct BacktickRun {
        std::size_t begin;
        std::size_t length;
    };
    // How far the last look for a link's end went, and the "]]" it found.
    struct Tried {
        std::size_t end = 0;
        std::size_t close = npos;
    };

    char At(std::size_t at) const { return at < m_units.Size() ? m_units.Ascii(at) : '\0'; }
    bool IsBreak(std::size_t at) const { return At(at) == '\n' || At(at) == '\r'; }

    std::size_t LineEnd(std::size_t pos) const
    {
        while (pos < m_units.Size() && !IsBreak(pos))
            ++pos;
        return pos;
    }
    std::size_t AfterBreak(std::size_t end) const
    {
        if (At(end) == '\r' && end + 1 < m_units.Size() && At(end + 1) == '\n')
            return end + 2;
        return end < m_units.Size() ? end + 1 : end;
    }
    std::size_t RunOf(char mark, std::size_t at, std::size_t end) const
    {
        std::size_t length = 0;
        while (at + length < end && At(at + length) == mark)
            ++length;
        return length;
    }
    bool OnlySpaces(std::size_t at, std::size_t end) const
    {
        for (; at < end; ++at) {
            if (!IsSpace(At(at)))
                return false;
        }
        return true;
    }

    bool IsListItem(std::size_t at, std::size_t end) const
    {
        const char first = At(at);
        if (first == '-' || first == '*' || first == '+')
            return at + 1 == end || IsSpace(At(at + 1));
        std::size_t digits = 0;
        while (digits < 9 && At(at + digits) >= '0' && At(at + digits) <= '9')
            ++digits;
        const char after = At(at + digits);
        return digits > 0 && (after == '.' || after == ')') &&
               (at + digits + 1 == end || IsSpace(At(at + digits + 1)));
    }

    void TakeLine(std::size_t begin, std::size_t end)
    {
        std::size_t first = begin;
        std::size_t indent = 0;
        for (; first < end && IsSpace(At(first)); ++first)
            indent = At(first) == '\t' ? indent + 4 - indent % 4 : indent + 1;

        if (m_fence.length > 0) {
            const std::size_t run = RunOf(m_fence.mark, first, end);
            if (indent < 4 && run >= m_fence.length && OnlySpaces(first + run, end))
                m_fence = {};
            m_scan.code.push_back({begin, end});
            return;
        }
        if (first == end) {
            EndParagraph();
            m_afterBlank = true;
            return;
        }
        const bool startsFence = indent < 4 && (At(first) == '`' || At(first) == '~') &&
                                 RunOf(At(first), first, end) >= 3;
        if (startsFence) {
            const std::size_t run = RunOf(At(first), first, end);
            bool infoHasBacktick = false;
            for (std::size_t at = first + run; at < end && At(first) == '`'; ++at)
                infoHasBacktick = infoHasBacktick || At(at) == '`';
            if (!infoHasBacktick) {
                EndParagraph();
                m_fence = {At(first), run};
                m_scan.code.push_back({begin, end});
                m_afterBlank = false;
                return;
            }
        }
        if (indent >= 4 && m_paragraph == npos && !m_inList) {
            m_scan.code.push_back({begin, end});
            m_afterBlank = false;
            return;
        }
        if (IsListItem(first, end))
            m_inList = true;
        else if (indent == 0 && m_afterBlank)
            m_inList = false;
        if (m_paragraph == npos)
            m_paragraph = begin;
        m_paragraphEnd = end;
        m_afterBlank = false;
    }

    void EndParagraph()
    {
        if (m_paragraph != npos)
            ScanInline(m_paragraph, m_paragraphEnd);
        m_paragraph = npos;
    }

    // The backtick runs of the paragraph, each with the next run of its length.
    void FindRuns(std::size_t begin, std::size_t end)
    {
        m_runs.clear();
        for (std::size_t at = begin; at < end;) {
            if (At(at) == '`') {
                const std::size_t length = RunOf('`', at, end);
                m_runs.push_back({at, length});
                at += length;
            } else {
                at += Step(at);
            }
        }
        m_closer.assign(m_runs.size(), npos);
        std::unordered_map<std::size_t, std::size_t> laterOfLength;
        for (std::size_t run = m_runs.size(); run-- > 0;) {
            const auto later = laterOfLength.find(m_runs[run].length);
            if (later != laterOfLength.end())
                m_closer[run] = later->second;
            laterOfLength[m_runs[run].length] = run;
        }
    }

    std::size_t Step(std::size_t at) const
    {
        const std::size_t length = m_units.CharacterLength(at);
        return length == 0 ? 1 : length;
    }

    void ScanInline(std::size_t begin, std::size_t end)
    {
        FindRuns(begin, end);
        std::size_t run = 0;
        m_tried = {};
        for (std::size_t at = begin; at < end;) {
            const char c = At(at);
            if (c == '\\' && at + 1 < end && IsAsciiPunctuation(At(at + 1))) {
                // An escaped backtick opens nothing; the rest of its run stays plain too.
                at = At(at + 1) == '`' ? at + 1 + RunOf('`', at + 1, end) : at + 2;
                continue;
            }
            if (c == '`') {
                while (m_runs[run].begin < at)
                    ++run;
                const std::size_t closer = m_closer[run];
                if (closer == npos) {
                    at += m_runs[run].length;
                    continue;
                }
                const std::size_t spanEnd = m_runs[closer].begin + m_runs[closer].length;
                m_scan.code.push_back({at, spanEnd});
                at = spanEnd;
                continue;
            }
            if (c == '[' && At(at + 1) == '[') {
                const std::size_t close = LinkClose(at, end);
                if (close != npos) {
                    m_scan.links.push_back({{at, close + 2}, {at + 2, close}});
                    at = close + 2;
                    continue;
                }
                ++at;
                continue;
            }
            at += Step(at);
        }
    }

    // Where the "]]" of a link opening at open is; npos when none does.
    std::size_t LinkClose(std::size_t open, std::size_t end)
    {
        // An opening inside the stretch the last try looked at ends where that one did,
        // or fails as it did, so no stretch is looked at twice.
        if (open >= m_tried.end)
            m_tried = TryClose(open + 2, end);
        const std::size_t close = m_tried.close;
        const bool isPath = close != npos && At(open + 2) == '/' && close > open + 3;
        return isPath ? close : npos;
    }

    // The first "]]" from at on the line; none when a line break, a backtick, another
    // "[[" or a byte of no character comes first. Either way, where the look stopped.
    Tried TryClose(std::size_t at, std::size_t end) const
    {
        while (at < end) {
            const char c = At(at);
            if (c == ']' && At(at + 1) == ']')
                return {at, at};
            // A later opening is the link's own: "[[/a [[/b]]" links to /b.
            if (c == '\n' || c == '\r' || c == '`' || (c == '[' && At(at + 1) == '['))
                return {at, npos};
            if (c == '\\' && at + 1 < end && IsAsciiPunctuation(At(at + 1))) {
                at += 2;
                continue;
            }
            const std::size_t length = m_units.CharacterLength(at);
            if (length == 0)
                return {at, npos};
            at += length;
        }
        return {end, npos};
    }

    const Units& m_units;
    NoteLinkScan m_scan;
    Fence m_fence;
    std::size_t m_paragraph = npos;
    std::size_t m_paragraphEnd = 0;
    bool m_afterBlank = true;
    bool m_inList = false;
    std::vector<BacktickRun> m_runs;
    std::vector<std::size_t> m_closer;
    Tried m_tried;
};

} // namespace

NoteLinkScan ScanNoteLinks(std::string_view bytes)
{
    const CodePageUnits units{{bytes}};
    return LinkScanner<CodePageUnits>(units).Run();
}

NoteLinkScan ScanNoteLinks(std::u16string_view text)
{
    const Utf16Units units{text};
    return LinkScanner<Utf16Units>(units).Run();
}

NoteLinkScan ScanUtf8NoteLinks(std::string_view utf8)
{
    const Utf8Units units{{utf8}};
    return LinkScanner<Utf8Units>(units).Run();
}

std::vector<NodeLinkSpan> FindNodeLinks(std::string_view bytes)
{
    return ScanNoteLinks(bytes).links;
}

std::string NodeLinkText(std::string_view fullPath)
{
    std::string link;
    link.reserve(fullPath.size() + 4);
    link.append("[[").append(fullPath).append("]]");
    return link;
}

bool CanLinkTo(std::string_view fullPath)
{
    if (fullPath.size() < 2 || fullPath.front() != '/')
        return false;
    const std::string link = NodeLinkText(fullPath);
    const std::vector<NodeLinkSpan> links = FindNodeLinks(link);
    return links.size() == 1 && links.front().whole == TextSpan{0, link.size()};
}
