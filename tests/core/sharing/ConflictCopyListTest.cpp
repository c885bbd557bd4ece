// The conflict copies' names kept between runs: taken from the cache only while the folder
// is as it was when listed.
#include "sharing/ConflictCopyList.h"

#include "core/TempFolder.h"
#include "files/FileIo.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kCopy = "AAAAAAAA.sync-conflict-20240131-235959-ABCDEF7.dat";
const std::string kOtherCopy = "BBBBBBBB.sync-conflict-20240131-235959-ABCDEF7.dat";
const std::string kLaterCopy = "CCCCCCCC (conflicted copy 2024-01-31 235959).dat";

class ConflictCopyListTest : public testing::Test {
protected:
    ConflictCopyListTest()
    {
        fs::create_directory(m_notes);
        WriteFileAtomicallyUnsynced(m_notes / "AAAAAAAA.dat", "note");
        WriteFileAtomicallyUnsynced(m_notes / kCopy, "copy");
        // Not a file: no copy that could be merged.
        fs::create_directory(m_notes / kOtherCopy);
    }

    // Until the folder has been left alone long enough for its listing to be kept.
    static void LetSettle()
    {
        std::this_thread::sleep_for(std::chrono::nanoseconds(ConflictCopyList::kSettledNs) +
                                    std::chrono::milliseconds(100));
    }

    TempFolder m_temp;
    fs::path m_notes = m_temp / "NoteDAT";
    ConflictCopyList m_list{m_temp / "cache"};
};

TEST_F(ConflictCopyListTest, AFolderJustChangedIsListedAndNotKept)
{
    const ConflictCopyList::Found found = m_list.Look(m_notes);
    EXPECT_EQ(found.names, std::vector<std::string>{kCopy});
    EXPECT_FALSE(found.settled);
    EXPECT_FALSE(fs::exists(m_list.CacheFile(m_notes)));
}

TEST_F(ConflictCopyListTest, AStillFolderIsTakenFromTheCacheUntilItChanges)
{
    LetSettle();
    ConflictCopyList::Found found = m_list.Look(m_notes);
    EXPECT_EQ(found.names, std::vector<std::string>{kCopy});
    EXPECT_TRUE(found.settled);

    // What is kept is what the next look gives: a name changed in the cache shows that
    // the folder was not listed.
    const fs::path cache = m_list.CacheFile(m_notes);
    std::string kept = ReadWholeFile(cache);
    const std::size_t at = kept.find(kCopy);
    ASSERT_NE(at, std::string::npos);
    kept.replace(at, 1, "Z");
    WriteFileAtomicallyUnsynced(cache, kept);
    EXPECT_EQ(m_list.Look(m_notes).names, std::vector<std::string>{"Z" + kCopy.substr(1)});
    // The user's own command lists it whatever is kept.
    EXPECT_EQ(m_list.Look(m_notes, true).names, std::vector<std::string>{kCopy});

    // A copy that came while the program was not running moves the folder's time.
    WriteFileAtomicallyUnsynced(m_notes / kLaterCopy, "copy");
    found = m_list.Look(m_notes);
    EXPECT_EQ(found.names, (std::vector<std::string>{kCopy, kLaterCopy}));
    fs::remove(m_notes / kCopy);
    EXPECT_EQ(m_list.Look(m_notes).names, std::vector<std::string>{kLaterCopy});
}

TEST_F(ConflictCopyListTest, ATornOrForeignCacheIsNoRecord)
{
    LetSettle();
    ASSERT_TRUE(m_list.Look(m_notes).settled);
    const fs::path cache = m_list.CacheFile(m_notes);
    const std::string kept = ReadWholeFile(cache);
    const std::size_t name = kept.find(kCopy);
    ASSERT_NE(name, std::string::npos);
    std::string edited = kept;
    edited.replace(name, 1, "Z");
    for (const std::string& bytes :
         {edited.substr(0, edited.size() - 2), edited.substr(0, name), std::string()}) {
        WriteFileAtomicallyUnsynced(cache, bytes);
        EXPECT_EQ(m_list.Look(m_notes).names, std::vector<std::string>{kCopy});
    }
    // A record of another folder under this one's name.
    const fs::path other = m_temp / "other";
    fs::rename(m_notes, other);
    fs::create_directory(m_notes);
    WriteFileAtomicallyUnsynced(cache, kept);
    EXPECT_TRUE(m_list.Look(m_notes).names.empty());
}

} // namespace
