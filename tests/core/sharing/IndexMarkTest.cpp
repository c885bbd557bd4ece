// The mark beside an open index: what goes in comes out, garbage is no mark, and a mark
// is removed only by the window that made it.
#include "sharing/IndexMark.h"

#include "core/TempFolder.h"
#include "files/FileIo.h"

#include <gtest/gtest.h>

namespace {

IndexMark SomeMark()
{
    return IndexMark{"me", ThisProgram(), "window 1", 1'790'000'000, "/run/user/0/plumaro-1"};
}

TEST(IndexMark, LiesBesideTheIndexAndGivesBackEveryField)
{
    EXPECT_EQ(MarkFileOf("/home/me/notes.nid"), "/home/me/.notes.nid.plumaro-open");
    EXPECT_EQ(DecodeMark(EncodeMark(SomeMark())), SomeMark());
}

TEST(IndexMark, GarbageIsNoMark)
{
    const std::string whole = EncodeMark(SomeMark());
    const std::string cases[] = {
        "",
        "garbage\n",
        "plumaro-open 2\n" + whole.substr(15),
        whole.substr(0, whole.size() - 1),   // cut inside its last line
        whole.substr(0, whole.find("pid=")), // fields missing
        [&whole] {
            std::string s = whole;
            s.replace(s.find("pid=") + 4, 1, "x");
            return s;
        }(),
    };
    for (const std::string& bytes : cases)
        EXPECT_FALSE(DecodeMark(bytes)) << bytes;
}

TEST(IndexMark, IsRemovedOnlyByTheWindowThatMadeIt)
{
    TempFolder temp;
    const auto index = temp / "notes.nid";
    EXPECT_FALSE(ReadMark(index));
    WriteMark(index, SomeMark());
    EXPECT_EQ(ReadMark(index), SomeMark());

    IndexMark later = SomeMark();
    later.window = "window 2"; // took it over meanwhile
    WriteMark(index, later);
    RemoveMark(index, SomeMark());
    EXPECT_EQ(ReadMark(index), later);
    RemoveMark(index, later);
    EXPECT_FALSE(PathExists(MarkFileOf(index)));
}

} // namespace
