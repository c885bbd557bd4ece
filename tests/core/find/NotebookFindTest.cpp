// Finding in a notebook: names and notes in the tree's order with orphans last, the
// code page's characters, the edited note's unsaved text, notes beyond the part shown,
// unreadable notes, notes changed between searches, kept notes and stopping.
#include "find/NotebookFind.h"

#include "core/FakeTreeControl.h"
#include "core/TempFolder.h"
#include "core/TestNames.h"
#include "index/IndexFile.h"
#include "reliability/Faults.h"
#include "tree/TreeBuilder.h"

#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kZhongWen = "\xD6\xD0\xCE\xC4";
const std::string kTrailA = "\xB0\x41"; // a double-byte character whose trail byte is 'A'
const std::size_t kLongNote = 70000;    // beyond the 61439 bytes the editor shows

fs::path Identity(std::string_view path)
{
    return fs::path(std::string(path));
}

// A, its children B and D, the top-level C, and an orphan whose parent does not exist.
// In the list D comes after C; in the tree it is A's second child.
class Notebook {
public:
    Notebook()
    {
        fs::create_directory(m_folder / "NoteDAT");
        m_doc.m_strHome = m_folder.path().string() + "/";
        LoadIndex(m_doc, "\tA\tNoteDAT/A.dat\r\n"
                         "/A\tB\tNoteDAT/B.dat\r\n"
                         "\tC\tNoteDAT/C.dat\r\n"
                         "/A\tDapple\t\r\n"
                         "/X\tOrphan\tNoteDAT/O.dat\r\n");
        BuildTree(m_doc, m_tree);
        WriteNote("A.dat", "alpha\r\nthe word Apple is here");
        WriteNote("B.dat", "banana " + kZhongWen + " apple " + kTrailA);
        WriteNote("C.dat", std::string(kLongNote, 'x') + "\r\ncherry apple");
        WriteNote("O.dat", "orphan apple");
    }

    void WriteNote(const std::string& leaf, const std::string& bytes) const
    {
        std::ofstream(m_folder / ("NoteDAT/" + leaf), std::ios::binary | std::ios::trunc) << bytes;
    }
    fs::path NotePath(const std::string& leaf) const { return m_folder / ("NoteDAT/" + leaf); }

    FindSnapshot Snapshot() const
    {
        FindSnapshot snapshot(m_doc);
        snapshot.shownItems = m_tree.ShownItems();
        return snapshot;
    }

    // Each hit as one line: its path, counts, the line of the note's first match with the
    // match in brackets, or why the note could not be read.
    std::string Find(FindEngine& engine, const std::string& text, bool matchCase, FindScope scope,
                     const FindSnapshot& snapshot, FindSummary* summary = nullptr,
                     std::optional<UnsavedNote> unsaved = std::nullopt) const
    {
        std::string listed;
        const FindSummary result = engine.Run(
            snapshot, FindRequest{*FindPattern::Make(text, matchCase), scope, std::move(unsaved)},
            {}, [&](std::vector<FindHit>&& hits) {
                for (const FindHit& hit : hits)
                    listed += Describe(hit) + "\n";
            });
        if (summary)
            *summary = result;
        return listed;
    }
    std::string Find(FindEngine& engine, const std::string& text, bool matchCase = false,
                     FindScope scope = FindScope::Both) const
    {
        return Find(engine, text, matchCase, scope, Snapshot());
    }

    static std::string Describe(const FindHit& hit)
    {
        std::string text = hit.fullPath + (hit.InTree() ? "" : " (orphan)");
        if (hit.nameMatches)
            text += " name:" + std::to_string(hit.nameMatches);
        if (hit.noteMatches)
            text += " note:" + std::to_string(hit.noteMatches);
        if (hit.line)
            text += " [" + std::string(hit.line->cutBefore ? "..." : "") + hit.line->before + "<" +
                    hit.line->match + ">" + hit.line->after + "]";
        if (hit.unreadable)
            text += " unreadable:" + std::to_string(static_cast<int>(hit.unreadable->cause()));
        return text;
    }

