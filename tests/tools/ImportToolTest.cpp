// plumaro-index import: a folder of text and Markdown files becomes a notebook; the
// index and note files it writes, the encodings it converts, the names it chooses and
// the targets it refuses.
#include "../core/TestNames.h"
#include "../reliability/Faults.h"
#include "ToolFixture.h"

#include <set>

namespace {

namespace fs = std::filesystem;

// Fixture for the import tests. The base class runs the tool with m_folder as its working folder,
// so relative arguments such as "src" and "book.nid" name what Write puts there. Call Home()
// before the run: import refuses to work without a NoteDAT folder.
class ImportTool : public PlumaroIndexTool {
protected:
    // A notebook home in the test's folder: an empty Plumaro.ini, NoteDAT.
    void Home()
    {
        Write("Plumaro.ini", "");
        fs::create_directories(m_folder / "NoteDAT");
    }

    // Every file and folder below the test's folder, by its path relative to it.
    std::set<std::string> Everything() const
    {
        // A set makes two snapshots comparable whatever order the iterator gives. It holds names
        // only, so an overwritten file goes unnoticed here and needs a look at its bytes as well.
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder.path()))
            names.insert(fs::relative(entry.path(), m_folder.path()).string());
        return names;
    }

    // Takes the path as an index line spells it, relative to the notebook home, so the third field
    // of an expected line can be used as it stands.
    std::string Note(const std::string& file) { return Contents(m_folder / file); }
};

