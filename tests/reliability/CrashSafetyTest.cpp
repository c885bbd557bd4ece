// Saves killed at random moments: a child process stores an index and writes a note
// over and over while the test kills it with SIGKILL; every kill must leave each file
// whole, old or new, and the temporary files left behind must not disturb notes.
#include "core/NodeListTesting.h"
#include "core/TempFolder.h"
#include "files/BatchWrite.h"
#include "files/FileIo.h"
#include "index/IndexFile.h"
#include "notes/NoteStorage.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 500;
constexpr const char* kNote = "NoteDAT/AAAAAAAA.dat";

fs::path Identity(std::string_view path)
{
    return fs::path(std::string(path));
}

// A list of count nodes, named after a seed so that two lists differ in every line.
std::vector<NodeFields> ListNamed(char seed, int count)
{
    std::vector<NodeFields> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back({"1", std::string(20, seed) + std::to_string(i), "NoteDAT/BBBBBBBB.dat"});
    return nodes;
}

std::string StoredForm(const std::vector<NodeFields>& nodes)
{
    DocumentState doc;
    ListOf(doc, nodes);
    return StoreIndex(doc);
}

class CrashSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_doc.m_strHome = m_folder.path().string() + "/";
        fs::create_directory(m_folder / "NoteDAT");
        m_indexes[0] = StoredForm(ListNamed('a', 4000));
        m_indexes[1] = StoredForm(ListNamed('b', 300));
        // Note contents of different lengths, the longer one past a page many times.
        m_notes[0] = std::string(kNoteLimit, 'x');
        m_notes[1] = "short note\r\n";
        WriteFileAtomically(IndexPath(), m_indexes[0]);
        m_storage.Write(kNote, m_notes[0]);
    }

    fs::path IndexPath() const { return m_folder / "notebook.nid"; }

    // Saves both files in turn, the two contents alternating, until killed; tells the
    // parent through progress when it starts and after every round.
    [[noreturn]] void SaveForever(int progress)
    {
        const char tick = 1;
        (void)!::write(progress, &tick, 1);
        DocumentState doc;
        const std::vector<NodeFields> lists[2] = {ListNamed('a', 4000), ListNamed('b', 300)};
        for (unsigned round = 1;; ++round) {
            ListOf(doc, lists[round % 2]);
            StoreIndexFile(doc, IndexPath());
            m_storage.Write(kNote, m_notes[round % 2]);
            (void)!::write(progress, &tick, 1);
        }
    }

    // The temporary files beside the index and in the note folder.
    std::vector<fs::path> Leftovers() const
    {
        std::vector<fs::path> found;
        for (const fs::path& folder : {m_folder.path(), m_folder / "NoteDAT"}) {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                if (entry.path().filename().string().find(kTempFileMark) != std::string::npos)
                    found.push_back(entry.path());
            }
        }
        return found;
    }

    TempFolder m_folder;
    DocumentState m_doc;
    NoteStorage m_storage{m_doc, Identity};
    std::string m_indexes[2];
    std::string m_notes[2];
    // Starts the saving child; returns once it has begun. progress reads its ticks.
    pid_t StartSaver(int& progress)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            SaveForever(pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        progress = pipeEnds[0];
        char tick = 0;
        if (child < 0 || ::read(progress, &tick, 1) != 1)
            return -1;
        return child;
    }

    static void Stop(pid_t child, int progress)
    {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progress);
    }

    // How long a child takes for its first three rounds of saves, from its start: flushing
    // to disk, and under the sanitizers copying the parent's memory, dominate it.
    std::chrono::microseconds ThreeRounds()
    {
        int progress = -1;
        const pid_t child = StartSaver(progress);
        const auto start = std::chrono::steady_clock::now();
        char ticks[3];
        std::size_t got = 0;
        while (got < sizeof ticks) {
            const ssize_t n = ::read(progress, ticks + got, sizeof ticks - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        const auto took = std::chrono::steady_clock::now() - start;
        Stop(child, progress);
        return std::chrono::duration_cast<std::chrono::microseconds>(took);
    }
};

TEST_F(CrashSafety, EveryKillLeavesTheOldOrTheNewFileWhole)
{
    std::mt19937 random(20261216);
    // Kills land anywhere in the first three rounds of saves, and within 3 ms at least.
    const auto longest = std::max<std::chrono::microseconds::rep>(3000, ThreeRounds().count());
    std::uniform_int_distribution<std::chrono::microseconds::rep> delayMicroseconds(0, longest);
    int newIndexSeen = 0;
    int newNoteSeen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // The delay counts from the child's start, however long forking it took.
        int progress = -1;
        const pid_t child = StartSaver(progress);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(progress);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << kill;

        const std::string index = ReadWholeFile(IndexPath());
        ASSERT_TRUE(index == m_indexes[0] || index == m_indexes[1])
            << "kill " << kill << ": index of " << index.size() << " bytes";
        const std::string note = ReadWholeFile(m_folder / kNote);
        ASSERT_TRUE(note == m_notes[0] || note == m_notes[1])
            << "kill " << kill << ": note of " << note.size() << " bytes";
        newIndexSeen += index == m_indexes[1];
        newNoteSeen += note == m_notes[1];
    }
    // Kills must have landed on both sides of the saves, or nothing was shown.
    EXPECT_GT(newIndexSeen, 0);
    EXPECT_LT(newIndexSeen, kKills);
    EXPECT_GT(newNoteSeen, 0);
    EXPECT_LT(newNoteSeen, kKills);
    EXPECT_FALSE(Leftovers().empty()) << "no kill landed inside a write";
    RecordProperty("leftovers", static_cast<int>(Leftovers().size()));
}

