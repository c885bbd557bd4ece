// Finding in notes as the file system holds them: a note that is a symbolic link to a
// file outside the notes' folder, notes spread over more folders than the program may
// hold open, and a folder name that comes to lead to another folder and back.
#include "core/FakeTreeControl.h"
#include "core/LoweredOpenFileLimit.h"
#include "core/TempFolder.h"
#include "find/NotebookFind.h"
#include "index/IndexFile.h"
#include "tree/TreeBuilder.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path Identity(std::string_view path)
{
    return fs::path(std::string(path));
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A notebook of top-level nodes N0, N1, ... whose notes are the files given.
class Notebook {
public:
    explicit Notebook(const std::vector<std::string>& files)
    {
        m_doc.m_strHome = m_folder.path().string() + "/";
        std::string index;
        for (std::size_t i = 0; i < files.size(); ++i)
            index += "\tN" + std::to_string(i) + "\t" + files[i] + "\r\n";
        LoadIndex(m_doc, index);
        BuildTree(m_doc, m_tree);
    }

    // The nodes whose notes hold text, as "N0 N5 ", with the count of unreadable notes.
    std::string Find(FindEngine& engine, const std::string& text, FindSummary* summary = nullptr,
                     const std::function<void()>& onBatch = {}) const
    {
        FindSnapshot snapshot(m_doc);
        snapshot.shownItems = m_tree.ShownItems();
        std::string found;
        const FindSummary result = engine.Run(
            snapshot, FindRequest{*FindPattern::Make(text, true), FindScope::Notes, std::nullopt},
            {}, [&](std::vector<FindHit>&& hits) {
                for (const FindHit& hit : hits)
                    found += hit.fullPath.substr(1) + (hit.unreadable ? "(unreadable) " : " ");
                if (onBatch)
                    onBatch();
            });
        if (summary)
            *summary = result;
        return found;
    }

    const TempFolder& folder() const { return m_folder; }

private:
    TempFolder m_folder;
    DocumentState m_doc;
    FakeTreeControl m_tree;
};

// With and without the kernel's reports of changes in the notes' folders.
class NoteFoldersFind : public ::testing::TestWithParam<bool> {
protected:
    FindEngine MakeEngine() const
    {
        return FindEngine(Identity, {.trustAfter = 0ns, .watchFolders = GetParam()});
    }
};

TEST_P(NoteFoldersFind, ALinkedNoteIsFoundByItsTargetsNewText)
{
    Notebook notebook({"NoteDAT/A.dat", "NoteDAT/L.dat"});
    fs::create_directory(notebook.folder() / "NoteDAT");
    fs::create_directory(notebook.folder() / "elsewhere");
    WriteFile(notebook.folder() / "NoteDAT/A.dat", "apple");
    WriteFile(notebook.folder() / "elsewhere/target.txt", "apple");
    fs::create_symlink("../elsewhere/target.txt", notebook.folder() / "NoteDAT/L.dat");

    FindEngine engine = MakeEngine();
    FindSummary summary;
    EXPECT_EQ(notebook.Find(engine, "apple", &summary), "N0 N1 ");
    EXPECT_EQ(summary.notesRead, 2u);
    // Unchanged, the link's target is looked at, not read again.
    EXPECT_EQ(notebook.Find(engine, "apple", &summary), "N0 N1 ");
    EXPECT_EQ(summary.notesRead, 0u);

    // The target changes where no watch of the notes' folder sees it.
    WriteFile(notebook.folder() / "elsewhere/target.txt", "grape");
    EXPECT_EQ(notebook.Find(engine, "apple", &summary), "N0 ");
    EXPECT_EQ(summary.notesRead, 1u);
    EXPECT_EQ(notebook.Find(engine, "grape"), "N1 ");

    // The link is pointed at another file.
    WriteFile(notebook.folder() / "elsewhere/other.txt", "cherry");
    fs::remove(notebook.folder() / "NoteDAT/L.dat");
    fs::create_symlink("../elsewhere/other.txt", notebook.folder() / "NoteDAT/L.dat");
    EXPECT_EQ(notebook.Find(engine, "cherry"), "N1 ");
    EXPECT_EQ(notebook.Find(engine, "grape"), "");
}

TEST_P(NoteFoldersFind, MoreNoteFoldersThanOpenFilesAreAllReadAndTheProgramCanStillOpenFiles)
{
    constexpr std::size_t kNotes = 1100;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < kNotes; ++i)
        files.push_back("F" + std::to_string(i) + "/note.dat");
    Notebook notebook(files);
    for (std::size_t i = 0; i < kNotes; ++i) {
        fs::create_directory(notebook.folder() / ("F" + std::to_string(i)));
        // Only the last note matches: its hit is handed out when every folder was visited.
        WriteFile(notebook.folder() / files[i], i + 1 == kNotes ? "apple" : "pear");
    }

    const LoweredOpenFileLimit limit(256);
    ASSERT_TRUE(limit.lowered());
    FindEngine engine = MakeEngine();
    // A save during a search needs descriptors of its own.
    const fs::path saved = notebook.folder() / "saved.dat";
    std::size_t opened = 0;
    const auto openAFile = [&] {
        const int fd = ::open(saved.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ++opened;
            ::close(fd);
        }
    };
    FindSummary summary;
    EXPECT_EQ(notebook.Find(engine, "apple", &summary, openAFile),
              "N" + std::to_string(kNotes - 1) + " ");
    EXPECT_EQ(summary.unreadable, 0u);
    EXPECT_EQ(summary.notesRead, kNotes);
    EXPECT_EQ(opened, 1u);

    // Searched again, every note is taken from what the first search kept.
    EXPECT_EQ(notebook.Find(engine, "kiwi", &summary), "");
    EXPECT_EQ(summary.notesRead, 0u);
    EXPECT_EQ(summary.notesKept, kNotes);
}

