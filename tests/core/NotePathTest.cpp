// Note paths judged by their text: which leave the home folder; and the free names an
// import takes in one go.
#include "NoteStorage.h"
#include "TempFolder.h"
#include "TestNames.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Two questions about note names are put here: whether a home prefix and a file name, joined,
// climb out of the home folder, and which file names are free to take. The first runs once for
// each row of a table and compares text alone. The second runs NoteStorage against a real folder
// and a list of one node.
struct LeaveCase {
    const char* intent;
    std::string prefix;
    std::string file;
    bool leaves;
};

class LeavesHome : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavesHome, JudgedByTheText)
{
    EXPECT_EQ(NotePathLeavesHome(GetParam().prefix, GetParam().file), GetParam().leaves);
}

// The prefix and the name are judged as joined: "/home/me/notes" with "../x" gives
// "/home/me/notes../x", where "notes.." is an ordinary folder name. Steps down offset steps up, so
// "NoteDAT/../../x" ends one level above the prefix and leaves.
INSTANTIATE_TEST_SUITE_P(
    Core, LeavesHome,
    ::testing::Values(
        LeaveCase{"a note below the home folder", "/home/me/notes/", "NoteDAT/A.dat", false},
        LeaveCase{"an empty prefix is the current folder", "", "NoteDAT/A.dat", false},
        LeaveCase{"climbing out", "/home/me/notes/", "../x.dat", true},
        LeaveCase{"climbing out further down", "/n/", "NoteDAT/../../x", true},
        LeaveCase{"climbing back in stays inside", "/n/", "NoteDAT/../NoteDAT/A.dat", false},
        LeaveCase{"dots and empty parts are no steps", "/n/", "./NoteDAT//./../A.dat", false},
        LeaveCase{"a dot of three is a name", "/n/", ".../A.dat", false},
        LeaveCase{"absolute with an empty prefix", "", "/etc/passwd", true},
        LeaveCase{"glued to a prefix of no folder", "notes-", "/etc/passwd", false},
        LeaveCase{"a slash after a folder prefix stays inside", "/n/", "/etc/passwd", false},
        LeaveCase{"a prefix without its slash glues to the name", "/home/me/notes", "../x", false},
        LeaveCase{"a relative folder prefix", "notes/", "../../x", true},
        LeaveCase{"Chinese names", "/\xd6\xd0/", "\xce\xc4/../A.dat", false}),
    NameByIntent());

TEST(FreeNames, SeveralFromOneListingInCounterOrder)
{
    TempFolder folder;
    fs::create_directory(folder / "NoteDAT");
    std::ofstream(folder / "NoteDAT/AAAAAAAB.dat") << "taken";
    DocumentState doc;
    doc.m_strHome = folder.path().string() + "/";
    auto* node = new CTreeNode;
    // This name is held by the list alone, with no file on disk, while the one ending in B is on
    // disk alone. Both must be passed over, so asking for three gives A, C and E.
    node->m_strFile = "NoteDAT/AAAAAAAD.dat";
    doc.m_pHead = node;
    const NoteStorage storage(doc, [](std::string_view path) { return fs::path(path); });
    EXPECT_EQ(storage.FindFreeFileNames(3),
              (std::vector<std::string>{"NoteDAT/AAAAAAAA.dat", "NoteDAT/AAAAAAAC.dat",
                                        "NoteDAT/AAAAAAAE.dat"}));
    EXPECT_EQ(storage.FindFreeFileNames(0), std::vector<std::string>{});
}

} // namespace
