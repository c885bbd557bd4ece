// A note merged with its conflict copy: nothing of either is lost, the copy's own lines
// are marked where they stand.
#include "text/CopyTextMerge.h"

#include "core/TestNames.h"

#include <gtest/gtest.h>

namespace {

struct MergeCase {
    const char* intent;
    std::string current;
    std::string copy;
    std::string merged;
};

class CopyTextMergeTest : public testing::TestWithParam<MergeCase> {};

// The two markers are arguments; the merge puts each on a line of its own around a run of lines
// that only the copy has.
TEST_P(CopyTextMergeTest, KeepsEveryLineOfBoth)
{
    EXPECT_EQ(MergeCopyText(GetParam().current, GetParam().copy, "<<", ">>"), GetParam().merged);
}

// Where both sides changed a line, the current one comes first and the copy's follows between
// markers. In the row without a last line end, "b" and "b" with CRLF count as the same line; b
// gains a CRLF so that the opening marker starts a new line, and the closing marker ends the text
// without one, as both inputs do.
INSTANTIATE_TEST_SUITE_P(
    Texts, CopyTextMergeTest,
    testing::Values(MergeCase{"same texts", "a\r\nb\r\n", "a\r\nb\r\n", "a\r\nb\r\n"},
                    MergeCase{"line added in the copy", "a\r\nc\r\n", "a\r\nb\r\nc\r\n",
                              "a\r\n<<\r\nb\r\n>>\r\nc\r\n"},
                    MergeCase{"line changed on both sides", "a\r\nmine\r\nc\r\n",
                              "a\r\ntheirs\r\nc\r\n", "a\r\nmine\r\n<<\r\ntheirs\r\n>>\r\nc\r\n"},
                    MergeCase{"line only here stays unmarked", "a\r\nb\r\nc\r\n", "a\r\nc\r\n",
                              "a\r\nb\r\nc\r\n"},
                    MergeCase{"copy adds at the end of a text without a last line end", "a\r\nb",
                              "a\r\nb\r\nc", "a\r\nb\r\n<<\r\nc\r\n>>"},
                    MergeCase{"empty current", "", "x\r\n", "<<\r\nx\r\n>>\r\n"},
                    MergeCase{"gb18030 lines", "\xB1\xCA\xBC\xC7\r\n", "\xB2\xE2\xCA\xD4\r\n",
                              "\xB1\xCA\xBC\xC7\r\n<<\r\n\xB2\xE2\xCA\xD4\r\n>>\r\n"}),
    NameByIntent{});

} // namespace