    DocumentState& doc() { return m_doc; }
    const TempFolder& folder() const { return m_folder; }

private:
    TempFolder m_folder;
    DocumentState m_doc;
    FakeTreeControl m_tree;
};

struct FindCase {
    const char* intent;
    std::string text;
    bool matchCase;
    FindScope scope;
    std::string listed;
};

void PrintTo(const FindCase& row, std::ostream* out)
{
    *out << row.intent;
}

class WhatIsFound : public ::testing::TestWithParam<FindCase> {};

TEST_P(WhatIsFound, ListedInTheTreesOrder)
{
    const FindCase& row = GetParam();
    Notebook notebook;
    FindEngine engine(Identity);
    EXPECT_EQ(notebook.Find(engine, row.text, row.matchCase, row.scope), row.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WhatIsFound,
    ::testing::Values(FindCase{"nominal names and notes in the trees order with orphans last",
                               "apple", false, FindScope::Both,
                               "/A note:1 [the word <Apple> is here]\n"
                               "/A/B note:1 [banana " +
                                   kZhongWen + " <apple> " + kTrailA +
                                   "]\n"
                                   "/A/Dapple name:1\n"
                                   "/C note:1 [cherry <apple>]\n"
                                   "/X/Orphan (orphan) note:1 [orphan <apple>]\n"},
                      FindCase{"scope names only", "apple", false, FindScope::Names,
                               "/A/Dapple name:1\n"},
                      FindCase{"scope notes only", "APPLE", false, FindScope::Notes,
                               "/A note:1 [the word <Apple> is here]\n"
                               "/A/B note:1 [banana " +
                                   kZhongWen + " <apple> " + kTrailA +
                                   "]\n"
                                   "/C note:1 [cherry <apple>]\n"
                                   "/X/Orphan (orphan) note:1 [orphan <apple>]\n"},
                      FindCase{"case matters", "Apple", true, FindScope::Both,
                               "/A note:1 [the word <Apple> is here]\n"},
                      FindCase{"code page trail byte is no letter", "A", true, FindScope::Both,
                               "/A name:1 note:1 [the word <A>pple is here]\n"},
                      FindCase{"code page Chinese in a note", kZhongWen, true, FindScope::Both,
                               "/A/B note:1 [banana <" + kZhongWen + "> apple " + kTrailA + "]\n"},
                      FindCase{"edge the whole note beyond the part shown", "cherry", false,
                               FindScope::Notes, "/C note:1 [<cherry> apple]\n"},
                      FindCase{"edge a match in no node", "kiwi", false, FindScope::Both, ""}),
    NameByIntent());

TEST(NotebookFind, TheEditedNotesUnsavedTextStandsForItsFile)
{
    Notebook notebook;
    FindEngine engine(Identity);
    const FindSnapshot snapshot = notebook.Snapshot();
    UnsavedNote unsaved{"NoteDAT/A.dat", "unsaved pear", std::nullopt};
    EXPECT_EQ(notebook.Find(engine, "pear", false, FindScope::Notes, snapshot, nullptr, unsaved),
              "/A note:1 [unsaved <pear>]\n");
    EXPECT_EQ(notebook.Find(engine, "word", false, FindScope::Notes, snapshot, nullptr, unsaved),
              "");

    // A note shown in part: the unsaved text, then the file's bytes after the part shown.
    unsaved = UnsavedNote{"NoteDAT/C.dat", "edited head ", std::uint64_t{kLongNote}};
    EXPECT_EQ(notebook.Find(engine, "cherry", false, FindScope::Notes, snapshot, nullptr, unsaved),
              "/C note:1 [<cherry> apple]\n");
    EXPECT_EQ(notebook.Find(engine, "head", false, FindScope::Notes, snapshot, nullptr, unsaved),
              "/C note:1 [edited <head> ]\n");
    EXPECT_EQ(notebook.Find(engine, "xxxx", false, FindScope::Notes, snapshot, nullptr, unsaved),
              "");
}

// The nodes searched are counted for a progress pane, and all of them once it ends.
TEST(NotebookFind, TheNodesSearchedAreCounted)
{
    Notebook notebook;
    FindEngine engine(Identity);
    auto progress = std::make_shared<WorkProgress>();
    engine.Run(
        notebook.Snapshot(),
        FindRequest{*FindPattern::Make("apple", false), FindScope::Both, std::nullopt, progress},
        {}, [](std::vector<FindHit>&&) {});
    EXPECT_EQ(progress->Total(), 5u);
    EXPECT_EQ(progress->Done(), 5u);
}

// Notes read on the threads ahead of the search give what the search reading each one
// itself gives: links, unreadable, missing and folders in place of notes included, and
// a note changed since is found by its new text.
TEST(NotebookFind, NotesReadAheadGiveWhatReadingThemInTurnGives)
{
    Notebook notebook;
    notebook.WriteNote("target.dat", "linked apple");
    fs::remove(notebook.NotePath("A.dat"));
    fs::create_symlink(notebook.NotePath("target.dat"), notebook.NotePath("A.dat"));
    ::chmod(notebook.NotePath("B.dat").c_str(), 0);
    fs::remove(notebook.NotePath("O.dat"));
    fs::create_directory(notebook.NotePath("O.dat"));
    ASSERT_TRUE(DropPermissionOverride());
    FindEngine ahead(Identity, FindOptions{.readAheadFrom = 1});
    FindEngine inTurn(Identity, FindOptions{.readAheadFrom = SIZE_MAX});
    for (FindEngine* engine : {&ahead, &inTurn})
        EXPECT_EQ(notebook.Find(*engine, "apple", false, FindScope::Notes),
                  "/A note:1 [linked <apple>]\n"
                  "/A/B unreadable:4\n"
                  "/C note:1 [cherry <apple>]\n"
                  "/X/Orphan (orphan) unreadable:4\n");
    notebook.WriteNote("C.dat", "cherry pear");
    for (FindEngine* engine : {&ahead, &inTurn})
        EXPECT_EQ(notebook.Find(*engine, "pear", false, FindScope::Notes),
                  "/A/B unreadable:4\n"
                  "/C note:1 [cherry <pear>]\n"
                  "/X/Orphan (orphan) unreadable:4\n");
}

TEST(NotebookFind, NotesThatCannotBeReadAreListedWithTheReason)
{
    Notebook notebook;
    fs::remove(notebook.NotePath("O.dat"));
    ::chmod(notebook.NotePath("B.dat").c_str(), 0);
    ASSERT_TRUE(DropPermissionOverride());
    FindEngine engine(Identity);
    FindSummary summary;
    EXPECT_EQ(
        notebook.Find(engine, "apple", false, FindScope::Notes, notebook.Snapshot(), &summary),
        "/A note:1 [the word <Apple> is here]\n"
        "/A/B unreadable:4\n"
        "/C note:1 [cherry <apple>]\n"
        "/X/Orphan (orphan) unreadable:1\n");
    EXPECT_EQ(summary.nodes, 2u);
    EXPECT_EQ(summary.unreadable, 2u);
    EXPECT_EQ(summary.matches, 2u);

    // The reason names the note as the user knows it.
    const FindSnapshot snapshot = notebook.Snapshot();
    std::vector<FindHit> hits;
    engine.Run(snapshot,
               FindRequest{*FindPattern::Make("zzz", false), FindScope::Notes, std::nullopt}, {},
               [&](std::vector<FindHit>&& batch) {
                   std::move(batch.begin(), batch.end(), std::back_inserter(hits));
               });
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].unreadable->cause(), FileErrorCause::AccessDenied);
    EXPECT_EQ(hits[0].unreadable->path(), notebook.doc().m_strHome + "NoteDAT/B.dat");
}

