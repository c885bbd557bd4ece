// Merging a sync tool's conflict copy of the index: what reads as an index, the version
// the copy branched off, and the merge from it or without one.
#include "merge/ConflictCopyMerge.h"

#include "core/NodeListTesting.h"
#include "core/TempFolder.h"
#include "core/TestNames.h"
#include "history/History.h"
#include "index/IndexFile.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kMark = "\xB3\xE5\xCD\xBB"; // 冲突

struct LooksCase {
    const char* intent;
    std::string bytes;
    bool index;
};

class LooksLikeIndexTest : public testing::TestWithParam<LooksCase> {};

TEST_P(LooksLikeIndexTest, TellsAnIndexFromOtherFiles)
{
    EXPECT_EQ(LooksLikeIndex(GetParam().bytes), GetParam().index);
}

// A line needs two tabs and a position that is empty or starts with a slash; the last line end may
// be missing. The binary row gives its length, 6, because the string would otherwise stop at the
// zero byte.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LooksLikeIndexTest,
    testing::Values(LooksCase{"nominal index", "\tTop\tA.dat\r\n/Top\tChild\t\r\n", true},
                    LooksCase{"empty file", "", true},
                    LooksCase{"gb18030 names without a last line end",
                              "\t\xB1\xCA\xBC\xC7\t\r\n/\xB1\xCA\xBC\xC7\tx\t", true},
                    LooksCase{"robustness: plain text", "Dear diary,\r\ntoday\r\n", false},
                    LooksCase{"robustness: one tab", "\tTop\r\n", false},
                    LooksCase{"robustness: position no full path", "Top\tChild\t\r\n", false},
                    LooksCase{"robustness: binary", std::string("\tA\t\0\r\n", 6), false}),
    NameByIntent{});

// Index bytes as StoreIndex writes them, so equal nodes give equal bytes.
std::string Index(const std::vector<NodeFields>& nodes)
{
    DocumentState list;
    ListOf(list, nodes);
    return StoreIndex(list);
}

const NodeFields kTop{"", "Top", "AAAAAAAA.dat"};
const NodeFields kKept{"/Top", "Kept", "BBBBBBBB.dat"};
const NodeFields kGone{"/Top", "Gone", "CCCCCCCC.dat"};
const NodeFields kAddedHere{"/Top", "Here", "DDDDDDDD.dat"};
const NodeFields kAddedThere{"/Top", "There", "EEEEEEEE.dat"};

TEST(CommonVersion, IsTheVersionBothBranchedOffNotTheNewest)
{
    const std::string ours = Index({kTop, kKept, kGone, kAddedHere});
    const std::string copy = Index({kTop, kKept, kAddedThere});
    const std::vector<std::string> kept{ours, Index({kTop, kKept, kGone}), Index({kTop, kGone})};
    // The answer is a position in kept. Version 0 is ours itself and already has Here, which the
    // copy lacks; version 2 lacks Kept, which both sides have. That leaves version 1.
    EXPECT_EQ(CommonVersion(copy, ours, kept), 1u);
    // The other computer's save won the name, and the copy is what was saved here.
    EXPECT_EQ(CommonVersion(ours, copy, kept), 1u);
}

TEST(CommonVersion, NoneWhenNothingIsShared)
{
    // The one kept version has no node in common with either side. In the next check the sides are
    // equal, but there is no version to name.
    EXPECT_EQ(CommonVersion(Index({kTop}), Index({kTop, kGone}), {Index({kKept})}), std::nullopt);
    EXPECT_EQ(CommonVersion(Index({kTop}), Index({kTop}), {}), std::nullopt);
}

std::vector<NodeFields> Merged(const std::vector<NodeFields>& copy,
                               const std::vector<std::string>& kept,
                               const std::vector<NodeFields>& ours)
{
    DocumentState oursList;
    ListOf(oursList, ours);
    DocumentState merged;
    // The merge result is read back as an index, so the tests compare the nodes a later load would
    // see.
    LoadIndex(merged, MergeConflictCopy(Index(copy), kept, oursList, kMark).index);
    return Fields(merged);
}

TEST(MergeConflictCopy, FromTheCommonVersionKeepsBothSidesAdditionsAndTheCopysRemoval)
{
    const std::vector<NodeFields> here{kTop, kKept, kGone, kAddedHere};
    const std::vector<NodeFields> there{kTop, kKept, kAddedThere};
    const std::vector<std::string> kept{Index(here), Index({kTop, kKept, kGone})};
    // Gone is in the common version and missing from the copy, so it counts as removed there. Here
    // and There are not in that version, so both are additions, ours first. With the sides swapped
    // below, only the order of the additions changes.
    EXPECT_EQ(Merged(there, kept, here),
              (std::vector<NodeFields>{kTop, kKept, kAddedHere, kAddedThere}));
    EXPECT_EQ(Merged(here, kept, there),
              (std::vector<NodeFields>{kTop, kKept, kAddedThere, kAddedHere}));
}

TEST(MergeConflictCopy, WithoutAVersionAddsWhatOnlyTheCopyHas)
{
    const NodeFields renamedThere{"/Top", "Kept again", "BBBBBBBB.dat"};
    // With no version to compare to, a node missing from the copy cannot be told from one added
    // here, so Gone and Here both stay. The renamed node is added beside Kept although both name
    // the same file.
    EXPECT_EQ(Merged({kTop, renamedThere, kAddedThere}, {}, {kTop, kKept, kGone, kAddedHere}),
              (std::vector<NodeFields>{kTop, kKept, kGone, kAddedHere, renamedThere, kAddedThere}));
}

TEST(KeptVersions, NewestFirstUpToTheLimitAndNoneWithoutAHistory)
{
    TempFolder folder;
    const std::filesystem::path index = folder / "notes.nid";
    // Declared after the folder, so the history is destroyed before the folder it lies in.
    History history(folder / "history.sqlite");
    EXPECT_TRUE(KeptVersions(history, index, 5).empty());
    const HistoryTime start = HistoryNow();
    // Times a second apart give the versions a definite order; with a limit of 2 the oldest, v0,
    // is the one left out.
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(history.Keep(index, "v" + std::to_string(i), start + std::chrono::seconds(i)));
    EXPECT_EQ(KeptVersions(history, index, 2), (std::vector<std::string>{"v2", "v1"}));
}

} // namespace
