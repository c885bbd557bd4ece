#include "links/LinkRewrite.h"

#include "links/LinkingNotes.h"

#include <gtest/gtest.h>

namespace {

struct RewriteCase {
    const char* intent;
    std::string note;
    std::string expected;
    std::size_t links;
};

class LinkRewriteTable : public testing::TestWithParam<RewriteCase> {};

// /a/b becomes /x/"甲".
TEST_P(LinkRewriteTable, RewritesThoseLinksAndNothingElse)
{
    const RewrittenNote rewritten = RewriteLinks(GetParam().note, "/a/b", "/x/\xBC\xD7");
    EXPECT_EQ(rewritten.bytes, GetParam().expected) << GetParam().intent;
    EXPECT_EQ(rewritten.links, GetParam().links) << GetParam().intent;
    EXPECT_EQ(CountLinksTo(GetParam().note, "/a/b"), GetParam().links) << GetParam().intent;
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, LinkRewriteTable,
    testing::Values(
        RewriteCase{"nominal: the node", "see [[/a/b]].\r\n", "see [[/x/\xBC\xD7]].\r\n", 1},
        RewriteCase{"nominal: a node below", "[[/a/b/c]] [[/a/b]]",
                    "[[/x/\xBC\xD7/c]] [[/x/\xBC\xD7]]", 2},
        RewriteCase{"edge: a sibling whose name starts the same", "[[/a/bc]]", "[[/a/bc]]", 0},
        RewriteCase{"edge: the parent", "[[/a]]", "[[/a]]", 0},
        RewriteCase{"edge: in code", "`[[/a/b]]`\r\n```\r\n[[/a/b]]\r\n```",
                    "`[[/a/b]]`\r\n```\r\n[[/a/b]]\r\n```", 0},
        RewriteCase{"edge: the text alone, no link", "/a/b [[a/b]]", "/a/b [[a/b]]", 0},
        RewriteCase{"robustness: bytes of no character elsewhere stay", "\xFF\x81 [[/a/b]] \x80\r",
                    "\xFF\x81 [[/x/\xBC\xD7]] \x80\r", 1}));

// What links here: the search's matches are the links alone, however the note is read.
TEST(NodeLinkMatches, OnlyWholeLinksOutsideCodeAndEscapesCount)
{
    const FindPattern pattern = *FindPattern::Make("[[/a]]", true);
    EXPECT_EQ(NodeLinkMatches("[[/a]] `[[/a]]` \\[[/a]] [[/a/b]] [[/A]]\n x [[/a]]", pattern),
              (std::vector<std::size_t>{0, 43}));
    const MatchFilter filter = NodeLinkMatches;
    PieceMatcher matcher(pattern, filter);
    matcher.Feed("```\n[[/a]]\n```\nsee [[/", false);
    matcher.Feed("a]] here", true);
    EXPECT_EQ(matcher.Matches(), 1u);
    ASSERT_TRUE(matcher.FirstLine());
    EXPECT_EQ(matcher.FirstLine()->before, "see ");
    EXPECT_EQ(matcher.FirstLine()->after, " here");
}

} // namespace
