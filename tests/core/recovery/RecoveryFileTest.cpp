// Recovery files: what goes in comes out byte for byte, and nothing damaged is ever
// taken in part.
#include "recovery/RecoveryFile.h"

#include "core/TempFolder.h"
#include "files/FileIo.h"
#include "recovery/RecoveryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Values picked to break a careless format: a path that is not UTF-8, numbers beyond 32 bits, a
// negative one, and a checksum with its top bit set. The note text holds line ends, half a
// character, a NUL and a line that looks like a checksum; all of it must come back as plain text.
// The s suffix keeps what follows the NUL.
RecoveryRecord FullRecord()
{
    RecoveryRecord record;
    record.writer = ThisProgram();
    record.writtenAt = 1'790'000'000;
    record.indexPath = "/home/me/\xb1\xca\xbc\xc7/notes.nid";
    record.indexLoaded =
        FileStamp{2049, 123456, 789, 1'790'000'000'123'456'789, 1'790'000'001'000'000'000};
    record.tree = TreeDigest{4'000'000'000, 0xfedcba98};
    record.currentNode = 1;
    record.note =
        RecoveryRecord::Note{1, "NoteDAT/AAAAAAAB.dat", FileStamp{2049, 99, 0, -5, 7},
                             "line\r\n\x81\x30\x89\x38 half \xa1\0end\ncrc32 00000000\n"s};
    return record;
}

TEST(RecoveryFile, GivesBackEveryFieldExactly)
{
    const RecoveryRecord full = FullRecord();
    EXPECT_EQ(DecodeRecovery(EncodeRecovery(full)), full);

    RecoveryRecord bare; // untitled, nothing but the current node
    bare.writer = full.writer;
    EXPECT_EQ(DecodeRecovery(EncodeRecovery(bare)), bare);

    RecoveryRecord emptyTree = bare; // an emptied tree is a change too
    // An empty digest is not the same as no digest: the decoded record must still say that a tree
    // was there.
    emptyTree.tree = TreeDigest{};
    EXPECT_EQ(DecodeRecovery(EncodeRecovery(emptyTree)), emptyTree);
}

TEST(RecoveryFile, RefusesEveryFileCutShort)
{
    const std::string whole = EncodeRecovery(FullRecord());
    // Runs from the empty file up to the one that lacks just its last byte.
    for (std::size_t length = 0; length < whole.size(); ++length)
        EXPECT_THROW(DecodeRecovery(std::string_view(whole).substr(0, length)), RecoveryFileDamaged)
            << "cut at " << length;
}

TEST(RecoveryFile, RefusesAnyChangedByte)
{
    const std::string whole = EncodeRecovery(FullRecord());
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        // Flips one bit, so the byte is sure to differ. A letter changes only its case, 'a' to
        // 'A', so a reader that ignored case somewhere would be caught.
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_THROW(DecodeRecovery(changed), RecoveryFileDamaged) << "byte " << at;
    }
}

