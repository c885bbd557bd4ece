// plumaro-index check: each kind of finding as a line of text and as a JSON line, a
// clean notebook, and the exit statuses.
#include "../core/TestNames.h"
#include "ToolFixture.h"

#include <sys/stat.h>
#include <utility>

namespace {

using namespace std::string_literals;

// One notebook and the reports expected of it. An index line holds the parent's full path, the
// node's name and its note file, parted by tabs and ended by CR LF: "/Q", "lost" and an empty file
// field make the node "/Q/lost", and a node at the top has an empty parent path.
struct CheckCase {
    const char* intent;
    // Raw bytes as they stand in the index file, so D6 D0 here is the 中 of the reports. A row with
    // a NUL byte needs the s suffix on its literal, or the string would end at that byte.
    std::string index;
    // Each is given the text "note", which shows no picture, so these rows bring no findings about
    // pictures.
    std::vector<std::string> notes; // files made below the test's folder
    // File names appear as the index writes them, so "./NoteDAT//A.dat" keeps its form although it
    // is matched with "NoteDAT/A.dat". Control bytes are written as \x0D or \x01, while quotes and
    // backslashes stay as they are.
    std::string text;               // the report; empty for a clean notebook
    std::string json;
    // Other things below the test's folder: folders, pipes, and links (name, target).
    std::vector<std::string> folders{};
    std::vector<std::string> pipes{};
    // The system resolves a relative target from the link's own folder: "../Elsewhere" for
    // NoteDAT/L.dat is the folder Elsewhere beside NoteDAT.
    std::vector<std::pair<std::string, std::string>> links{};
};

// The tool's fixture is a test class already, so the rows come in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class CheckTool : public PlumaroIndexTool, public ::testing::WithParamInterface<CheckCase> {
protected:
    // Builds the row's files and gives back the path of the index, written last, ready to be
    // passed to the tool.
    std::string Notebook(const CheckCase& row)
    {
        Write("Plumaro.ini", "");
        // Made for every row, so that pipes and links can be placed in it even when the row has no
        // notes there.
        std::filesystem::create_directories(m_folder / "NoteDAT");
        for (const std::string& note : row.notes)
            Write(note, "note");
        for (const std::string& folder : row.folders)
            std::filesystem::create_directories(m_folder / folder);
        // Nothing ever opens the pipe for writing, so a check that opened it for reading in the
        // usual way would wait for ever instead of reporting it.
        for (const std::string& pipe : row.pipes)
            EXPECT_EQ(::mkfifo((m_folder / pipe).c_str(), 0600), 0) << pipe;
        for (const auto& [name, target] : row.links)
            std::filesystem::create_symlink(target, m_folder / name);
        return Write("book.nid", row.index).string();
    }
};

// Checks one notebook twice, as text and as JSON, so the first run must leave the files as they
// were for the second to agree.
TEST_P(CheckTool, ReportsEachFindingWithItsLine)
{
    const CheckCase& row = GetParam();
    const std::string index = Notebook(row);
    const ToolRun text = Tool({"check", index});
    // The expected report decides the status: 1 when there are findings, 0 when the report is
    // empty.
    EXPECT_EQ(text.status, row.text.empty() ? 0 : 1) << text.err;
    // The whole output is compared, so a finding too many or in another order fails as well as a
    // missing one.
    EXPECT_EQ(text.out, row.text);
    // Findings belong on standard output; standard error stays empty even with status 1.
    EXPECT_EQ(text.err, "");
    const ToolRun json = Tool({"check", "--json", index});
    // The form of the report must not change the status.
    EXPECT_EQ(json.status, text.status);
    EXPECT_EQ(json.out, row.json);
}