// With and without the kernel's reports of changes in the notes' folder.
class ChangedOutside : public ::testing::TestWithParam<bool> {};

TEST_P(ChangedOutside, FoundByTheNewTextAndNoOtherNoteIsReadAgain)
{
    Notebook notebook;
    FindEngine engine(Identity, {.trustAfter = 0ns, .watchFolders = GetParam()});
    FindSummary summary;
    notebook.Find(engine, "apple", false, FindScope::Notes, notebook.Snapshot(), &summary);
    EXPECT_EQ(summary.notesRead, 4u);
    notebook.Find(engine, "apple", false, FindScope::Notes, notebook.Snapshot(), &summary);
    EXPECT_EQ(summary.notesRead, 0u);

    // A written over with the same length and modification time: only the change time
    // tells. B replaced by another file, as editors save.
    struct stat before {};
    ::stat(notebook.NotePath("A.dat").c_str(), &before);
    notebook.WriteNote("A.dat", "alpha\r\nthe word Grape is here");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, notebook.NotePath("A.dat").c_str(), times, 0);
    notebook.WriteNote("B.new", "banana grape");
    fs::rename(notebook.NotePath("B.new"), notebook.NotePath("B.dat"));

    EXPECT_EQ(
        notebook.Find(engine, "apple", false, FindScope::Notes, notebook.Snapshot(), &summary),
        "/C note:1 [cherry <apple>]\n"
        "/X/Orphan (orphan) note:1 [orphan <apple>]\n");
    EXPECT_EQ(summary.notesRead, 2u);
    EXPECT_EQ(summary.notesKept, 2u);
    EXPECT_EQ(notebook.Find(engine, "grape", false, FindScope::Notes),
              "/A note:1 [the word <Grape> is here]\n"
              "/A/B note:1 [banana <grape>]\n");
}

