// The notes' bytes stored between runs: whatever happened to the notes or to the stored
// file since, a search of the next run lists what reading every note lists.
#include "core/FakeTreeControl.h"
#include "core/TempFolder.h"
#include "find/NotebookFind.h"
#include "index/IndexFile.h"
#include "reliability/Faults.h"
#include "tree/TreeBuilder.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Checks that note text stored on disk by one search engine serves a later one only while it still
// matches the notes. StoredNotebook makes a notebook of four notes in a temporary folder; its
// StoreRun searches with one engine and has it store the notes, and a fresh engine on the same
// cache folder then plays the next run. Each row of the table changes a note, the stored file or
// the notebook's place between the two, and NextRun compares the listing with that of an engine
// that has no store. The remaining tests cover which notes are stored, where, with what
// permissions and for how many notebooks.
fs::path Identity(std::string_view path)
{
    return fs::path(std::string(path));
}

// Four notes, each with "apple" in it, in a notebook whose notes are stored under cache.
class StoredNotebook {
public:
    StoredNotebook()
    {
        fs::create_directories(m_folder / "book/NoteDAT");
        Write("A.dat", "alpha apple");
        Write("B.dat", "banana apple");
        Write("C.dat", "cherry apple");
        Write("D.dat", "date apple");
        Open(m_folder / "book");
    }

    // Loads the same four-note index for a notebook at home, replacing the document and tree
    // whole. No note is created or moved here, so the caller must have put the files under home
    // first.
    void Open(const fs::path& home)
    {
        m_doc = std::make_unique<DocumentState>();
        m_tree = std::make_unique<FakeTreeControl>();
        m_doc->m_strHome = home.string() + "/";
        LoadIndex(*m_doc, "\tA\tNoteDAT/A.dat\r\n"
                          "\tB\tNoteDAT/B.dat\r\n"
                          "\tC\tNoteDAT/C.dat\r\n"
                          "\tD\tNoteDAT/D.dat\r\n");
        BuildTree(*m_doc, *m_tree);
    }

    fs::path Note(const std::string& leaf) const { return Home() / "NoteDAT" / leaf; }
    // The stored home ends in a slash, which parent_path strips: "/t/book/" gives "/t/book".
    fs::path Home() const { return fs::path(m_doc->m_strHome).parent_path(); }
    fs::path Cache() const { return m_folder / "cache"; }
    // Follows the home of the notebook now open, so the path changes with Open.
    fs::path StoredFile() const { return NoteTextStore::FileOf(Cache(), m_doc->m_strHome); }
    // Where the first record is in the stored file.
    off_t FirstRecord() const
    {
        // A header of 48 bytes, then the home path padded to a multiple of 8. A home of 21
        // characters takes 24 bytes, which puts the first record at 72.
        return static_cast<off_t>(48 + ((m_doc->m_strHome.size() + 7) & ~7u));
    }
    const TempFolder& folder() const { return m_folder; }

    // Writes into the first notebook's folder, "book", even after Open has switched to another
    // home; Note follows the switch.
    void Write(const std::string& leaf, const std::string& bytes) const
    {
        std::ofstream(m_folder / "book/NoteDAT" / leaf, std::ios::binary | std::ios::trunc)
            << bytes;
    }

    // The nodes whose notes hold text, with the line of the first match.
    std::string Find(FindEngine& engine, const std::string& text, FindSummary* summary = nullptr)
    {
        FindSnapshot snapshot(*m_doc);
        snapshot.shownItems = m_tree->ShownItems();
        std::string listed;
        const FindSummary result = engine.Run(
            snapshot, FindRequest{*FindPattern::Make(text, false), FindScope::Notes, std::nullopt},
            {}, [&](std::vector<FindHit>&& hits) {
                for (const FindHit& hit : hits) {
                    listed += hit.fullPath;
                    if (hit.line)
                        listed += " [" + hit.line->before + hit.line->match + hit.line->after + "]";
                    if (hit.unreadable)
                        listed += " unreadable:" +
                                  std::to_string(static_cast<int>(hit.unreadable->cause()));
                    listed += "\n";
                }
            });
        if (summary)
            *summary = result;
        return listed;
    }

