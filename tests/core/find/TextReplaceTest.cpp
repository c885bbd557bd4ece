// Replacing matches in code-page bytes: whole characters only, case as chosen, the
// replacement as given, and texts without a match left alone.
#include "find/TextReplace.h"

#include "core/TestNames.h"

#include <gtest/gtest.h>

namespace {

// GB18030: 中 D6D0, 文 CEC4; a double-byte character whose trail byte is 'a' (0x61);
// U+0080 as four bytes with the digit '0' inside; 啊啊 B0A1 B0A1, whose middle bytes
// A1 B0 are another character's.
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";
const std::string kTrailSmallA = "\xB0\x61";
const std::string kFourBytes = "\x81\x30\x81\x30";
const std::string kAhAh = "\xB0\xA1\xB0\xA1";

struct ReplaceCase {
    const char* intent;
    std::string needle;
    bool matchCase;
    std::string text;
    std::string replacement;
    std::size_t matches;
    std::string replaced; // empty: none
};

void PrintTo(const ReplaceCase& row, std::ostream* out)
{
    *out << row.intent;
}

class Replacing : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(Replacing, ReplacesWholeCharactersOnly)
{
    const ReplaceCase& row = GetParam();
    const std::optional<FindPattern> pattern = FindPattern::Make(row.needle, row.matchCase);
    ASSERT_TRUE(pattern);
    const ReplacedText replaced = ReplaceMatches(*pattern, row.text, row.replacement);
    EXPECT_EQ(replaced.matches, row.matches);
    EXPECT_EQ(replaced.text, row.replaced);
    EXPECT_EQ(replaced.matches, pattern->CountIn(row.text).matches);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Replacing,
    ::testing::Values(
        ReplaceCase{"nominal: every match, Chinese for Latin", "note", true, "a note, two notes",
                    kZhong + kWen, 2, "a " + kZhong + kWen + ", two " + kZhong + kWen + "s"},
        ReplaceCase{"nominal: case ignored, the replacement as given", "apple", false,
                    "Apple apple APPLE", "pear", 3, "pear pear pear"},
        ReplaceCase{"nominal: case matters", "apple", true, "Apple apple", "pear", 1, "Apple pear"},
        ReplaceCase{"edge: a trail byte is no letter", "a", true, kTrailSmallA + "a", "b", 1,
                    kTrailSmallA + "b"},
        ReplaceCase{"edge: no match across two characters", "\xA1\xB0", true, kAhAh, "x", 0, ""},
        ReplaceCase{"edge: a digit inside a four-byte character", "0", true,
                    kFourBytes + "0" + kFourBytes, "1", 1, kFourBytes + "1" + kFourBytes},
        ReplaceCase{"edge: the whole text, and by nothing", kZhong, true, kZhong + kZhong, "", 2,
                    ""},
        ReplaceCase{"edge: matches do not overlap", "aa", true, "aaa", "b", 1, "ba"},
        ReplaceCase{"edge: the replacement holds the needle", "a", true, "aXa", "aa", 2, "aaXaa"},
        ReplaceCase{"edge: line breaks stay as they are", "x", true, "x\r\nx\n", "yy", 2,
                    "yy\r\nyy\n"}),
    NameByIntent{});

TEST(TextReplace, OneMatchAtItsPlace)
{
    const std::optional<FindPattern> pattern = FindPattern::Make("ab", false);
    ASSERT_TRUE(pattern);
    const std::string text = kZhong + "AB ab";
    const std::size_t second = pattern->Next(text, pattern->Next(text) + 2);
    EXPECT_EQ(ReplaceMatchAt(*pattern, text, second, kWen), kZhong + "AB " + kWen);
}

} // namespace