// Findings come in the order of the index lines, and one line may have several: "../outside.dat"
// both leaves the home folder and is missing, while "/etc/passwd" only leaves it, as the machine
// has that file. "NoteDAT/../NoteDAT/C.dat" ends up inside and gives nothing. The row of names
// differing in letter case makes both files, so it needs a file system that tells them apart. The
// last argument names each row's test, and GoogleTest demands that these names be unique.
INSTANTIATE_TEST_SUITE_P(
    Tools, CheckTool,
    ::testing::Values(
        CheckCase{"a clean notebook",
                  "\tA\tNoteDAT/A.dat\r\n/A\tB\t\r\n/A\tC\tNoteDAT/C.dat\r\n",
                  {"NoteDAT/A.dat", "NoteDAT/C.dat"},
                  "",
                  ""},
        CheckCase{"orphans and the position they wait for",
                  "\tA\t\r\n/Q\tlost\t\r\n/Q/lost\tchild\t\r\n",
                  {},
                  "line 2: orphan: \"/Q/lost\" is not in the tree: it waits for a node at \"/Q\"\n"
                  "line 3: orphan: \"/Q/lost/child\" is not in the tree: it waits for a node at "
                  "\"/Q/lost\"\n",
                  "{\"line\":2,\"kind\":\"orphan\",\"path\":\"/Q/lost\",\"position\":\"/Q\"}\n"
                  "{\"line\":3,\"kind\":\"orphan\",\"path\":\"/Q/lost/child\","
                  "\"position\":\"/Q/lost\"}\n"},
        CheckCase{"a note file that does not exist",
                  "\t\xd6\xd0\tNoteDAT/\xd6\xd0.dat\r\n",
                  {},
                  "line 1: missing-note: note file \"NoteDAT/中.dat\" does not exist\n",
                  "{\"line\":1,\"kind\":\"missing-note\",\"file\":\"NoteDAT/中.dat\"}\n"},
        CheckCase{"one note file named by two nodes however it is written",
                  "\tA\tNoteDAT/A.dat\r\n\tB\t./NoteDAT//A.dat\r\n",
                  {"NoteDAT/A.dat"},
                  "line 2: shared-note: note file \"./NoteDAT//A.dat\" is named on line 1 too: "
                  "an edit of one changes both\n",
                  "{\"line\":2,\"kind\":\"shared-note\",\"file\":\"./NoteDAT//A.dat\","
                  "\"other_line\":1}\n"},
        CheckCase{"note names that differ only in letter case",
                  "\tA\tNoteDAT/AAAAAAAA.dat\r\n\tB\tNoteDAT/AAAAAAAa.dat\r\n",
                  {"NoteDAT/AAAAAAAA.dat", "NoteDAT/AAAAAAAa.dat"},
                  "line 2: case-collision: note file \"NoteDAT/AAAAAAAa.dat\" and "
                  "\"NoteDAT/AAAAAAAA.dat\" on line 1 differ only in letter case: one replaces "
                  "the other where case is ignored\n",
                  "{\"line\":2,\"kind\":\"case-collision\",\"file\":\"NoteDAT/AAAAAAAa.dat\","
                  "\"other_file\":\"NoteDAT/AAAAAAAA.dat\",\"other_line\":1}\n"},
        // The CR keeps the next CR in the line; the LF after them ends an empty line.
        CheckCase{"a file field ending in CR",
                  "\tA\tNoteDAT/A.dat\r\r\n",
                  {"NoteDAT/A.dat"},
                  "line 1: file-ends-in-cr: note file field \"NoteDAT/A.dat\\x0D\" ends in CR: a "
                  "save and open changes this line\n"
                  "line 1: missing-note: note file \"NoteDAT/A.dat\\x0D\" does not exist\n",
                  "{\"line\":1,\"kind\":\"file-ends-in-cr\",\"file\":\"NoteDAT/A.dat\\r\"}\n"
                  "{\"line\":1,\"kind\":\"missing-note\",\"file\":\"NoteDAT/A.dat\\r\"}\n"},
        CheckCase{"a line holding a NUL byte",
                  "\tA\0B\t\r\n"s,
                  {},
                  "line 1: nul-byte: the line holds a NUL byte: a save and open changes it\n",
                  "{\"line\":1,\"kind\":\"nul-byte\"}\n"},
        CheckCase{"duplicate full paths",
                  "\tA\t\r\n/A\tB\t\r\n\tA\t\r\n/A\tC\t\r\n",
                  {},
                  "line 3: duplicate-path: \"/A\" is the full path of line 1 too: only that node "
                  "gets children\n",
                  "{\"line\":3,\"kind\":\"duplicate-path\",\"path\":\"/A\",\"other_line\":1}\n"},
        CheckCase{"note paths that leave the home folder",
                  "\tA\t../outside.dat\r\n\tB\t/etc/passwd\r\n\tC\tNoteDAT/../NoteDAT/C.dat\r\n",
                  {"NoteDAT/C.dat"},
                  "line 1: leaves-home: note path \"../outside.dat\" leaves the home folder: "
                  "Plumaro will not write it\n"
                  "line 1: missing-note: note file \"../outside.dat\" does not exist\n"
                  "line 2: leaves-home: note path \"/etc/passwd\" leaves the home folder: "
                  "Plumaro will not write it\n",
                  "{\"line\":1,\"kind\":\"leaves-home\",\"file\":\"../outside.dat\"}\n"
                  "{\"line\":1,\"kind\":\"missing-note\",\"file\":\"../outside.dat\"}\n"
                  "{\"line\":2,\"kind\":\"leaves-home\",\"file\":\"/etc/passwd\"}\n"},
        // In the note folder, and outside it; a link is followed.
        CheckCase{"things that are no file where notes are named",
                  "\tA\tNoteDAT/F.dat\r\n\tB\tNoteDAT/P.dat\r\n\tC\tNoteDAT/L.dat\r\n"
                  "\tD\tOther/G.dat\r\n\tE\tNoteDAT/N.dat\r\n",
                  {"Other/plain.dat"},
                  "line 1: not-a-file: note file \"NoteDAT/F.dat\" is not a file but a folder, a "
                  "device, a pipe or a socket: Plumaro can neither show nor save it\n"
                  "line 2: not-a-file: note file \"NoteDAT/P.dat\" is not a file but a folder, a "
                  "device, a pipe or a socket: Plumaro can neither show nor save it\n"
                  "line 3: not-a-file: note file \"NoteDAT/L.dat\" is not a file but a folder, a "
                  "device, a pipe or a socket: Plumaro can neither show nor save it\n"
                  "line 4: not-a-file: note file \"Other/G.dat\" is not a file but a folder, a "
                  "device, a pipe or a socket: Plumaro can neither show nor save it\n",
                  "{\"line\":1,\"kind\":\"not-a-file\",\"file\":\"NoteDAT/F.dat\"}\n"
                  "{\"line\":2,\"kind\":\"not-a-file\",\"file\":\"NoteDAT/P.dat\"}\n"
                  "{\"line\":3,\"kind\":\"not-a-file\",\"file\":\"NoteDAT/L.dat\"}\n"
                  "{\"line\":4,\"kind\":\"not-a-file\",\"file\":\"Other/G.dat\"}\n",
                  {"NoteDAT/F.dat", "Other/G.dat", "Elsewhere"},
                  {"NoteDAT/P.dat"},
                  {{"NoteDAT/L.dat", "../Elsewhere"}, {"NoteDAT/N.dat", "../Other/plain.dat"}}},
        CheckCase{
            "JSON strings escape quotes backslashes and controls",
            "\tA\tNoteDAT/\"q\\\x01.dat\r\n",
            {},
            "line 1: missing-note: note file \"NoteDAT/\"q\\\\x01.dat\" does not exist\n",
            "{\"line\":1,\"kind\":\"missing-note\",\"file\":\"NoteDAT/\\\"q\\\\\\u0001.dat\"}\n"}),
    NameByIntent());