    // A run that reads every note and stores them; trustAfter as the engine takes it.
    void StoreRun(std::chrono::nanoseconds trustAfter = 0ns)
    {
        // The engine lives only for this call, so a later engine can get the notes from nowhere
        // but the stored file. The search has to come before the storing, as it is what fills the
        // engine's kept notes.
        FindEngine engine(Identity, Storing(trustAfter));
        Find(engine, "apple");
        engine.StoreKeptNotes({});
    }
    FindOptions Storing(std::chrono::nanoseconds trustAfter = 0ns) const
    {
        return {.trustAfter = trustAfter, .readAheadFrom = 1, .storeFolder = Cache()};
    }

private:
    TempFolder m_folder;
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<FakeTreeControl> m_tree;
};

// Keeps a file's modification time while its content is written over.
void KeepingModificationTime(const fs::path& path, const std::function<void()>& change)
{
    struct stat before {};
    ::stat(path.c_str(), &before);
    change();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void ChangeByteAt(const fs::path& path, off_t at)
{
    const int fd = ::open(path.c_str(), O_RDWR);
    char byte = 0;
    ::pread(fd, &byte, 1, at);
    // Flipping one bit makes the byte differ whatever it was, and the file keeps its size.
    byte ^= 0x20;
    ::pwrite(fd, &byte, 1, at);
    ::close(fd);
}

struct StoreCase {
    const char* intent;
    std::function<void(StoredNotebook&)> change;
    std::size_t notesStored; // taken from the store in the next run
};

// GoogleTest finds this by argument type and prints the intent in place of the row's raw bytes.
void PrintTo(const StoreCase& row, std::ostream* out)
{
    *out << row.intent;
}

class NextRun : public ::testing::TestWithParam<StoreCase> {};

TEST_P(NextRun, FindsWhatReadingTheNotesFinds)
{
    StoredNotebook notebook;
    notebook.StoreRun();
    ASSERT_TRUE(fs::exists(notebook.StoredFile()));
    GetParam().change(notebook);
    // A superuser could otherwise read a note of mode 0, and the row with the unreadable note
    // would show nothing.
    ASSERT_TRUE(DropPermissionOverride());

    // The notes were stored with "apple" in them, and several rows put "grape" in its place. Stale
    // stored text would thus list a note too many for the first word and one too few for the
    // second.
    for (const char* text : {"apple", "grape"}) {
        // New engines for each word, so neither has notes kept from the round before.
        // StoreKeptNotes is not called here, which is why both rounds expect the same count from
        // the store.
        FindEngine stored(Identity, notebook.Storing());
        FindEngine reading(Identity, FindOptions{.readAheadFrom = 1});
        FindSummary summary;
        EXPECT_EQ(notebook.Find(stored, text, &summary), notebook.Find(reading, text)) << text;
        EXPECT_EQ(summary.notesStored, GetParam().notesStored) << text;
    }
}

// A change to one note costs that note alone and leaves 3 of 4 from the store; a stored file that
// is refused as a whole leaves 0.
const StoreCase kStoreCases[] = {
    {"nothing changed", [](StoredNotebook&) {}, 4},
    {"a note written over with the same size and modification time",
     [](StoredNotebook& notebook) {
         // Both texts are 11 bytes long, so neither size nor modification time tells them apart.
         KeepingModificationTime(notebook.Note("A.dat"),
                                 [&] { notebook.Write("A.dat", "alpha grape"); });
     },
     3},
    {"a note replaced by a rename, its modification time kept",
     [](StoredNotebook& notebook) {
         struct stat before {};
         ::stat(notebook.Note("B.dat").c_str(), &before);
         // The new text has the 12 bytes of the old one, and the old times are set before the
         // rename, so B.dat becomes a different file that agrees in size and modification time.
         notebook.Write("B.new", "banana grape");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ::utimensat(AT_FDCWD, notebook.Note("B.new").c_str(), times, 0);
         fs::rename(notebook.Note("B.new"), notebook.Note("B.dat"));
     },
     3},
    {"a note deleted", [](StoredNotebook& notebook) { fs::remove(notebook.Note("C.dat")); }, 3},
    {"a note made a symbolic link",
     [](StoredNotebook& notebook) {
         // The index does not name other.dat, so its text can be listed only through the link at
         // D.dat.
         notebook.Write("other.dat", "linked grape");
         fs::remove(notebook.Note("D.dat"));
         fs::create_symlink(notebook.Note("other.dat"), notebook.Note("D.dat"));
     },
     3},
    {"a note made unreadable",
     [](StoredNotebook& notebook) { ::chmod(notebook.Note("A.dat").c_str(), 0); }, 3},
    {"the stored bytes of a note damaged",
     [](StoredNotebook& notebook) {
         // Three bytes before the end lies among the stored note bytes, so just the note owning
         // that byte has to be read from its file.
         ChangeByteAt(notebook.StoredFile(),
                      static_cast<off_t>(fs::file_size(notebook.StoredFile())) - 3);
     },
     3},
    {"the stored records damaged",
     [](StoredNotebook& notebook) {
         // Inside the first record rather than the note bytes: damage here costs all four notes,
         // not one.
         ChangeByteAt(notebook.StoredFile(), notebook.FirstRecord() + 8);
     },
     0},
    {"the stored file cut short",
     [](StoredNotebook& notebook) {
         fs::resize_file(notebook.StoredFile(), fs::file_size(notebook.StoredFile()) - 1);
     },
     0},
    {"the stored file readable by others",
     [](StoredNotebook& notebook) { ::chmod(notebook.StoredFile().c_str(), 0644); }, 0},
    {"the stored file of another user",
     [](StoredNotebook& notebook) {
         if (::geteuid() != 0 || ::chown(notebook.StoredFile().c_str(), 4321, 4321) != 0)
             GTEST_SKIP() << "only root can give a file to another user";
     },
     0},
    {"the notebook moved, another notebook's file in its place",
     [](StoredNotebook& notebook) {
         // Taken before Open, after which StoredFile names the file belonging to the new home.
         // Renaming the folder leaves the note files themselves untouched, so the home is what
         // sets the copied store apart from a valid one.
         const fs::path stored = notebook.StoredFile();
         fs::rename(notebook.Home(), notebook.folder() / "moved");
         notebook.Open(notebook.folder() / "moved");
         fs::copy_file(stored, notebook.StoredFile());
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Changes, NextRun, ::testing::ValuesIn(kStoreCases));

TEST(NoteTextStore, NotesChangedMomentsBeforeTheyWereReadAreNotStored)
{
    StoredNotebook notebook;
    // The notes were written just now, well within the hour asked for, so none is stored and the
    // next run reads all four.
    notebook.StoreRun(1h);
    FindEngine next(Identity, notebook.Storing());
    FindSummary summary;
    notebook.Find(next, "apple", &summary);
    EXPECT_EQ(summary.notesStored, 0u);
    EXPECT_EQ(summary.notesRead, 4u);
}

TEST(NoteTextStore, OnlyTheUserMayReadTheStoredFile)
{
    StoredNotebook notebook;
    notebook.StoreRun();
    struct stat st {};
    ASSERT_EQ(::stat(notebook.StoredFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(NoteTextStore, NothingIsStoredInsideTheNotebook)
{
    StoredNotebook notebook;
    FindEngine engine(Identity, FindOptions{.trustAfter = 0ns,
                                            .readAheadFrom = 1,
                                            .storeFolder = notebook.Home() / "cache"});
    // The search gives the engine notes to store, so a missing folder afterwards means that
    // storing was declined and not that there was nothing to store.
    notebook.Find(engine, "apple");
    engine.StoreKeptNotes({});
    EXPECT_FALSE(fs::exists(notebook.Home() / "cache"));
}

TEST(NoteTextStore, OnlyTheNotebooksUsedLastKeepTheirFiles)
{
    StoredNotebook notebook;
    // Two notebooks more than are kept. Each copy has a home of its own and so a stored file of
    // its own; it is copied from the notebook opened in the round before, since Home moves with
    // Open.
    for (std::size_t i = 0; i < NoteTextStore::kNotebooksKept + 2; ++i) {
        const fs::path copy = notebook.folder() / ("book" + std::to_string(i));
        fs::copy(notebook.Home(), copy, fs::copy_options::recursive);
        notebook.Open(copy);
        notebook.StoreRun();
    }
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(notebook.Cache()))
        files += entry.path().extension() == ".notes" ? 1 : 0;
    EXPECT_EQ(files, NoteTextStore::kNotebooksKept);
    // The notebook still open is the one stored last, so its file must not be among those removed.
    EXPECT_TRUE(fs::exists(notebook.StoredFile()));
}

} // namespace
