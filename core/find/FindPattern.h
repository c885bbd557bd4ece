// What the find bar looks for, as code-page bytes, and where it occurs in a text: only
// where a character starts, so a double-byte character's trail byte never matches a
// Latin letter; Latin letters match either case unless case matters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FindPattern {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    // None for empty bytes, or bytes whose last character is cut off.
    static std::optional<FindPattern> Make(std::string needle, bool matchCase);

    const std::string& Needle() const { return m_needle; }
    bool MatchCase() const { return m_matchCase; }

    // The first match at or after from, which must be a character boundary of text (0,
    // or the end of an earlier match); npos when there is none.
    std::size_t Next(std::string_view text, std::size_t from = 0) const;

    struct Count {
        std::size_t matches = 0; // matches that do not overlap, from the start
        std::size_t first = npos;
    };
    Count CountIn(std::string_view text) const;

private:
    FindPattern(std::string needle, bool matchCase);

    // The next place at or after at where the bytes match, characters aside.
    std::size_t Candidate(std::string_view text, std::size_t at) const;
    bool EqualAt(std::string_view text, std::size_t at) const;

    std::string m_needle;
    bool m_matchCase = true;
    bool m_folds = false; // case is ignored and the needle holds a Latin letter
    std::string m_folded; // the needle with its single-byte letters in lower case
    // Per needle byte: it is a single-byte letter, so it is compared folded.
    std::vector<bool> m_foldable;
    // The needle's first and last bytes as they may appear (both cases of a letter).
    std::array<unsigned char, 2> m_first{};
    std::array<unsigned char, 2> m_last{};
};

// The line holding a match, cut to a readable length at character boundaries.
struct MatchLine {
    std::string before; // from the line's start, or a cut, to the match
    std::string match;
    std::string after; // to the line's end, or a cut
    bool cutBefore = false;
    bool cutAfter = false;
};
// at must be a match's position (a character boundary).
MatchLine LineAround(std::string_view text, std::size_t at, std::size_t length);

// Where in a text read whole a match counts, in text order, for a search where not
// every place the bytes match does (a node link is one only outside code and escapes).
using MatchFilter =
    std::function<std::vector<std::size_t>(std::string_view text, const FindPattern& pattern)>;

// Counts the matches in a text handed over in pieces (a long file read bit by bit),
// keeping of each piece only what a match across its end needs, and remembers the
// line of the first match.
class PieceMatcher {
public:
    explicit PieceMatcher(const FindPattern& pattern) : m_pattern(pattern) {}
    // Matches counted by the filter, which is given the whole text: kept to its end.
    PieceMatcher(const FindPattern& pattern, const MatchFilter& filter)
        : m_pattern(pattern), m_filter(&filter)
    {}

    // The next piece; last with the final one, which may be empty.
    void Feed(std::string_view piece, bool last);
    std::size_t Matches() const { return m_matches; }
    const std::optional<MatchLine>& FirstLine() const { return m_firstLine; }

private:
    void Scan(std::string_view text, bool last);
    void Filter(std::string_view text);

    const FindPattern& m_pattern;
    const MatchFilter* m_filter = nullptr;
    std::string m_carry; // from a character boundary: the start of a match still possible
    std::size_t m_matches = 0;
    std::optional<MatchLine> m_firstLine;
};
