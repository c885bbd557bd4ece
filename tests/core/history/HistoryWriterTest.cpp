// Saves handed to the history's own thread: what an atomic write replaced is still read
// after the write, what it wrote is kept beside it, and failures are told, not thrown.
#include "history/HistoryWriter.h"

#include "core/TempFolder.h"
#include "files/FileError.h"
#include "files/FileIo.h"

#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class HistoryWriterTest : public ::testing::Test {
protected:
    // The contents kept for file, oldest first.
    std::vector<std::string> Kept(const std::filesystem::path& file)
    {
        writer.Flush();
        History history(database);
        std::vector<std::string> contents;
        for (const HistoryVersion& version : history.Versions(file))
            contents.insert(contents.begin(), history.Read(version.id));
        return contents;
    }
    std::vector<HistoryWriter::Outcome> Outcomes()
    {
        writer.Flush();
        std::lock_guard lock(mutex);
        return outcomes;
    }

    TempFolder temp;
    std::filesystem::path database = temp / "history.sqlite";
    std::filesystem::path note = temp / "note.dat";
    std::mutex mutex;
    std::vector<HistoryWriter::Outcome> outcomes;
    HistoryWriter writer{database, [this](const HistoryWriter::Outcome& outcome) {
                             std::lock_guard lock(mutex);
                             outcomes.push_back(outcome);
                         }};
    FileSaveTaker take = [this](FileSave save) { writer.Keep(std::move(save)); };
};

// The bytes written reach the history from memory (a note) or from the file (an index).
// What a write replaced is read once the write is long done, and is what was there before.
TEST_F(HistoryWriterTest, KeepsWhatEachWriteReplacedAndWrote)
{
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "read from the file" : "from memory");
        const std::filesystem::path file = temp / (fromFile ? "index.nid" : "note.dat");
        WriteFileAtomically(file, "before\r\n");
        for (const std::string bytes : {"first\r\n", "second\r\n", "third\r\n"}) {
            WitnessedSave save(take, file);
            WriteFileAtomically(file, bytes);
            if (fromFile)
                save.WrittenToFile();
            else
                save.Written(bytes);
        }
        EXPECT_EQ(Kept(file),
                  (std::vector<std::string>{"before\r\n", "first\r\n", "second\r\n", "third\r\n"}));
    }
    for (const HistoryWriter::Outcome& outcome : Outcomes())
        EXPECT_FALSE(outcome.failure) << outcome.failure->what();
}

// An index read back from its file is not read again as the next save's replaced bytes,
// unless another program wrote it in between.
TEST_F(HistoryWriterTest, KeepsAnIndexWrittenInPlaceBetweenTwoSaves)
{
    const std::filesystem::path index = temp / "index.nid";
    const auto save = [&](const std::string& bytes) {
        WitnessedSave witness(take, index);
        WriteFileAtomically(index, bytes);
        witness.WrittenToFile();
    };
    save("first");
    save("second");
    writer.Flush();
    std::ofstream(index, std::ios::binary | std::ios::trunc) << "in place";
    save("third");
    EXPECT_EQ(Kept(index), (std::vector<std::string>{"first", "second", "in place", "third"}));
}

TEST_F(HistoryWriterTest, KeepsTheFileAsAnotherProgramLeftIt)
{
    WriteFileAtomically(note, "written here");
    {
        WitnessedSave save(take, note);
        WriteFileAtomically(note, "written here");
        save.Written("written here");
    }
    WriteFileAtomically(note, "written by another program");
    HandChangedFile(take, note);
    EXPECT_EQ(Kept(note), (std::vector<std::string>{"written here", "written by another program"}));
}

TEST_F(HistoryWriterTest, AFailedWriteHandsNothingOver)
{
    WriteFileAtomically(note, "before");
    {
        WitnessedSave save(take, note);
        EXPECT_THROW(WriteFileAtomically(temp / "missing" / "note.dat", "never"), FileError);
    }
    EXPECT_TRUE(Kept(note).empty());
    EXPECT_TRUE(Outcomes().empty());
}

TEST_F(HistoryWriterTest, TellsAHistoryThatCannotBeWritten)
{
    WriteFileAtomically(temp / "not-a-folder", "");
    HistoryWriter cannot(temp / "not-a-folder" / "history.sqlite",
                         [this](const HistoryWriter::Outcome& outcome) {
                             std::lock_guard lock(mutex);
                             outcomes.push_back(outcome);
                         });
    WitnessedSave save([&cannot](FileSave kept) { cannot.Keep(std::move(kept)); }, note);
    WriteFileAtomically(note, "saved all the same");
    save.Written("saved all the same");
    cannot.Flush();
    EXPECT_EQ(ReadWholeFile(note), "saved all the same");
    ASSERT_EQ(Outcomes().size(), 1u);
    ASSERT_TRUE(outcomes[0].failure);
    EXPECT_EQ(outcomes[0].failure->fault(), HistoryFault::Unavailable);
}

TEST_F(HistoryWriterTest, SetsADamagedDatabaseAsideAndSaysSo)
{
    WriteFileAtomically(database, std::string(8192, 'x'));
    WitnessedSave save(take, note);
    WriteFileAtomically(note, "kept in a new database");
    save.Written("kept in a new database");
    const std::vector<HistoryWriter::Outcome> told = Outcomes();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].failure);
    ASSERT_TRUE(told[0].setAside);
    EXPECT_EQ(ReadWholeFile(*told[0].setAside), std::string(8192, 'x'));
    EXPECT_EQ(Kept(note), (std::vector<std::string>{"kept in a new database"}));
}

// A keeper that falls behind holds at most so many saves, and says so for each one it
// cannot take; the saves themselves are never held up.
TEST(HistoryWriterBehindTest, TakesNoMoreThanItHoldsAndSaysSo)
{
    TempFolder temp;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<HistoryFault> refused;
    const std::thread::id handing = std::this_thread::get_id();
    HistoryWriter writer(temp / "history.sqlite", [&](const HistoryWriter::Outcome& outcome) {
        std::unique_lock lock(mutex);
        if (std::this_thread::get_id() != handing) {
            // The keeper's thread, after its first save: stuck until the test lets it go.
            released.wait(lock, [&] { return release; });
            return;
        }
        refused.push_back(outcome.failure ? outcome.failure->fault() : HistoryFault::Unavailable);
    });
    const auto save = [&](int number) {
        writer.Keep(FileSave{temp / ("note" + std::to_string(number)), std::nullopt,
                             std::string("saved"), HistoryNow()});
    };
    save(0);
    // The first is being kept (or about to be): the next kMostWaiting wait, and the one
    // after them is refused, whether the first has left the queue yet or not.
    for (std::size_t number = 1; number <= HistoryWriter::kMostWaiting + 1; ++number)
        save(static_cast<int>(number));
    {
        std::lock_guard lock(mutex);
        EXPECT_GE(refused.size(), 1u);
        EXPECT_LE(refused.size(), 2u);
        for (const HistoryFault fault : refused)
            EXPECT_EQ(fault, HistoryFault::Behind);
        release = true;
    }
    released.notify_all();
    writer.Flush();
    History history(temp / "history.sqlite");
    EXPECT_EQ(history.Versions(temp / "note0").size(), 1u);
}

} // namespace