// Status 2 stands apart from the 1 of a notebook with findings, so that a script can tell a check
// that did not take place from one that found something.
TEST_F(PlumaroIndexTool, CheckOfAFileThatCannotBeReadGivesStatus2)
{
    Write("Plumaro.ini", "");
    const ToolRun missing = Tool({"check", (m_folder / "missing.nid").string()});
    EXPECT_EQ(missing.status, 2);
    // Nothing may look like a report, not even an empty-handed one: the complaint goes to standard
    // error alone.
    EXPECT_EQ(missing.out, "");
    // Only these words are looked for, so the rest of the message, such as the path, may change
    // freely.
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
    // The path exists this time, but it is a folder and cannot be read as an index.
    const ToolRun folder = Tool({"check", m_folder.path().string()});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(Tool({"check", "--xml", "x.nid"}).status, 2);
}

// Follows pictures both ways: from the notes to files that are missing, and from the picture
// folder to files that no note shows.
TEST_F(PlumaroIndexTool, CheckFindsMissingAndUnusedPictures)
{
    Write("Plumaro.ini", "");
    // A's note shows a picture that is there, one that is not (twice: told once), one
    // escaped, one from the network and one in a code span; B's note, in the code page,
    // shows another that is missing. Two pictures of the folder are shown by no note.
    Write("NoteDAT/A.dat", "![](NoteDAT/images/P0000001.png) ![](NoteDAT/images/gone.png)\r\n"
                           "![](NoteDAT/images/gone.png) ![](NoteDAT/images/P000000%32.png)\r\n"
                           "![](http://example.com/x.png) `![](NoteDAT/images/code.png)`\r\n");
    // The bytes D6 D0 are 中 in the code page, in the link's text and in the file name. The report
    // must name 中.png, so the note has to be decoded before its pictures are looked up.
    Write("NoteDAT/B.dat", "![\xd6\xd0](NoteDAT/images/\xd6\xd0.png)\r\n");
    // P0000001.png is shown as written and P0000002.png through its escape, since %32 is the digit
    // 2. The other three are left over: P0000003.png and old.jpg are named nowhere, and code.png
    // only in a code span, which shows no picture.
    for (const char* picture :
         {"P0000001.png", "P0000002.png", "P0000003.png", "code.png", "old.jpg"})
        Write("NoteDAT/images/"s + picture, "picture");
    const std::string index = Write("book.nid", "\tA\tNoteDAT/A.dat\r\n\tB\tNoteDAT/B.dat\r\n\tC\t"
                                                "NoteDAT/A.dat\r\n")
                                  .string();
    const ToolRun text = Tool({"check", index});
    EXPECT_EQ(text.status, 1) << text.err;
    // Findings tied to an index line come first, then the unused pictures, which belong to no line
    // and so start with "picture:" instead of a number. These are sorted by name with capitals
    // before small letters. The picture from the network gives no finding at all.
    EXPECT_EQ(text.out,
              "line 1: missing-picture: picture \"NoteDAT/images/gone.png\" shown in the note "
              "does not exist\n"
              "line 2: missing-picture: picture \"NoteDAT/images/中.png\" shown in the note does "
              "not exist\n"
              "line 3: shared-note: note file \"NoteDAT/A.dat\" is named on line 1 too: an edit "
              "of one changes both\n"
              "picture: unused-picture: picture \"NoteDAT/images/P0000003.png\" is shown in no "
              "note\n"
              "picture: unused-picture: picture \"NoteDAT/images/code.png\" is shown in no note\n"
              "picture: unused-picture: picture \"NoteDAT/images/old.jpg\" is shown in no note\n");
    const ToolRun json = Tool({"check", "--json", index});
    // An unused picture has no "line" key here, so a reader of the JSON must not count on finding
    // one in each object.
    EXPECT_EQ(json.out,
              "{\"line\":1,\"kind\":\"missing-picture\",\"file\":\"NoteDAT/images/gone.png\"}\n"
              "{\"line\":2,\"kind\":\"missing-picture\",\"file\":\"NoteDAT/images/中.png\"}\n"
              "{\"line\":3,\"kind\":\"shared-note\",\"file\":\"NoteDAT/A.dat\",\"other_line\":1}\n"
              "{\"kind\":\"unused-picture\",\"file\":\"NoteDAT/images/P0000003.png\"}\n"
              "{\"kind\":\"unused-picture\",\"file\":\"NoteDAT/images/code.png\"}\n"
              "{\"kind\":\"unused-picture\",\"file\":\"NoteDAT/images/old.jpg\"}\n");
    // Nothing was removed.
    EXPECT_TRUE(std::filesystem::exists(m_folder / "NoteDAT/images/old.jpg"));
}

} // namespace