TEST_P(NoteFoldersFind, NotesOfFoldersClosedToMakeRoomAreStillReadAndTheirChangesFound)
{
    // Two notes in each of many folders, the tree going through all folders twice: each
    // folder is closed to make room before its second note comes.
    constexpr std::size_t kFolders = 40;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < 2 * kFolders; ++i)
        files.push_back("F" + std::to_string(i % kFolders) + "/" + std::to_string(i) + ".dat");
    Notebook notebook(files);
    for (std::size_t i = 0; i < 2 * kFolders; ++i) {
        fs::create_directories(notebook.folder() / ("F" + std::to_string(i % kFolders)));
        WriteFile(notebook.folder() / files[i], "pear");
    }
    FindEngine engine = MakeEngine();
    FindSummary summary;
    notebook.Find(engine, "pear", &summary);
    EXPECT_EQ(summary.nodes, 2 * kFolders);
    EXPECT_EQ(summary.notesRead, 2 * kFolders);
    EXPECT_EQ(summary.unreadable, 0u);

    WriteFile(notebook.folder() / files[kFolders + 1], "apple");
    EXPECT_EQ(notebook.Find(engine, "apple", &summary), "N" + std::to_string(kFolders + 1) + " ");
    EXPECT_EQ(summary.notesRead, 1u);
    EXPECT_EQ(summary.notesKept, 2 * kFolders - 1);
}

TEST_P(NoteFoldersFind, AFolderNameThatLeadsElsewhereAndBackIsReadAgain)
{
    Notebook notebook({"F/note.dat"});
    fs::create_directory(notebook.folder() / "A");
    fs::create_directory(notebook.folder() / "B");
    WriteFile(notebook.folder() / "A/note.dat", "apple");
    WriteFile(notebook.folder() / "B/note.dat", "grape");
    const auto leadTo = [&](const char* folder) {
        fs::remove(notebook.folder() / "F");
        fs::create_directory_symlink(folder, notebook.folder() / "F");
    };
    leadTo("A");
    FindEngine engine = MakeEngine();
    EXPECT_EQ(notebook.Find(engine, "apple"), "N0 ");
    leadTo("B");
    EXPECT_EQ(notebook.Find(engine, "grape"), "N0 ");
    leadTo("A");
    EXPECT_EQ(notebook.Find(engine, "apple"), "N0 ");
    EXPECT_EQ(notebook.Find(engine, "grape"), "");
}

INSTANTIATE_TEST_SUITE_P(Folders, NoteFoldersFind, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Watched" : "Unwatched"; });

} // namespace
