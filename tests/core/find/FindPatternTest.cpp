// Matching find text in code-page bytes: only where characters start, Latin letters
// folded when case does not matter, the same count whether a text comes whole or in
// pieces, and the line shown around a match.
#include "find/FindPattern.h"

#include "core/TestNames.h"
#include "text/CodePageText.h"

#include <gtest/gtest.h>

namespace {

// A needle is made into a FindPattern and counted in texts whose bytes mix one-, two- and
// four-byte characters, where a plain byte search would find letters and digits inside other
// characters. The count over a whole text then serves as the reference for PieceMatcher, which is
// fed the same text in small pieces. The last tests take a match position and check the line cut
// out around it.
constexpr std::size_t npos = FindPattern::npos;

// GB18030: 中 D6D0, 文 CEC4, a double-byte character whose trail byte is 'A' (0x41) and
// one whose trail byte is 'a' (0x61); U+0080 as four bytes with the digit '0' inside.
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";
const std::string kTrailA = "\xB0\x41";
const std::string kTrailSmallA = "\xB0\x61";
const std::string kFourBytes = "\x81\x30\x81\x30";

struct MatchCase {
    const char* intent;
    std::string needle;
    bool matchCase;
    std::string text;
    std::size_t matches;
    // A byte offset into text, not a character count; npos when there is no match.
    std::size_t first;
};

// GoogleTest finds this by argument-dependent lookup and names a failing row by its intent, where
// it would otherwise dump the struct as raw bytes.
void PrintTo(const MatchCase& row, std::ostream* out)
{
    *out << row.intent;
}

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, CountsMatchesAtCharacterBoundaries)
{
    const MatchCase& row = GetParam();
    const std::optional<FindPattern> pattern = FindPattern::Make(row.needle, row.matchCase);
    ASSERT_TRUE(pattern);
    const FindPattern::Count count = pattern->CountIn(row.text);
    EXPECT_EQ(count.matches, row.matches);
    EXPECT_EQ(count.first, row.first);
}

// Offsets follow from reading characters from the start: B0 D6 D0 A1 is the pair B0D6 then D0A1,
// so the D6D0 in the middle is no match. In the long run 4000 bytes of B0 make 2000 whole
// characters, which leaves the A at 4000 standing alone, while the 41 after the next B0 is a trail
// byte. In "aaaaa" matches are taken at 0 and 2, and the single letter left is too short for a
// third.
INSTANTIATE_TEST_SUITE_P(
    Table, Matching,
    ::testing::Values(
        MatchCase{"nominal word twice", "find", true, "we find it, find!", 2, 3},
        MatchCase{"nominal Chinese word", kZhong + kWen, true, "ab" + kZhong + kWen + "c", 1, 2},
        MatchCase{"nominal no match", "find", true, "nothing here", 0, npos},
        MatchCase{"case ignored folds both ways", "FiNd", false, "Find find FIND", 3, 0},
        MatchCase{"case matters", "FIND", true, "Find find FIND", 1, 10},
        MatchCase{"case ignored keeps digits and signs exact", "a1-", false, "A1- a1_ A2-", 1, 0},
        MatchCase{"code page trail byte is not the letter A", "A", true, kTrailA + "A", 1, 2},
        MatchCase{"code page trail byte is not a folded letter", "A", false,
                  kTrailSmallA + kTrailA + "a", 1, 4},
        MatchCase{"code page letter trail byte in the needle stays exact", kTrailA, false,
                  kTrailSmallA + kTrailA, 1, 2},
        MatchCase{"code page character across two characters", kZhong, true, "\xB0\xD6\xD0\xA1", 0,
                  npos},
        MatchCase{"code page digit inside a four-byte character", "0", true, kFourBytes + "0", 1,
                  4},
        MatchCase{"code page long run of double-byte characters", "A", true,
                  std::string(4000, '\xB0') + "A" + kTrailA, 1, 4000},
        MatchCase{"code page byte of no character stands alone", "A", true, "\x81 A", 1, 2},
        MatchCase{"edge overlapping matches count once per place", "aa", true, "aaaaa", 2, 0},
        MatchCase{"edge match at the very end", "end", true, "the end", 1, 4},
        MatchCase{"edge NUL bytes are part of the text", "b", true, std::string("a\0b", 3), 1, 2},
        MatchCase{"edge text shorter than the needle", "long", false, "lo", 0, npos}),
    NameByIntent());