TEST_F(CrashSafety, ABatchKilledAtEachStepLeavesEveryNoteOldOrNewWhole)
{
    // Notes of different lengths, each one's old and new bytes unlike the others'.
    constexpr std::size_t kBatch = 4;
    std::vector<std::string> oldBytes;
    std::vector<std::string> newBytes;
    std::vector<FileToWrite> files;
    for (std::size_t i = 0; i < kBatch; ++i) {
        oldBytes.push_back(std::string(1000 * (i + 1), static_cast<char>('a' + i)));
        newBytes.push_back(std::string(70000 + i, static_cast<char>('A' + i)));
    }
    for (std::size_t i = 0; i < kBatch; ++i)
        files.push_back({m_folder / ("NoteDAT/N" + std::to_string(i) + ".dat"), newBytes[i]});
    // Each note made, the flush, each rename, the folders' flush; then a batch not killed.
    constexpr int kSteps = 2 * kBatch + 2;
    for (int killAt = 0; killAt <= kSteps; ++killAt) {
        for (std::size_t i = 0; i < kBatch; ++i)
            WriteFileAtomically(files[i].path, oldBytes[i]);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int step = 0;
            WriteFilesAtomically(files, nullptr, [&](BatchStep, std::size_t) {
                if (++step == killAt + 1)
                    ::raise(SIGKILL);
            });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(WIFSIGNALED(status), killAt < kSteps) << "kill at step " << killAt;
        // Killed after step killAt + 1; the renames are steps kBatch + 2 to 2 kBatch + 1.
        const int renamed =
            std::clamp(killAt - static_cast<int>(kBatch), 0, static_cast<int>(kBatch));
        for (std::size_t i = 0; i < kBatch; ++i) {
            const std::string now = ReadWholeFile(files[i].path);
            ASSERT_TRUE(now == oldBytes[i] || now == newBytes[i])
                << "kill at step " << killAt << ": note " << i << " of " << now.size() << " bytes";
            EXPECT_EQ(now == newBytes[i], static_cast<int>(i) < renamed)
                << "kill at step " << killAt << ": note " << i;
        }
        for (const fs::path& leftover : Leftovers())
            fs::remove(leftover);
    }
}

TEST_F(CrashSafety, LeftoversTakeNoNoteNameAndNoNode)
{
    // Leftovers as a killed save leaves them, beside the index and beside notes that
    // exist and notes that do not.
    for (const char* name : {".notebook.nid.plumaro-Ab12Cd", "NoteDAT/.AAAAAAAA.dat.plumaro-x1y2z3",
                             "NoteDAT/.AAAAAAAB.dat.plumaro-AAAAAA", "NoteDAT/.plumaro-ABCDEF"})
        std::ofstream(m_folder / name) << "half";
    m_storage.Write("NoteDAT/AAAAAAAC.dat", "");
    const std::optional<std::string> withLeftovers = m_storage.FindFreeFileName();

    for (const fs::path& leftover : Leftovers())
        fs::remove(leftover);
    EXPECT_EQ(withLeftovers, m_storage.FindFreeFileName());
    EXPECT_EQ(withLeftovers, "NoteDAT/AAAAAAAB.dat");

    // The tree is the index's lines only, whatever lies beside it.
    DocumentState loaded;
    LoadIndexFile(loaded, IndexPath());
    EXPECT_EQ(Fields(loaded), ListNamed('a', 4000));
}

} // namespace
