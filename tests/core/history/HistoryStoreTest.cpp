// Keeping, listing and reading versions: what changed is what is stored.
#include "core/history/HistoryFixture.h"
#include "history/Sha256.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Each version gets its own time, since the order of the list is checked as well as the bytes.
TEST_F(HistoryTest, ReadsBackEveryVersionByteForByteNewestFirst)
{
    // The last entry begins with a NUL, so its length is given: without the 5 the string would end
    // before its first byte.
    const std::string contents[] = {"", "one line\n", RandomBytes(200000, 1), NumberedText(60000),
                                    std::string("\0\r\n\xff\x80", 5)};
    HistoryTime when = At("2026-06-15 12:00");
    for (const std::string& bytes : contents) {
        Keep(Note("note.dat"), bytes, when);
        // A microsecond is the step that At() casts to, so versions this close must still be told
        // apart and sorted.
        when += std::chrono::microseconds(1);
    }
    const std::vector<HistoryVersion> versions = m_history->Versions(Note("note.dat"));
    ASSERT_EQ(versions.size(), std::size(contents));
    for (std::size_t i = 0; i < versions.size(); ++i) {
        // The list runs newest first and contents oldest first, so the index is turned round: with
        // five entries versions[0] pairs with contents[4] and versions[4] with contents[0].
        const std::string& bytes = contents[std::size(contents) - 1 - i];
        EXPECT_EQ(versions[i].size, bytes.size());
        EXPECT_EQ(versions[i].hash, HexOf(Sha256Of(bytes)));
        EXPECT_FALSE(versions[i].damaged);
        EXPECT_EQ(m_history->Read(versions[i].id), bytes);
    }
    // The last in the list is the first one kept, so its time is the start, before any microsecond
    // was added.
    EXPECT_EQ(versions.back().time, At("2026-06-15 12:00"));
}

// Counts rows in the database itself, because reading versions back would not show whether pieces
// are shared.
TEST_F(HistoryTest, AnEditStoresOnlyThePiecesItFallsIn)
{
    Keep(Note("note.dat"), NumberedText(60000));
    const std::int64_t pieces = Count("pieces");
    EXPECT_GT(pieces, 10);
    for (std::size_t line = 100; line < 1000; line += 100)
        Keep(Note("note.dat"), NumberedText(60000, line));
    // One new piece an edit, two at most where a line straddles a cut.
    EXPECT_LE(Count("pieces"), pieces + 2 * 9);
    // The original and nine edits, all different.
    EXPECT_EQ(Count("contents"), 10);
    const std::vector<HistoryVersion> versions = m_history->Versions(Note("note.dat"));
    ASSERT_EQ(versions.size(), 10u);
    EXPECT_EQ(m_history->Read(versions.front().id), NumberedText(60000, 900));
    EXPECT_EQ(m_history->Read(versions.back().id), NumberedText(60000));
}

// Keeps the same bytes three times under two names, with "other" in between so that the third time
// is not a repeat of the newest content.
TEST_F(HistoryTest, EqualContentIsStoredOnce)
{
    const std::string bytes = NumberedText(20000);
    Keep(Note("a.dat"), bytes);
    const std::int64_t pieces = Count("pieces");
    Keep(Note("b.dat"), bytes);
    Keep(Note("a.dat"), "other");
    Keep(Note("a.dat"), bytes);
    EXPECT_EQ(Count("contents"), 2);
    // The one piece added is that of "other"; b.dat and the return to the first bytes add none.
    EXPECT_EQ(Count("pieces"), pieces + 1);
    // Going back to earlier content is a version of its own, though its content is already stored:
    // bytes, "other", bytes.
    EXPECT_EQ(m_history->Versions(Note("a.dat")).size(), 3u);
    EXPECT_EQ(m_history->Versions(Note("b.dat")).size(), 1u);
}

TEST_F(HistoryTest, TheNewestContentAgainIsNoNewVersion)
{
    Keep(Note("note.dat"), "first");
    Keep(Note("note.dat"), "first");
    EXPECT_EQ(m_history->Versions(Note("note.dat")).size(), 1u);

    // A save whose replaced bytes are the version written last keeps only what it writes.
    ASSERT_FALSE(m_history->KeepSave(Note("note.dat"), "first", "second"));
    EXPECT_EQ(m_history->Versions(Note("note.dat")).size(), 2u);
    // Another program wrote in between: what it wrote is kept too, before the save.
    ASSERT_FALSE(m_history->KeepSave(Note("note.dat"), "from elsewhere", "third"));
    const std::vector<HistoryVersion> versions = m_history->Versions(Note("note.dat"));
    // Two versions were there, the newest "second". The replaced bytes differ from it, so both
    // they and "third" are added: 2 + 2 = 4.
    ASSERT_EQ(versions.size(), 4u);
    EXPECT_EQ(m_history->Read(versions[0].id), "third");
    EXPECT_EQ(m_history->Read(versions[1].id), "from elsewhere");
}