TEST(FindPatternMake, RefusesNothingAndCharactersCutShort)
{
    EXPECT_FALSE(FindPattern::Make("", false));
    // D6 is a lead byte without its trail byte, and 81 30 is half of a four-byte character; the
    // whole one is accepted below.
    EXPECT_FALSE(FindPattern::Make("\xD6", true));
    EXPECT_FALSE(FindPattern::Make("\x81\x30", true));
    EXPECT_TRUE(FindPattern::Make(kFourBytes, true));
}

// Whatever the pieces, the count and the first line are those of the whole text.
TEST(PieceMatcher, CountsAsTheWholeTextWhereverItIsCut)
{
    // For "ab" this text holds three matches with case ignored, "Ab", "AB" and "ab", and one when
    // case matters. The 61 of the later B0 61 is a trail byte, so the b after it completes no
    // match.
    const std::string text = "x " + kZhong + kWen + kTrailA + "Ab\r\n" + kFourBytes + "AB" + kWen +
                             "ab" + kTrailSmallA + "b end " + kZhong + "a";
    for (const bool matchCase : {false, true}) {
        for (const std::string& needle :
             {std::string("ab"), kWen + "a", std::string("A"), kZhong}) {
            const FindPattern pattern = *FindPattern::Make(needle, matchCase);
            const FindPattern::Count whole = pattern.CountIn(text);
            // Pieces of one byte split every longer character and every needle of more than one
            // byte; the larger sizes move the cuts to other places, the line break included.
            for (std::size_t piece = 1; piece <= 7; ++piece) {
                PieceMatcher matcher(pattern);
                for (std::size_t at = 0; at < text.size(); at += piece)
                    matcher.Feed(std::string_view(text).substr(at, piece), false);
                // The empty last piece carries just the end flag, so bytes the matcher may still
                // hold back from the earlier pieces get decided.
                matcher.Feed({}, true);
                EXPECT_EQ(matcher.Matches(), whole.matches) << needle << " in pieces of " << piece;
                ASSERT_EQ(matcher.FirstLine().has_value(), whole.matches > 0);
            }
        }
    }
}

TEST(LineAround, GivesTheLineOfTheMatch)
{
    const std::string text = "first\r\nsecond word here\r\nthird";
    const MatchLine line = LineAround(text, text.find("word"), 4);
    EXPECT_EQ(line.before, "second ");
    EXPECT_EQ(line.match, "word");
    EXPECT_EQ(line.after, " here");
    EXPECT_FALSE(line.cutBefore);
    EXPECT_FALSE(line.cutAfter);
}

TEST(LineAround, CutsALongLineBetweenCharacters)
{
    std::string chinese;
    // Mixing two- and four-byte characters makes 268 bytes on each side of the word, well over the
    // limits tested below, with character starts at uneven distances.
    for (int i = 0; i < 100; ++i)
        chinese += (i % 3 == 0) ? kFourBytes : kZhong;
    const std::string text = "x" + chinese + "word" + chinese + "\ny";
    const std::size_t at = text.find("word");
    const MatchLine line = LineAround(text, at, 4);
    EXPECT_TRUE(line.cutBefore);
    EXPECT_TRUE(line.cutAfter);
    EXPECT_LE(line.before.size(), 40u);
    // A cut that would fall inside a character has to move to its edge, which costs at most 3
    // bytes when the longest character has 4: hence 36 to 40 before the match and 76 to 80 after
    // it.
    EXPECT_GE(line.before.size(), 36u);
    EXPECT_LE(line.after.size(), 80u);
    EXPECT_GE(line.after.size(), 76u);
    // Both cuts fall between characters of the text.
    EXPECT_EQ(CharacterBoundaryWithin(line.after, line.after.size()), line.after.size());
    // The start of the shown part is checked in the full text, because a piece that begins in
    // mid-character could still look well formed on its own.
    const std::size_t start = at - line.before.size();
    EXPECT_EQ(CharacterBoundaryWithin(text, start), start);
}

} // namespace
