// The names of the sync tools' conflict copies, and names that only look like them.
#include "sharing/ConflictCopyName.h"

#include "core/TestNames.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// "笔记" and "测试" in GB18030, and a four-byte character whose bytes are digits and
// capitals at their odd places.
const std::string kNotes = "\xB1\xCA\xBC\xC7";
const std::string kTest = "\xB2\xE2\xCA\xD4";
// The last byte, 0x30, is also an ASCII '0'. In the "nextcloud chinese" row this character stands
// right before the space and the bracket, so a matcher that took its bytes for digits would cut
// the name inside a character.
const std::string kFourBytes = "\x81\x30\x81\x30";

// GoogleTest needs the generated names of a suite to be unique, and NameByIntent supplies them
// here, so a new row wants an intent of its own.
struct NameCase {
    const char* intent;
    std::string name;
    // nullopt says the name is no conflict copy. The optionals are compared whole, so an empty
    // string in its place fails too.
    std::optional<std::string> original;
};

class ConflictCopyNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ConflictCopyNameTest, FindsTheOriginal)
{
    EXPECT_EQ(ConflictCopyOriginal(GetParam().name), GetParam().original);
}

// The rows before "plain index" are copies; the rest must be refused. Only the last mark comes
// off: the copy of a copy keeps its 20240101 mark. A Syncthing mark needs an eight-digit date
// (2024013 has seven), a device in capitals and digits, and at most one extension after it. A
// bracket needs the words standing on their own, a whole date, and nothing but the extension
// behind it. Both forms need a name in front.
INSTANTIATE_TEST_SUITE_P(
    Names, ConflictCopyNameTest,
    testing::Values(
        NameCase{"syncthing index", "notes.sync-conflict-20240131-235959-ABCDEF7.nid", "notes.nid"},
        NameCase{"syncthing note", "ABCDEFGH.sync-conflict-20240131-235959-ZZ23456.dat",
                 "ABCDEFGH.dat"},
        NameCase{"syncthing without extension", "notes.sync-conflict-20240131-235959-ABCDEF7",
                 "notes"},
        NameCase{"syncthing chinese", kNotes + ".sync-conflict-20240131-235959-ABCDEF7.nid",
                 kNotes + ".nid"},
        NameCase{
            "syncthing copy of a copy",
            "a.sync-conflict-20240101-000000-AAAAAAA.sync-conflict-20240102-000000-BBBBBBB.nid",
            "a.sync-conflict-20240101-000000-AAAAAAA.nid"},
        NameCase{"nextcloud", "notes (conflicted copy 2024-01-31 235959).nid", "notes.nid"},
        NameCase{"nextcloud with a user", "notes (conflicted copy Mary Lu 2024-01-31 235959).nid",
                 "notes.nid"},
        NameCase{"nextcloud chinese",
                 kTest + kFourBytes + " (conflicted copy 2024-01-31 235959).nid",
                 kTest + kFourBytes + ".nid"},
        NameCase{"dropbox", "notes (Mary's conflicted copy 2024-01-31).nid", "notes.nid"},
        NameCase{"dropbox numbered", "notes (Mary's conflicted copy 2024-01-31 (2)).nid",
                 "notes.nid"},
        NameCase{"dropbox chinese owner",
                 "ABCDEFGH (" + kNotes + "'s conflicted copy 2024-01-31).dat", "ABCDEFGH.dat"},
        NameCase{"plain index", "notes.nid", std::nullopt},
        NameCase{"plain chinese", kNotes + kFourBytes + ".nid", std::nullopt},
        NameCase{"syncthing mark alone", ".sync-conflict-20240131-235959-ABCDEF7.nid",
                 std::nullopt},
        NameCase{"syncthing short date", "a.sync-conflict-2024013-235959-ABCDEF7.nid",
                 std::nullopt},
        NameCase{"syncthing no device", "a.sync-conflict-20240131-235959-.nid", std::nullopt},
        NameCase{"syncthing lower case device", "a.sync-conflict-20240131-235959-abcdef7.nid",
                 std::nullopt},
        NameCase{"syncthing two extensions", "a.sync-conflict-20240131-235959-ABCDEF7.x.nid",
                 std::nullopt},
        NameCase{"bracket without the words", "notes (copy 2024-01-31).nid", std::nullopt},
        NameCase{"words without a date", "notes (conflicted copy).nid", std::nullopt},
        NameCase{"date cut short", "notes (conflicted copy 2024-01-3).nid", std::nullopt},
        NameCase{"text after the date", "notes (conflicted copy 2024-01-31 later).nid",
                 std::nullopt},
        NameCase{"nothing before the bracket", " (conflicted copy 2024-01-31).nid", std::nullopt},
        NameCase{"words glued to a name", "notes (myconflicted copy 2024-01-31).nid", std::nullopt},
        NameCase{"text after the bracket", "notes (conflicted copy 2024-01-31) old.nid",
                 std::nullopt}),
    NameByIntent{});

TEST(ConflictCopyOf, FollowsCopiesOfCopiesToTheOriginal)
{
    // Two steps are needed: the first takes off the BBBBBBB mark and leaves a name that is itself
    // a copy, the second reaches a.nid.
    EXPECT_TRUE(IsConflictCopyOf(
        "a.sync-conflict-20240101-000000-AAAAAAA.sync-conflict-20240102-000000-BBBBBBB.nid",
        "a.nid"));
    EXPECT_TRUE(IsConflictCopyOf("a (conflicted copy 2024-01-31 000000).nid", "a.nid"));
    // A well-formed mark is not enough: what it leaves here is b.nid.
    EXPECT_FALSE(IsConflictCopyOf("b (conflicted copy 2024-01-31 000000).nid", "a.nid"));
    // At least one mark must come off, so an index is not its own copy although the names are
    // equal.
    EXPECT_FALSE(IsConflictCopyOf("a.nid", "a.nid"));
}

} // namespace