// Keeps under one roundabout name, then looks the file up by its plain path, through a symlink, by
// a relative name and once it is deleted.
TEST_F(HistoryTest, AFileIsFoundByEveryNameOfItAndAfterItIsGone)
{
    fs::create_directories(m_folder / "notes");
    std::ofstream(m_folder / "notes/a.dat") << "text";
    fs::create_symlink(m_folder / "notes", m_folder / "link");
    Keep(m_folder / "link/../notes/./a.dat", "text");
    EXPECT_EQ(m_history->Versions(m_folder / "notes/a.dat").size(), 1u);
    EXPECT_EQ(m_history->Versions(m_folder / "link/a.dat").size(), 1u);
    const fs::path before = fs::current_path();
    // The current folder belongs to the whole process, so it is put back before anything else
    // runs; the check in between is an EXPECT, which does not leave the test early.
    fs::current_path(m_folder / "notes");
    EXPECT_EQ(m_history->Versions("a.dat").size(), 1u);
    fs::current_path(before);
    // From here the path must lead to the same versions with no file left to look at.
    fs::remove(m_folder / "notes/a.dat");
    EXPECT_EQ(m_history->Versions(m_folder / "notes/a.dat").size(), 1u);
    EXPECT_TRUE(m_history->Versions(m_folder / "notes/b.dat").empty());
}

// The fixture has already built its History on this path, so the last check covers construction as
// well as listing, thinning and reading.
TEST_F(HistoryTest, NoDatabaseIsMadeToListOrRead)
{
    EXPECT_TRUE(m_history->Versions(Note("note.dat")).empty());
    EXPECT_EQ(m_history->Thin(HistoryNow()).versionsKept, 0u);
    try {
        m_history->Read(1);
        ADD_FAILURE() << "read a version that is not there";
    } catch (const HistoryError& error) {
        EXPECT_EQ(error.fault(), HistoryFault::NoSuchVersion);
    }
    EXPECT_FALSE(fs::exists(DatabasePath()));
}

TEST_F(HistoryTest, ANewDatabaseIsTheUsersAloneAndKeepsAJournal)
{
    // Nothing in the test makes these two folders; the first Keep has to.
    const auto data = m_folder / "data/Plumaro/history.sqlite";
    History history(data);
    ASSERT_FALSE(history.Keep(Note("note.dat"), "text"));
    // The mask leaves only the read, write and execute bits, which must be exactly 0600.
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    SqliteDatabase db(data, false, std::chrono::seconds(1));
    Statement journal = db.Prepare("PRAGMA journal_mode");
    StatementUse mode = journal.Use();
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.Blob(0), "wal");
}

TEST_F(HistoryTest, ThreadsAndProgramsKeepVersionsSideBySide)
{
    // A second History on the same file plays the other program: threads 1 and 3 use it, 0 and 2
    // the fixture's.
    History other(DatabasePath());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            History& history = t % 2 ? other : *m_history;
            // Each round changes a different line, so no content repeats the newest and all ten
            // become versions. The four threads write the same ten texts, so they also compete to
            // store equal content.
            for (int i = 0; i < 10; ++i)
                EXPECT_FALSE(history.Keep(Note("note" + std::to_string(t)), NumberedText(5000, i)));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(m_history->Versions(Note("note" + std::to_string(t))).size(), 10u);
}

TEST(HistoryPath, IsInTheUsersDataFolder)
{
    // Copied before the first setenv, which may overwrite what getenv points to, and put back at
    // the end for later tests in this process.
    const std::string home = std::getenv("HOME");
    const std::string data = std::getenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", "/data/me", 1);
    EXPECT_EQ(DefaultHistoryPath(), "/data/me/Plumaro/history.sqlite");
    // A relative XDG_DATA_HOME counts as unset, so the path falls back to HOME, as it does below
    // when the variable is gone.
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", "/home/me", 1);
    EXPECT_EQ(DefaultHistoryPath(), "/home/me/.local/share/Plumaro/history.sqlite");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultHistoryPath(), "/home/me/.local/share/Plumaro/history.sqlite");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
}

} // namespace