INSTANTIATE_TEST_SUITE_P(Folders, ChangedOutside, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Watched" : "Unwatched"; });

TEST(NotebookFind, NotesChangedMomentsBeforeTheyWereReadAreCheckedAgain)
{
    Notebook notebook;
    // Without reports of changes, such notes are read again at every search.
    FindEngine unwatched(Identity, {.trustAfter = 1h, .watchFolders = false});
    FindSummary summary;
    notebook.Find(unwatched, "apple", false, FindScope::Notes, notebook.Snapshot(), &summary);
    notebook.Find(unwatched, "apple", false, FindScope::Notes, notebook.Snapshot(), &summary);
    EXPECT_EQ(summary.notesRead, 4u);
    EXPECT_EQ(summary.notesKept, 0u);

    // Watched, they are read again until a search has seen them all while watched.
    FindEngine watched(Identity, {.trustAfter = 1h, .watchFolders = true});
    notebook.Find(watched, "apple", false, FindScope::Notes, notebook.Snapshot(), &summary);
    notebook.Find(watched, "apple", false, FindScope::Notes, notebook.Snapshot(), &summary);
    EXPECT_EQ(summary.notesKept, 4u);
    // A search of names alone looks at no note and vouches for nothing.
    notebook.WriteNote("O.dat", "orphan kiwi");
    notebook.Find(watched, "apple", false, FindScope::Names, notebook.Snapshot(), &summary);
    EXPECT_EQ(notebook.Find(watched, "kiwi", false, FindScope::Notes),
              "/X/Orphan (orphan) note:1 [orphan <kiwi>]\n");
}

TEST(NotebookFind, NothingIsKeptBeforeNotesAreSearchedAndNotesNoLongerUsedAreLetGo)
{
    Notebook notebook;
    FindEngine engine(Identity, {.trustAfter = 0ns});
    notebook.Find(engine, "apple", false, FindScope::Names);
    EXPECT_EQ(engine.KeptNotes().MemoryBytes(), 0u);

    notebook.Find(engine, "apple", false, FindScope::Both);
    EXPECT_EQ(engine.KeptNotes().Files(), 4u);
    EXPECT_EQ(engine.KeptNotes().KeptBytes(), fs::file_size(notebook.NotePath("A.dat")) +
                                                  fs::file_size(notebook.NotePath("B.dat")) +
                                                  fs::file_size(notebook.NotePath("C.dat")) +
                                                  fs::file_size(notebook.NotePath("O.dat")));

    // C leaves the notebook: a search through every note lets its bytes go.
    notebook.doc().m_pHead->m_pNext->m_pNext->m_strFile.clear();
    notebook.Find(engine, "apple", false, FindScope::Notes);
    EXPECT_EQ(engine.KeptNotes().Files(), 3u);
    EXPECT_LT(engine.KeptNotes().KeptBytes(), kLongNote);
}

TEST(NotebookFind, ANoteTooLongToKeepIsReadInPiecesEachTime)
{
    Notebook notebook;
    // Sparse: mostly zero bytes, one match across the first piece's end, one at the end.
    const std::uint64_t size = NoteTextCache::kLargestKept + 4096;
    {
        const int fd = ::open(notebook.NotePath("C.dat").c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        ASSERT_EQ(::pwrite(fd, "apple", 5, (1 << 20) - 2), 5);
        ASSERT_EQ(::pwrite(fd, "apple", 5, static_cast<off_t>(size - 5)), 5);
        ::close(fd);
    }
    FindEngine engine(Identity, {.trustAfter = 0ns});
    const std::string found = notebook.Find(engine, "apple", false, FindScope::Notes);
    EXPECT_NE(found.find("/C note:2"), std::string::npos) << found;
    EXPECT_EQ(engine.KeptNotes().Files(), 3u);
}

TEST(NotebookFind, AStopEndsTheSearch)
{
    Notebook notebook;
    FindEngine engine(Identity);
    const FindSnapshot snapshot = notebook.Snapshot();
    const FindRequest request{*FindPattern::Make("apple", false), FindScope::Both, std::nullopt};

    std::stop_source stopped;
    stopped.request_stop();
    std::size_t batches = 0;
    FindSummary summary =
        engine.Run(snapshot, request, stopped.get_token(), [&](auto&&) { ++batches; });
    EXPECT_FALSE(summary.completed);
    EXPECT_EQ(batches, 0u);

    // Stopped from the first batch, which comes with the first hit.
    std::stop_source stopping;
    std::size_t hits = 0;
    summary =
        engine.Run(snapshot, request, stopping.get_token(), [&](std::vector<FindHit>&& batch) {
            hits += batch.size();
            stopping.request_stop();
        });
    EXPECT_FALSE(summary.completed);
    EXPECT_EQ(hits, 1u);
}

TEST(NotebookFind, TheUnshownPartOfAHugeEditedNoteIsReadInPiecesUntilStopped)
{
    Notebook notebook;
    // Reported as two terabytes, holding none: far more than memory holds.
    fs::resize_file(notebook.NotePath("C.dat"), std::uintmax_t{2} << 40);
    const FindSnapshot snapshot = notebook.Snapshot();
    FindEngine engine(Identity);
    std::stop_source stopping;
    const std::jthread stopSoon([&stopping] {
        std::this_thread::sleep_for(100ms);
        stopping.request_stop();
    });
    const FindSummary summary = engine.Run(
        snapshot,
        FindRequest{*FindPattern::Make("apple", false), FindScope::Notes,
                    UnsavedNote{"NoteDAT/C.dat", "edited head", std::uint64_t{kLongNote}}},
        stopping.get_token(), [](auto&&) {});
    EXPECT_FALSE(summary.completed);
    EXPECT_GT(summary.bytesRead, std::uint64_t{1} << 20);
}

} // namespace