TEST(RecoveryFile, SaysWhyItRefuses)
{
    const auto why = [](std::string_view bytes) {
        try {
            DecodeRecovery(bytes);
        } catch (const RecoveryFileDamaged& damaged) {
            return std::string(damaged.what());
        }
        // Returned when nothing was thrown, so a file accepted by mistake shows up as a wrong
        // reason.
        return std::string("taken");
    };
    std::string otherVersion = EncodeRecovery(FullRecord());
    // The first line is 19 bytes with its line end, and the new one is as long, so just the
    // version digit changes. The rest no longer fits its checks, yet the version must be the
    // reason given.
    otherVersion.replace(0, 19, "PLUMARO-RECOVERY 2\n");
    const struct {
        std::string_view bytes;
        std::string reason;
    } cases[] = {
        {"", "it is not a recovery file"},
        {"\x89PNG\r\n\x1a\n", "it is not a recovery file"},
        {otherVersion, "it was written by another version"},
        {"PLUMARO-RECOVERY 1\nhost 3\nab", "the file is cut short"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(why(c.bytes), c.reason);
}

TEST(RecoveryFolder, WritesListsDropsAndForgets)
{
    TempFolder temp;
    // None of the three folder levels exists yet. Listing copes with that, and the first Write
    // creates them.
    const RecoveryFolder folder(temp / "state/Plumaro/recovery");
    EXPECT_TRUE(folder.List().empty()); // no folder yet

    const auto own = folder.OwnFile();
    folder.Write(own, FullRecord());
    struct stat st {};
    ASSERT_EQ(::stat(folder.Root().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u); // notes are private

    // A damaged file with the right extension is listed with its reason instead of its record,
    // while the .txt file is passed over.
    WriteFileAtomically(folder.Root() / "9-9.recovery", "PLUMARO-RECOVERY 1\ncut");
    WriteFileAtomically(folder.Root() / "notes.txt", "not ours");
    auto entries = folder.List();
    ASSERT_EQ(entries.size(), 2u);
    // The order of the listing is not relied on; the swap puts the damaged file first.
    if (entries[0].file == own)
        std::swap(entries[0], entries[1]);
    EXPECT_EQ(std::get<std::string>(entries[0].content), "the file is cut short");
    EXPECT_EQ(entries[1].file, own);
    EXPECT_EQ(std::get<RecoveryRecord>(entries[1].content), FullRecord());

    // The tree beside a record: bytes no code page has, a line end inside a name.
    const std::string tree = "\tTop\tNoteDAT/AAAAAAAA.dat\r\n/Top\t\x80\xff\n\0x\t\r\n"s;
    // The first piece ends after 7 bytes, in the middle of "NoteDAT". The digest must come out the
    // same as for the whole text added at once.
    const TreeDigest digest = folder.WriteTree(own, [&tree](const ByteSink& write) {
        write(std::string_view(tree).substr(0, 7));
        write(std::string_view(tree).substr(7));
    });
    TreeDigest whole;
    whole.Add(tree);
    EXPECT_EQ(digest, whole);
    EXPECT_EQ(folder.ReadTree(own, digest), tree);
    EXPECT_EQ(ReadWholeFile(RecoveryFolder::TreeFile(own)), tree); // an index as saved
    TreeDigest other = digest;
    // One flipped bit is enough for the tree to be refused as not belonging to this record.
    other.checksum ^= 1;
    EXPECT_THROW(folder.ReadTree(own, other), RecoveryFileDamaged);
    // This record has no tree beside it, which is reported as damage as well.
    EXPECT_THROW(folder.ReadTree(folder.Root() / "9-9.recovery", digest), RecoveryFileDamaged);

    folder.Drop(own);
    folder.Drop(folder.Root() / "9-9.recovery");
    EXPECT_EQ(folder.List().size(), 0u);
    const auto dropped = folder.Root() / "dropped";
    // Dropping moves files aside instead of deleting them. The three are the own record, its tree
    // and the damaged record.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dropped), {}), 3);
    folder.ForgetDropped(std::chrono::hours(24 * 30));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dropped), {}), 3);
    // A negative age puts the cut-off one second into the future, so files dropped just now
    // already count as too old.
    folder.ForgetDropped(std::chrono::seconds(-1));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dropped), {}), 0);

    folder.Remove(own); // gone already: fine
}

TEST(RecoveryFolder, TellsWhetherTheWriterStillRuns)
{
    const RunningProgram self = ThisProgram();
    EXPECT_TRUE(IsRunning(self));

    RunningProgram reused = self; // the same id, given to a later process
    // A process id alone proves nothing, since the system gives it out again. The start time must
    // match as well, and so must the boot, because both numbers can recur after a restart.
    reused.startTicks += 1;
    EXPECT_FALSE(IsRunning(reused));
    RunningProgram otherBoot = self;
    otherBoot.bootId = "another boot";
    EXPECT_FALSE(IsRunning(otherBoot));

    // The child leaves through _exit, so it neither runs the remaining tests nor flushes output
    // buffers copied from the parent. It is waited for before the check, because a child that has
    // ended keeps its process entry until then.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    RunningProgram ended = self;
    ended.pid = child;
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(IsRunning(ended));
}

} // namespace