// Pins the order of the walk: in each folder the subfolders come first, each with all it holds,
// then the files, both sorted by name. b.txt is written before a.md so that order of creation
// cannot pass for sorting.
TEST_F(ImportTool, FoldersBecomeParentNodesAndFilesNotes)
{
    Home();
    Write("src/b.txt", "bee\n");
    Write("src/a.md", "# A\r\n");
    Write("src/part/inner/deep.markdown", "deep");
    // The upper-case extension must still count as text, and a file of no bytes still gets a note
    // file of its own, AAAAAAAB.dat.
    Write("src/part/x.TXT", "");
    // Write makes the folder on the way to .keep. The dot file gets neither a node nor a message,
    // yet its folder still becomes the node "empty".
    Write("src/empty/.keep", "");
    const ToolRun run = Tool({"import", "src", "book.nid"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // Each line is parent path, TAB, name, TAB, note file, CR LF. The top node has an empty parent
    // path, a folder an empty file field. Note names are handed out in the order of the lines, so
    // the deepest file, met first, gets AAAAAAAA.
    EXPECT_EQ(Contents(m_folder / "book.nid"), "\tsrc\t\r\n"
                                               "/src\tempty\t\r\n"
                                               "/src\tpart\t\r\n"
                                               "/src/part\tinner\t\r\n"
                                               "/src/part/inner\tdeep\tNoteDAT/AAAAAAAA.dat\r\n"
                                               "/src/part\tx\tNoteDAT/AAAAAAAB.dat\r\n"
                                               "/src\ta\tNoteDAT/AAAAAAAC.dat\r\n"
                                               "/src\tb\tNoteDAT/AAAAAAAD.dat\r\n");
    EXPECT_EQ(Note("NoteDAT/AAAAAAAA.dat"), "deep");
    EXPECT_EQ(Note("NoteDAT/AAAAAAAB.dat"), "");
    // Line ends are kept as they were: CR LF here, a bare LF in the next note.
    EXPECT_EQ(Note("NoteDAT/AAAAAAAC.dat"), "# A\r\n");
    EXPECT_EQ(Note("NoteDAT/AAAAAAAD.dat"), "bee\n");
    // The program sees the same tree.
    EXPECT_EQ(Tool({"tree", "book.nid"}).out, "src\n  empty\n  part\n    inner\n      deep\n"
                                              "    x\n  a\n  b\n");
}

// One source file's bytes and the bytes its note must hold after the import; intent labels the
// case.
struct EncodingCase {
    const char* intent;
    std::string file;
    std::string note;
};

class ImportEncodings : public ImportTool, public ::testing::WithParamInterface<EncodingCase> {};

// The source holds a single file and NoteDAT starts empty, so the note is AAAAAAAA.dat in every
// case.
TEST_P(ImportEncodings, Utf8TextIsConvertedAnythingElseCopied)
{
    Home();
    Write("src/note.txt", GetParam().file);
    const ToolRun run = Tool({"import", "src", "book.nid"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Note("NoteDAT/AAAAAAAA.dat"), GetParam().note);
}

// Valid UTF-8 goes to the code page: the six bytes of 中文 become D6 D0 CE C4, a leading EF BB BF is
// dropped, and U+1F600 takes the four-byte GB18030 form. D6 D0 is no valid UTF-8, since D0 cannot
// continue a character, so that file is copied. E4 B8 lacks its third byte, and the whole file is
// copied, not just its valid start.
INSTANTIATE_TEST_SUITE_P(
    Tools, ImportEncodings,
    ::testing::Values(
        EncodingCase{"UTF-8 Chinese", "中文\nline\n", "\xd6\xd0\xce\xc4\nline\n"},
        EncodingCase{"UTF-8 with a byte-order mark", "\xEF\xBB\xBF中", "\xd6\xd0"},
        EncodingCase{"a character beyond the basic plane", "😀", "\x94\x39\xfc\x36"},
        EncodingCase{"GBK bytes unchanged", "\xd6\xd0\xce\xc4\r\n", "\xd6\xd0\xce\xc4\r\n"},
        EncodingCase{"UTF-8 cut inside a character unchanged", "ab\xE4\xB8", "ab\xE4\xB8"},
        EncodingCase{"plain ASCII unchanged", "plain\r\n", "plain\r\n"}),
    NameByIntent());

// Covers two separate clashes: node names within one folder, and note file names already taken in
// NoteDAT.
TEST_F(ImportTool, NamesAreKeptApartAndFreeNoteNamesUsed)
{
    Home();
    // Takes the first note name, so the import has to begin at AAAAAAAB and leave these bytes
    // alone.
    Write("NoteDAT/AAAAAAAA.dat", "someone else's");
    // The folder "a" is placed before the files, so it gets the plain name. a.md, a.text and a.txt
    // would all be "a" as well and therefore keep their extensions.
    Write("src/a/inside.txt", "in");
    Write("src/a.txt", "text");
    Write("src/a.md", "markdown");
    Write("src/a.text", "more text");
    Write("src/中文.md", "chinese name");
    // Left out with a message, while the hidden file below is left out without one. Neither
    // changes the exit status of 0.
    Write("src/picture.png", "png");
    Write("src/.hidden.txt", "hidden");
    const ToolRun run = Tool({"import", "src", "book.nid"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The Chinese file name is converted to the code page just as note text is, and its node
    // follows the ASCII names.
    EXPECT_EQ(Contents(m_folder / "book.nid"), "\tsrc\t\r\n"
                                               "/src\ta\t\r\n"
                                               "/src/a\tinside\tNoteDAT/AAAAAAAB.dat\r\n"
                                               "/src\ta.md\tNoteDAT/AAAAAAAC.dat\r\n"
                                               "/src\ta.text\tNoteDAT/AAAAAAAD.dat\r\n"
                                               "/src\ta.txt\tNoteDAT/AAAAAAAE.dat\r\n"
                                               "/src\t\xd6\xd0\xce\xc4\tNoteDAT/AAAAAAAF.dat\r\n");
    EXPECT_EQ(Note("NoteDAT/AAAAAAAA.dat"), "someone else's");
    const std::string src = (m_folder / "src").string();
    // The message on the picture comes ahead of those on the names, although picture.png sorts
    // after the three files: files left out of a folder are reported before its notes are named.
    EXPECT_EQ(run.err, "plumaro-index: " + src +
                           "/picture.png: left out: not a text or Markdown file\n"
                           "plumaro-index: " +
                           src +
                           "/a.md: its folder has a node of that name: this one is "
                           "\"a.md\"\n"
                           "plumaro-index: " +
                           src +
                           "/a.text: its folder has a node of that name: this one "
                           "is \"a.text\"\n"
                           "plumaro-index: " +
                           src +
                           "/a.txt: its folder has a node of that name: this one is "
                           "\"a.txt\"\n");
}

TEST_F(ImportTool, WritesNothingButTheIndexAndNewNotes)
{
    Home();
    Write("src/one.txt", "1");
    Write("src/sub/two.md", "2");
    // Taken after the sources are in place and before the run, so the difference is the tool's own
    // work.
    std::set<std::string> expected = Everything();
    const ToolRun run = Tool({"import", "src", "book.nid"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Exact equality also catches a temporary file left behind. With two sources, just two note
    // names may be used.
    expected.insert({"book.nid", "NoteDAT/AAAAAAAA.dat", "NoteDAT/AAAAAAAB.dat"});
    EXPECT_EQ(Everything(), expected);
}

// A command line that import must turn down. noteFolder false removes NoteDAT before the run.
struct RefusedCase {
    const char* intent;
    std::vector<std::string> args;
    bool noteFolder = true;
    std::string message; // the start of what standard error says
};

class ImportRefused : public ImportTool, public ::testing::WithParamInterface<RefusedCase> {};

// A refusal gives status 2 and leaves the folder as it was; an import that had to leave out
// unreadable files gives 1 instead.
TEST_P(ImportRefused, ChangesNothing)
{
    Home();
    // fs::remove deletes a folder only when it is empty, which NoteDAT is straight after Home().
    if (!GetParam().noteFolder)
        fs::remove(m_folder / "NoteDAT");
    // Present in every case, not just the one that names it, so the checks at the end hold for all
    // of them.
    Write("existing.nid", "keep me");
    Write("src/one.txt", "1");
    const std::set<std::string> before = Everything();
    const ToolRun run = Tool(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.starts_with(GetParam().message)) << run.err;
    // This also shows that a refused run makes neither the index nor a NoteDAT folder that was
    // absent. The names cannot show a replaced index, hence the check of its bytes.
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(Contents(m_folder / "existing.nid"), "keep me");
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ImportRefused,
    ::testing::Values(
        RefusedCase{"an existing index",
                    {"import", "src", "existing.nid"},
                    true,
                    "plumaro-index: existing.nid exists already: it is not replaced"},
        RefusedCase{"a source that is no folder",
                    {"import", "src/one.txt", "new.nid"},
                    true,
                    "plumaro-index: src/one.txt is not a folder"},
        RefusedCase{"no NoteDAT folder",
                    {"import", "src", "new.nid"},
                    false,
                    "plumaro-index: the notes' folder NoteDAT does not exist"},
        RefusedCase{"a missing argument", {"import", "src"}, true, "plumaro-index: import needs"}),
    NameByIntent());

// No link is followed, whether it leads out of the source, to a file within it, to a folder or
// nowhere. Leaving links out is reported but is no failure, so the status stays 0.
TEST_F(ImportTool, LinksAreLeftOutWhereverTheyLead)
{
    Home();
    Write("secret", "private key");
    Write("src/a.txt", "a");
    Write("src/sub/b.md", "b");
    fs::create_symlink(m_folder / "secret", m_folder / "src/notes.txt");
    // A relative target is resolved from the link's own folder, so this one leads to src/a.txt,
    // which is imported once, under its own name.
    fs::create_symlink("a.txt", m_folder / "src/again.txt");
    // Leads to the folder that holds src. A walk that followed it would come to src/up/src/up and
    // so on.
    fs::create_symlink(m_folder.path(), m_folder / "src/up");
    // With no target there is no telling file from folder, so its message says just "a link".
    fs::create_symlink("nowhere.md", m_folder / "src/dangling.md");
    const ToolRun run = Tool({"import", "src", "book.nid"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Contents(m_folder / "book.nid"), "\tsrc\t\r\n"
                                               "/src\tsub\t\r\n"
                                               "/src/sub\tb\tNoteDAT/AAAAAAAA.dat\r\n"
                                               "/src\ta\tNoteDAT/AAAAAAAB.dat\r\n");
    // Two regular files give two notes; a third would mean that a link had been read.
    EXPECT_FALSE(fs::exists(m_folder / "NoteDAT/AAAAAAAC.dat"));
    const std::string src = (m_folder / "src").string();
    EXPECT_EQ(run.err, "plumaro-index: " + src + "/again.txt: left out: a link to a file\n" +
                           "plumaro-index: " + src + "/dangling.md: left out: a link\n" +
                           "plumaro-index: " + src + "/notes.txt: left out: a link to a file\n" +
                           "plumaro-index: " + src + "/up: left out: a link to a folder\n");
}

// One unreadable file or folder must not stop the import. Three kinds are tried: a file and a
// folder without permissions, and a file too large to load.
TEST_F(ImportTool, WhatCannotBeReadIsLeftOutAndTheRestImported)
{
    Home();
    Write("src/a.txt", "a");
    Write("src/denied.md", "no");
    Write("src/locked/inside.txt", "no");
    Write("src/z/open.txt", "z");
    // Reported as two terabytes, holding none: more than memory can hold.
    Write("src/z/huge.txt", "");
    fs::resize_file(m_folder / "src/z/huge.txt", std::uintmax_t{2} << 40);
    // Permissions are taken away only after the contents are written, since Write could not get
    // into a locked folder.
    fs::permissions(m_folder / "src/denied.md", fs::perms::none);
    fs::permissions(m_folder / "src/locked", fs::perms::none);
    // For the rest of this test program: the permissions bind the tool as any user.
    ASSERT_TRUE(DropPermissionOverrideForPrograms());
    const ToolRun run = Tool({"import", "src", "book.nid"});
    // Given back before the checks, so that the folder can be listed and removed again however
    // they turn out. denied.md needs no such step: deleting a file depends on its folder's
    // permissions.
    fs::permissions(m_folder / "src/locked", fs::perms::owner_all);
    // Status 1 means that the index was written but something could not be read.
    EXPECT_EQ(run.status, 1) << run.err;
    // The locked folder gets no node at all, unlike an empty one. huge.txt comes before open.txt,
    // yet open.txt gets AAAAAAAA: a file that cannot be read uses up no note name.
    EXPECT_EQ(Contents(m_folder / "book.nid"), "\tsrc\t\r\n"
                                               "/src\tz\t\r\n"
                                               "/src/z\topen\tNoteDAT/AAAAAAAA.dat\r\n"
                                               "/src\ta\tNoteDAT/AAAAAAAB.dat\r\n");
    EXPECT_EQ(Note("NoteDAT/AAAAAAAA.dat"), "z");
    EXPECT_EQ(Note("NoteDAT/AAAAAAAB.dat"), "a");
    EXPECT_FALSE(fs::exists(m_folder / "NoteDAT/AAAAAAAC.dat"));
    const std::string src = (m_folder / "src").string();
    // The messages follow the walk: the folders locked and z, with what z holds, then the files of
    // src itself.
    EXPECT_EQ(run.err,
              "plumaro-index: " + src + "/locked: left out: cannot be read (access denied)\n" +
                  "plumaro-index: " + src +
                  "/z/huge.txt: left out: cannot be read (too large to read into memory)\n" +
                  "plumaro-index: " + src +
                  "/denied.md: left out: cannot be read (access denied)\n");
}

// Takes text through both conversions, UTF-8 to the code page on import and back on export, and
// expects the characters it began with.
TEST_F(ImportTool, AnImportedFolderExportsAsItsFiles)
{
    Home();
    Write("src/notes/first.md", "# 标题\n正文 *text*\n");
    // This note holds a fence of three backticks itself, so the export has to wrap it in four;
    // three would end the block early.
    Write("src/notes/second.txt", "```\ncode\n```\n");
    ASSERT_EQ(Tool({"import", "src", "book.nid"}).status, 0);
    const ToolRun run = Tool({"export", "--format", "markdown", "book.nid"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Heading depth follows tree depth: src has one #, notes two, the notes themselves three.
    // Without --notes the text goes into a fenced block, so its own "# 标题" does not become a
    // heading.
    EXPECT_EQ(run.out, "# src\n\n## notes\n\n### first\n\n```\n# 标题\n正文 *text*\n```\n\n"
                       "### second\n\n````\n```\ncode\n```\n````\n\n");
}

} // namespace
