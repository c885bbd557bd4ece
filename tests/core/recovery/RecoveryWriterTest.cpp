// The recovery file written beside the program: records, the tree they name, and what
// is left when the work is saved or let go.
#include "recovery/RecoveryWriter.h"

#include "core/TempFolder.h"
#include "files/FileIo.h"
#include "index/IndexFile.h"

#include <gtest/gtest.h>

namespace {

class RecoveryWriterTest : public ::testing::Test {
protected:
    RecoveryRecord Read() const { return DecodeRecovery(ReadWholeFile(file)); }
    std::size_t DroppedFiles() const
    {
        std::error_code error;
        return static_cast<std::size_t>(std::distance(
            std::filesystem::directory_iterator(folder.Root() / "dropped", error), {}));
    }

    TempFolder temp;
    RecoveryFolder folder{temp / "recovery"};
    std::filesystem::path file = folder.Root() / "1-1.recovery";
    std::vector<FileError> failures;
    RecoveryWriter writer{folder, file,
                          [this](const FileError& error) { failures.push_back(error); }};
};

TEST_F(RecoveryWriterTest, KeepsTheTreeOnceAndTheRecordEachTime)
{
    DocumentState doc;
    LoadIndex(doc, "\tTop\t\r\n/Top\tA\t\r\n");
    RecoveryRecord record;
    record.currentNode = 1;
    writer.Keep(record, true, std::make_shared<ListSnapshot>(doc, doc.m_pHead));
    writer.Flush();
    const RecoveryRecord first = Read();
    ASSERT_TRUE(first.tree);
    EXPECT_EQ(folder.ReadTree(file, *first.tree), StoreIndex(doc));

    // Typing: the record again, naming the tree already written.
    record.note = RecoveryRecord::Note{1, "NoteDAT/AAAAAAAA.dat", std::nullopt, "typed"};
    writer.Keep(record, true, nullptr);
    writer.Flush();
    EXPECT_EQ(Read().tree, first.tree);
    EXPECT_EQ(Read().note, record.note);

    // The tree saved, the note not yet: the record names no tree.
    writer.Keep(record, false, nullptr);
    writer.Flush();
    EXPECT_FALSE(Read().tree);
    EXPECT_TRUE(failures.empty());
}

TEST_F(RecoveryWriterTest, ForgetsSavedWorkAndSetsDroppedWorkAside)
{
    writer.Keep(RecoveryRecord{}, false, nullptr);
    writer.Forget();
    writer.Flush();
    EXPECT_FALSE(PathExists(file));
    EXPECT_EQ(DroppedFiles(), 0u);

    DocumentState doc;
    LoadIndex(doc, "\tTop\t\r\n");
    writer.Keep(RecoveryRecord{}, true, std::make_shared<ListSnapshot>(doc, nullptr));
    writer.Drop();
    writer.Drop(); // nothing left to drop
    writer.Flush();
    EXPECT_FALSE(PathExists(file));
    EXPECT_FALSE(PathExists(RecoveryFolder::TreeFile(file)));
    EXPECT_EQ(DroppedFiles(), 2u); // the record and its tree
    EXPECT_TRUE(failures.empty());
}

TEST_F(RecoveryWriterTest, TellsWhatCouldNotBeWritten)
{
    WriteFileAtomically(temp / "recovery", "a file where the folder should be");
    writer.Keep(RecoveryRecord{}, false, nullptr);
    writer.Flush();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].cause(), FileErrorCause::BadPath);
    EXPECT_EQ(failures[0].path(), file.string());
}

} // namespace
