#include "FindPattern.h"

#include "CodePageCharacters.h"

#include <cstring>

namespace {

// The line around a match shows this many bytes before it and after it at most.
constexpr std::size_t kBeforeMatch = 40;
constexpr std::size_t kAfterMatch = 80;

constexpr bool IsUpper(unsigned char b)
{
    return b >= 'A' && b <= 'Z';
}
constexpr bool IsLetter(unsigned char b)
{
    return IsUpper(b) || (b >= 'a' && b <= 'z');
}

// Every byte with Latin capitals made small, trail bytes included: the skip search
// compares these, and the exact check sorts out the trail bytes afterwards.
constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> fold{};
    for (unsigned b = 0; b < 256; ++b)
        fold[b] = static_cast<unsigned char>(IsUpper(static_cast<unsigned char>(b)) ? b + 32 : b);
    return fold;
}();

unsigned char Fold(char byte)
{
    return kFold[static_cast<unsigned char>(byte)];
}

bool IsLineBreak(char byte)
{
    return byte == '\r' || byte == '\n';
}

} // namespace

std::optional<FindPattern> FindPattern::Make(std::string needle, bool matchCase)
{
    if (needle.empty() || !IsWholeCharacters(needle))
        return std::nullopt;
    return FindPattern(std::move(needle), matchCase);
}

FindPattern::FindPattern(std::string needle, bool matchCase)
    : m_needle(std::move(needle)), m_matchCase(matchCase)
{
    if (matchCase)
        return;
    const std::size_t size = m_needle.size();
    m_foldable.assign(size, false);
    for (std::size_t pos = 0; pos < size; pos += CharacterLength(m_needle, pos)) {
        if (CharacterLength(m_needle, pos) == 1 &&
            IsLetter(static_cast<unsigned char>(m_needle[pos]))) {
            m_foldable[pos] = true;
            m_folds = true;
        }
    }
    if (!m_folds)
        return;
    m_folded.resize(size);
    for (std::size_t i = 0; i < size; ++i)
        m_folded[i] = static_cast<char>(Fold(m_needle[i]));
    m_shift.fill(static_cast<std::uint32_t>(size));
    for (std::size_t i = 0; i + 1 < size; ++i)
        m_shift[static_cast<unsigned char>(m_folded[i])] = static_cast<std::uint32_t>(size - 1 - i);
}

std::size_t FindPattern::Candidate(std::string_view text, std::size_t at) const
{
    const std::size_t size = m_needle.size();
    if (at > text.size() || text.size() - at < size)
        return npos;
    if (!m_folds) {
        const void* found = ::memmem(text.data() + at, text.size() - at, m_needle.data(), size);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                     : npos;
    }
    // Horspool's search on folded bytes.
    const unsigned char last = static_cast<unsigned char>(m_folded[size - 1]);
    for (std::size_t i = at; i + size <= text.size();) {
        const unsigned char byte = Fold(text[i + size - 1]);
        if (byte == last) {
            std::size_t k = 0;
            while (k + 1 < size && Fold(text[i + k]) == static_cast<unsigned char>(m_folded[k]))
                ++k;
            if (k + 1 >= size)
                return i;
        }
        i += m_shift[byte];
    }
    return npos;
}

bool FindPattern::FoldedEqualAt(std::string_view text, std::size_t at) const
{
    for (std::size_t k = 0; k < m_needle.size(); ++k) {
        const bool equal = m_foldable[k]
                               ? Fold(text[at + k]) == static_cast<unsigned char>(m_folded[k])
                               : text[at + k] == m_needle[k];
        if (!equal)
            return false;
    }
    return true;
}

std::size_t FindPattern::Next(std::string_view text, std::size_t from) const
{
    std::size_t boundary = from; // every position from here on is parsed from a boundary
    std::size_t at = from;
    for (;;) {
        const std::size_t candidate = Candidate(text, at);
        if (candidate == npos)
            return npos;
        if (m_folds && !FoldedEqualAt(text, candidate)) {
            at = candidate + 1;
            continue;
        }
        // Walk to the candidate from the nearest byte that stands alone, or from the last
        // boundary known.
        std::size_t start = candidate;
        while (start > boundary &&
               !StandsAloneInCodePage(static_cast<unsigned char>(text[start - 1])))
            --start;
        const std::size_t reached = CharacterBoundaryAtOrAfter(text, start, candidate);
        if (reached == candidate)
            return candidate;
        // The candidate lies inside a character: nothing before its end can start a match.
        boundary = reached;
        at = reached;
    }
}

FindPattern::Count FindPattern::CountIn(std::string_view text) const
{
    Count count;
    for (std::size_t at = Next(text, 0); at != npos; at = Next(text, at + m_needle.size())) {
        if (count.first == npos)
            count.first = at;
        ++count.matches;
    }
    return count;
}

MatchLine LineAround(std::string_view text, std::size_t at, std::size_t length)
{
    std::size_t lineStart = at;
    while (lineStart > 0 && !IsLineBreak(text[lineStart - 1]))
        --lineStart;
    const std::size_t matchEnd = at + length;
    std::size_t lineEnd = matchEnd;
    while (lineEnd < text.size() && !IsLineBreak(text[lineEnd]))
        ++lineEnd;

    MatchLine line;
    std::size_t start = lineStart;
    if (at - lineStart > kBeforeMatch) {
        // From a byte that stands alone, or the line's start, to the first boundary
        // within reach of the match.
        const std::size_t reach = at - kBeforeMatch;
        std::size_t sync = reach;
        while (sync > lineStart &&
               !StandsAloneInCodePage(static_cast<unsigned char>(text[sync - 1])))
            --sync;
        start = CharacterBoundaryAtOrAfter(text, sync, reach);
        line.cutBefore = true;
    }
    std::size_t end = lineEnd;
    if (lineEnd - matchEnd > kAfterMatch) {
        end = matchEnd;
        for (std::size_t next = end; next <= matchEnd + kAfterMatch;) {
            end = next;
            const std::size_t characterLength = CharacterLength(text, next);
            if (characterLength == 0)
                break;
            next += characterLength;
        }
        line.cutAfter = true;
    }
    line.before = text.substr(start, at - start);
    line.match = text.substr(at, length);
    line.after = text.substr(matchEnd, end - matchEnd);
    return line;
}

void PieceMatcher::Feed(std::string_view piece, bool last)
{
    if (m_carry.empty()) {
        Scan(piece, last);
        return;
    }
    std::string text = std::move(m_carry);
    m_carry.clear();
    text.append(piece);
    Scan(text, last);
}

void PieceMatcher::Scan(std::string_view text, bool last)
{
    const std::size_t size = m_pattern.Needle().size();
    std::size_t at = 0;
    for (std::size_t found = m_pattern.Next(text, 0); found != FindPattern::npos;
         found = m_pattern.Next(text, at)) {
        if (!m_firstLine)
            m_firstLine = LineAround(text, found, size);
        ++m_matches;
        at = found + size;
    }
    if (last)
        return;
    // Keep from the character holding the first place where a match could still start,
    // walking there from a byte that stands alone or from the end of the last match.
    const std::size_t target = std::max(at, text.size() >= size ? text.size() - size + 1 : 0);
    std::size_t keep = target;
    while (keep > at && !StandsAloneInCodePage(static_cast<unsigned char>(text[keep - 1])))
        --keep;
    while (keep < target) {
        const std::size_t length = CharacterLength(text, keep);
        if (length == 0 || keep + length > target)
            break;
        keep += length;
    }
    m_carry.assign(text.substr(keep));
}
