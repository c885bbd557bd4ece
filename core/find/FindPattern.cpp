#include "find/FindPattern.h"

#include "text/CodePageText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Every byte with Latin capitals made small.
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

// How far the character at pos reaches, as the editor shows the text: a byte of no
// character stands alone. 0 for a character the end of bytes cuts short.
std::size_t CharacterLength(std::string_view bytes, std::size_t pos)
{
    if (EndsInsideCharacter(bytes, pos))
        return 0;
    return std::max<std::size_t>(1, CharacterLengthAt(bytes, pos));
}

// Bytes below 0x30 are never the second, third or fourth byte of a character, so each
// stands alone and a character starts right after it: text can be re-synchronised there.
bool StandsAlone(char byte)
{
    return static_cast<unsigned char>(byte) < 0x30;
}

// The first character boundary at or after target, walking from from (a boundary). When
// target falls inside a character cut short by the end, the end of bytes.
std::size_t CharacterBoundaryAtOrAfter(std::string_view bytes, std::size_t from, std::size_t target)
{
    std::size_t pos = from;
    while (pos < target) {
        const std::size_t length = CharacterLength(bytes, pos);
        if (length == 0)
            return bytes.size();
        pos += length;
    }
    return pos;
}

} // namespace

std::optional<FindPattern> FindPattern::Make(std::string needle, bool matchCase)
{
    if (needle.empty() || CharacterBoundaryWithin(needle, needle.size()) != needle.size())
        return std::nullopt;
    return FindPattern(std::move(needle), matchCase);
}

FindPattern::FindPattern(std::string needle, bool matchCase)
    : m_needle(std::move(needle)), m_matchCase(matchCase)
{
    const std::size_t size = m_needle.size();
    m_foldable.assign(size, false);
    m_folded = m_needle;
    if (!matchCase) {
        for (std::size_t pos = 0; pos < size; pos += CharacterLength(m_needle, pos)) {
            if (CharacterLength(m_needle, pos) == 1 &&
                IsLetter(static_cast<unsigned char>(m_needle[pos]))) {
                m_foldable[pos] = true;
                m_folded[pos] = static_cast<char>(Fold(m_needle[pos]));
                m_folds = true;
            }
        }
    }
    // The first and the last byte, in both cases where they are letters that fold.
    const auto ends = [this](std::size_t pos) {
        const auto byte = static_cast<unsigned char>(m_folded[pos]);
        return std::array<unsigned char, 2>{
            byte, m_foldable[pos] ? static_cast<unsigned char>(byte - 32) : byte};
    };
    m_first = ends(0);
    m_last = ends(size - 1);
}

bool FindPattern::EqualAt(std::string_view text, std::size_t at) const
{
    if (!m_folds)
        return std::memcmp(text.data() + at, m_needle.data(), m_needle.size()) == 0;
    for (std::size_t k = 0; k < m_needle.size(); ++k) {
        const char byte = m_foldable[k] ? static_cast<char>(Fold(text[at + k])) : text[at + k];
        if (byte != m_folded[k])
            return false;
    }
    return true;
}

std::size_t FindPattern::Candidate(std::string_view text, std::size_t at) const
{
    const std::size_t size = m_needle.size();
    if (at > text.size() || text.size() - at < size)
        return npos;
    // Places whose first and last bytes fit are checked whole: sixteen places at a time
    // where the processor can, as memchr does.
    const char* bytes = text.data();
    const std::size_t end = text.size() - size + 1; // one past the last place to try
    std::size_t i = at;
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi8(static_cast<char>(m_first[0]));
    const __m128i first1 = _mm_set1_epi8(static_cast<char>(m_first[1]));
    const __m128i last0 = _mm_set1_epi8(static_cast<char>(m_last[0]));
    const __m128i last1 = _mm_set1_epi8(static_cast<char>(m_last[1]));
    for (; i + 16 <= end; i += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i tail =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + size - 1));
        const __m128i fits =
            _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(head, first0), _mm_cmpeq_epi8(head, first1)),
                          _mm_or_si128(_mm_cmpeq_epi8(tail, last0), _mm_cmpeq_epi8(tail, last1)));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(fits)); mask != 0;
             mask &= mask - 1) {
            const std::size_t place = i + static_cast<std::size_t>(std::countr_zero(mask));
            if (EqualAt(text, place))
                return place;
        }
    }
#endif
    for (; i < end; ++i) {
        const auto head = static_cast<unsigned char>(bytes[i]);
        const auto tail = static_cast<unsigned char>(bytes[i + size - 1]);
        if ((head == m_first[0] || head == m_first[1]) &&
            (tail == m_last[0] || tail == m_last[1]) && EqualAt(text, i))
            return i;
    }
    return npos;
}

std::size_t FindPattern::Next(std::string_view text, std::size_t from) const
{
    std::size_t boundary = from; // every position from here on is parsed from a boundary
    std::size_t at = from;
    for (;;) {
        const std::size_t candidate = Candidate(text, at);
        if (candidate == npos)
            return npos;
        // Walk to the candidate from the nearest byte that stands alone, or from the last
        // boundary known.
        std::size_t start = candidate;
        while (start > boundary && !StandsAlone(text[start - 1]))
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
        while (sync > lineStart && !StandsAlone(text[sync - 1]))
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
    if (m_filter) {
        if (!last) {
            m_carry.append(piece);
        } else if (m_carry.empty()) {
            Filter(piece);
        } else {
            m_carry.append(piece);
            Filter(m_carry);
            m_carry.clear();
        }
        return;
    }
    if (m_carry.empty()) {
        Scan(piece, last);
        return;
    }
    std::string text = std::move(m_carry);
    m_carry.clear();
    text.append(piece);
    Scan(text, last);
}

void PieceMatcher::Filter(std::string_view text)
{
    const std::vector<std::size_t> places = (*m_filter)(text, m_pattern);
    m_matches = places.size();
    if (!places.empty())
        m_firstLine = LineAround(text, places.front(), m_pattern.Needle().size());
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
    while (keep > at && !StandsAlone(text[keep - 1]))
        --keep;
    while (keep < target) {
        const std::size_t length = CharacterLength(text, keep);
        if (length == 0 || keep + length > target)
            break;
        keep += length;
    }
    m_carry.assign(text.substr(keep));
}
