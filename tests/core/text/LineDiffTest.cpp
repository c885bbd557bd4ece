// The lines one text keeps, drops and adds of another, each case written as the marked
// lines a reader would see ("=" kept, "-" dropped, "+" added); and the list comparison
// the tree's versions are told by, with the full paths a restore changes.
#include "text/LineDiff.h"

#include "core/NodeListTesting.h"
#include "core/TestNames.h"
#include "merge/ListComparison.h"

#include <gtest/gtest.h>

namespace {

// Each line carries its own line end, so nothing is put between them: a last line without one runs
// straight into the next mark, as in "-b+b".
std::string Marked(const std::vector<DiffLine>& lines)
{
    std::string marked;
    for (const DiffLine& line : lines) {
        marked += line.change == LineChange::Same      ? '='
                  : line.change == LineChange::Removed ? '-'
                                                       : '+';
        marked += line.line;
    }
    return marked;
}

struct DiffCase {
    const char* intent;
    std::string before;
    std::string after;
    std::string marked;
};

void PrintTo(const DiffCase& row, std::ostream* out)
{
    *out << row.intent;
}

// The plain TEST cases named Diff further down do not use this fixture. TEST derives from
// testing::Test, and the table is registered under the suite name Table/Diff, so the two do not
// clash.
class Diff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(Diff, MarksTheShortestEdit)
{
    EXPECT_EQ(Marked(DiffLines(GetParam().before, GetParam().after)), GetParam().marked);
}

// The fewest dropped and added lines decide what is kept. For the moved line, keeping b and c
// costs two edits, while keeping a would cost four. Line ends are part of a line, so the same word
// with CRLF and with LF is a drop and an add.
INSTANTIATE_TEST_SUITE_P(
    Table, Diff,
    ::testing::Values(
        DiffCase{"both empty", "", "", ""},
        DiffCase{"equal", "a\r\nb\r\n", "a\r\nb\r\n", "=a\r\n=b\r\n"},
        DiffCase{"all new", "", "a\nb", "+a\n+b"}, DiffCase{"all gone", "a\nb\n", "", "-a\n-b\n"},
        DiffCase{"a line inserted in the middle", "a\nb\nc\n", "a\nb\nx\nc\n", "=a\n=b\n+x\n=c\n"},
        DiffCase{"a paragraph deleted", "a\nb\nc\nd\n", "a\nd\n", "=a\n-b\n-c\n=d\n"},
        DiffCase{"a line changed: dropped before added", "a\nb\nc\n", "a\nB\nc\n",
                 "=a\n-b\n+B\n=c\n"},
        DiffCase{"changes far apart stay apart", "a\nb\nc\nd\ne\n", "x\nb\nc\nd\ny\n",
                 "-a\n+x\n=b\n=c\n=d\n-e\n+y\n"},
        DiffCase{"repeated lines matched in order", "a\na\nb\n", "a\nb\na\n", "=a\n-a\n=b\n+a\n"},
        DiffCase{"line ends count", "a\r\nb\r\n", "a\nb\r\n", "-a\r\n+a\n=b\r\n"},
        DiffCase{"a last line without its line end", "a\nb", "a\nb\n", "=a\n-b+b\n"},
        DiffCase{"moved line", "a\nb\nc\n", "b\nc\na\n", "-a\n=b\n=c\n+a\n"},
        DiffCase{"code-page bytes compared as bytes", "\xD6\xD0\r\n\xCE\xC4\r\n",
                 "\xD6\xD0\r\n\xD7\xD6\r\n", "=\xD6\xD0\r\n-\xCE\xC4\r\n+\xD7\xD6\r\n"}),
    NameByIntent());

TEST(Diff, BeyondTheEditLimitTheMiddleIsDroppedAndAddedWhole)
{
    // The common first and last lines, s and e, are kept in either case. Between them two lines go
    // and two come, four edits in all, so limit 3 is exceeded and limit 4 is just enough. The
    // results agree because the middles share no line.
    EXPECT_EQ(Marked(DiffLines("s\na\nb\ne\n", "s\nx\ny\ne\n", 3)), "=s\n-a\n-b\n+x\n+y\n=e\n");
    EXPECT_EQ(Marked(DiffLines("s\na\nb\ne\n", "s\nx\ny\ne\n", 4)), "=s\n-a\n-b\n+x\n+y\n=e\n");
}

TEST(Diff, LargeTextsWithFewChangesAreQuick)
{
    std::string before;
    for (int i = 0; i < 200000; ++i)
        before += "line " + std::to_string(i) + "\r\n";
    std::string after = before;
    // The search text is 11 bytes long with its CRLF, so the replacement takes out exactly one
    // whole line.
    after.replace(after.find("line 1000\r\n"), 11, "changed\r\n");
    after += "end\r\n";
    const std::vector<DiffLine> lines = DiffLines(before, after);
    ASSERT_EQ(lines.size(), 200002u);
    EXPECT_EQ(lines[1000].change, LineChange::Removed);
    EXPECT_EQ(lines[1001].line, "changed\r\n");
    EXPECT_EQ(lines.back().change, LineChange::Added);
}

TEST(Diff, FirstDifferenceAndLineEnds)
{
    EXPECT_FALSE(FirstDifference("a\nb\n", "a\nb\n"));
    // Here b is dropped and d added; b comes first in the text, so it is the one reported.
    const std::optional<DiffLine> first = FirstDifference("a\nb\nc\n", "a\nc\nd\n");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->change, LineChange::Removed);
    EXPECT_EQ(WithoutLineEnd(first->line), "b");
    EXPECT_EQ(WithoutLineEnd("x\r\n"), "x");
    // A CR counts as part of a line end only when an LF follows it.
    EXPECT_EQ(WithoutLineEnd("x\r"), "x\r");
    // Every piece keeps its line end, an empty line is a piece of its own, and so is the
    // unfinished last line.
    EXPECT_EQ(SplitLines("a\r\n\nb"), (std::vector<std::string_view>{"a\r\n", "\n", "b"}));
}

