/*
 * Checks how links in a note follow nodes whose full paths changed. Each table row's note goes
 * with a FullPathMap through RewriteLinks, which gives new bytes and a count, and through
 * CountLinksTo, which must reach the same count from the untouched note. The first table's map
 * holds one change, the second's several at once. The remaining tests take the start shared by a
 * map's old paths, and NodeLinkMatches as the filter that lets a text search count whole links
 * alone.
 */
#include "links/LinkRewrite.h"

#include "links/LinkingNotes.h"

#include <gtest/gtest.h>

namespace {

struct RewriteCase {
    const char* intent;
    std::string note;
    std::string expected;
    // Links whose text changes, not links looked at: a row with 0 expects its note back byte for
    // byte.
    std::size_t links;
};

// The rewrite and the count agree with the case.
void ExpectRewrite(const RewriteCase& row, const FullPathMap& map)
{
    const RewrittenNote rewritten = RewriteLinks(row.note, map);
    EXPECT_EQ(rewritten.bytes, row.expected) << row.intent;
    EXPECT_EQ(rewritten.links, row.links) << row.intent;
    EXPECT_EQ(CountLinksTo(row.note, map), row.links) << row.intent;
}

class LinkRewriteTable : public testing::TestWithParam<RewriteCase> {};

// /a/b becomes /x/"甲".
TEST_P(LinkRewriteTable, RewritesThoseLinksAndNothingElse)
{
    ExpectRewrite(GetParam(), FullPathMap("/a/b", "/x/\xBC\xD7"));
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

class ManyPathsTable : public testing::TestWithParam<RewriteCase> {};

// A restore's changes at once: "甲" and "乙" swapped names, /r was renamed /s while its
// child c was moved to the top, and d stayed in its place under a new /r.
TEST_P(ManyPathsTable, EachLinkFollowsItsDeepestNodeOnce)
{
    // The entry from /r/d to itself matters: the deepest entry at or above a link decides, so
    // without it [[/r/d/h]] would follow /r and become [[/s/d/h]].
    const FullPathMap restored({{"/\xBC\xD7", "/\xD2\xD2"},
                                {"/\xD2\xD2", "/\xBC\xD7"},
                                {"/r", "/s"},
                                {"/r/c", "/c"},
                                {"/r/d", "/r/d"}});
    ExpectRewrite(GetParam(), restored);
}

// Paths are looked up by their old text, once; a second lookup would send a swapped name straight
// back. In the last row /r/cc is not below /r/c, so /r decides and gives /s/cc.
INSTANTIATE_TEST_SUITE_P(
    Restores, ManyPathsTable,
    testing::Values(RewriteCase{"nominal: swapped names each go to the other, once",
                                "[[/\xBC\xD7]] [[/\xD2\xD2/k]] [[/\xD2\xD2]]",
                                "[[/\xD2\xD2]] [[/\xBC\xD7/k]] [[/\xBC\xD7]]", 3},
                    RewriteCase{"nominal: below a renamed parent, and a child moved out of it",
                                "[[/r/e/f]] [[/r]] [[/r/c/g]]", "[[/s/e/f]] [[/s]] [[/c/g]]", 3},
                    RewriteCase{"edge: a node kept in its place under a parent that left",
                                "[[/r/d]] [[/r/d/h]]", "[[/r/d]] [[/r/d/h]]", 0},
                    RewriteCase{"edge: a name that starts the same is another node",
                                "[[/rc]] [[/r/cc]]", "[[/rc]] [[/s/cc]]", 1}));

TEST(FullPathMap, TheLinksToFollowStartWithWholeCharacters)
{
    using Changes = std::vector<FullPathChange>;
    EXPECT_EQ(FullPathMap("/a/b", "/c").CommonStart(), "/a/b");
    EXPECT_EQ(FullPathMap(Changes{{"/a/b", "/c"}, {"/a/b/d", "/e"}}).CommonStart(), "/a/b");
    // "甲" and "乙" share no byte; "甲" and BC C9 share their first.
    EXPECT_EQ(FullPathMap(Changes{{"/q/\xBC\xD7", "/c"}, {"/q/\xBC\xC9", "/e"}}).CommonStart(),
              "/q/");
    EXPECT_EQ(FullPathMap(Changes{{"/\xBC\xD7", "/c"}, {"/\xD2\xD2", "/e"}}).CommonStart(), "/");
}

// What links here: the search's matches are the links alone, however the note is read.
TEST(NodeLinkMatches, OnlyWholeLinksOutsideCodeAndEscapesCount)
{
    const FindPattern pattern = *FindPattern::Make("[[/a]]", true);
    // The links at 0 and 43 count. Those at 8 and 17 are in a code span and behind a backslash, 24
    // is a longer path and 33 differs in case.
    EXPECT_EQ(NodeLinkMatches("[[/a]] `[[/a]]` \\[[/a]] [[/a/b]] [[/A]]\n x [[/a]]", pattern),
              (std::vector<std::size_t>{0, 43}));
    const MatchFilter filter = NodeLinkMatches;
    PieceMatcher matcher(pattern, filter);
    // The piece ends inside the link, so the match and the "see " before it have to survive into
    // the next Feed, whose true marks the last piece.
    matcher.Feed("```\n[[/a]]\n```\nsee [[/", false);
    matcher.Feed("a]] here", true);
    EXPECT_EQ(matcher.Matches(), 1u);
    ASSERT_TRUE(matcher.FirstLine());
    EXPECT_EQ(matcher.FirstLine()->before, "see ");
    EXPECT_EQ(matcher.FirstLine()->after, " here");
}

} // namespace