TEST(ListComparison, CountsWhatRestoringWouldAddRemoveAndRename)
{
    DocumentState now;
    ListOf(now, {{"", "Root", "1.txt"},
                 {"/Root", "Kept", "2.txt"},
                 {"/Root", "Old name", "3.txt"},
                 {"/Root", "Added since", "4.txt"}});
    DocumentState version;
    ListOf(version, {{"", "Root", "1.txt"},
                     {"/Root", "Kept", "2.txt"},
                     {"/Root", "New name", "3.txt"},
                     {"/Root", "Deleted since", "5.txt"},
                     {"/Root/Deleted since", "Its child", "6.txt"}});
    // The first argument is the list to restore, the second the present one. Nodes are matched by
    // their note file, so 3.txt under a new name is one rename, not an add and a remove. 5.txt and
    // 6.txt would be added, 4.txt removed, and the five nodes are those of the version.
    const ListDifference difference = CompareLists(version, now);
    EXPECT_EQ(difference.nodes, 5u);
    EXPECT_EQ(difference.added, 2u);
    EXPECT_EQ(difference.removed, 1u);
    EXPECT_EQ(difference.renamed, 1u);
}

TEST(ListComparison, TellsWhereRestoringPutsTheNodesForTheLinksToFollow)
{
    DocumentState now;
    ListOf(now, {{"", "甲", "1.txt"},
                 {"/甲", "乙", "2.txt"},
                 {"/甲/乙", "丙", "3.txt"},
                 {"/甲", "丁", "4.txt"},
                 {"", "P", "5.txt"},
                 {"", "Q", "6.txt"},
                 {"", "Same", "7.txt"}});
    DocumentState version;
    // 甲 renamed with its subtree, 丁 renamed too below it; P and Q swapped names.
    ListOf(version, {{"", "根", "1.txt"},
                     {"/根", "乙", "2.txt"},
                     {"/根/乙", "丙", "3.txt"},
                     {"/根", "戊", "4.txt"},
                     {"", "Q", "5.txt"},
                     {"", "P", "6.txt"},
                     {"", "Same", "7.txt"}});
    // Each pair goes from the path now to the path in the version. 乙 and 丙 are left out because
    // the change of /甲 to /根 already carries them along, while 丁 also changed its own name. P and
    // Q must be followed as one step: applied in turn, a link to /P would go to /Q and straight
    // back.
    EXPECT_EQ(ChangedFullPaths(version, now),
              (std::vector<FullPathChange>{
                  {"/甲", "/根"}, {"/甲/丁", "/根/戊"}, {"/P", "/Q"}, {"/Q", "/P"}}));
}

TEST(ListComparison, ANodeThatChangesParentIsTold)
{
    DocumentState now;
    ListOf(now, {{"", "A", "1.txt"}, {"/A", "x", "2.txt"}, {"/A", "y", "3.txt"}});
    DocumentState version;
    // A was renamed B; another A holds x, which keeps its full path; y went to the top.
    ListOf(version,
           {{"", "B", "1.txt"}, {"", "A", "4.txt"}, {"/A", "x", "2.txt"}, {"", "y", "3.txt"}});
    // The pair for x has equal paths, yet it is needed: without it the change of /A to /B would
    // carry links to /A/x over to /B/x. The new A, 4.txt, has no path in the present list and so
    // gives no pair.
    EXPECT_EQ(ChangedFullPaths(version, now),
              (std::vector<FullPathChange>{{"/A", "/B"}, {"/A/x", "/A/x"}, {"/A/y", "/y"}}));
}

} // namespace
