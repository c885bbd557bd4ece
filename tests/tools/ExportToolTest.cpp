// plumaro-index export: the documents it writes, in each format, for the cases where
// text could turn into markup, where the tree is unusual and where notes are missing.
#include "../core/TestNames.h"
#include "ToolFixture.h"

#include <map>

namespace {

using namespace std::string_literals;

// 中文 and 第一行 in the code page and in UTF-8.
const std::string kChinese = "\xd6\xd0\xce\xc4";
// The same two characters as kChinese. An index and its notes hold the code page bytes, while file
// names on disk and the tool's messages use this spelling.
const std::string kChineseUtf8 = "中文";
const std::string kFirstLine = "\xb5\xda\xd2\xbb\xd0\xd0";

// One export and what it must print. The index and the notes are raw bytes as the tool reads them,
// so the rows spell out each CR LF; the expected text is UTF-8 with LF line ends.
struct ExportCase {
    const char* intent;
    const char* format;
    // One node per line: the parent's path, a tab, the name, a tab, the note file or nothing, then
    // CR LF. An empty first field puts the node at the top, so "/A\tB\t\r\n" is B under A. A
    // parent path that no line defines makes the node an orphan.
    std::string index;
    std::map<std::string, std::string> notes; // note file name below NoteDAT/ -> bytes
    // Text and Markdown rows hold the whole output, because only HTML passes through FromMain
    // before the comparison.
    std::string expected;                     // HTML: from <main> on
    // 1 stands for a document that was written although a note in it could not be read; such a row
    // still compares the whole output.
    int status = 0;
};

// Gives the export tests a notebook on disk. Tests that look for settings files elsewhere write
// their own files and leave Notebook alone, since its Plumaro.ini in the test's folder would be
// found first.
class ExportTool : public PlumaroIndexTool {
protected:
    // A notebook in the test's folder: an empty Plumaro.ini names the current folder.
    std::string Notebook(const std::string& index,
                         const std::map<std::string, std::string>& notes = {})
    {
        Write("Plumaro.ini", "");
        // Made even when there are no notes, so that a note which the index names and the test
        // leaves out is missing as a file and not for want of its folder.
        std::filesystem::create_directories(m_folder / "NoteDAT");
        for (const auto& [file, bytes] : notes)
            Write("NoteDAT/" + file, bytes);
        // The index bytes go out unchanged, and the returned path is what the tests pass to the
        // tool as its argument.
        return Write("book.nid", index).string();
    }
};

class ExportFormats : public ExportTool, public ::testing::WithParamInterface<ExportCase> {};

// The part of a page after its head and table of contents.
std::string FromMain(const std::string& page)
{
    // The marker is seven characters with its line feed, hence the 7 below. A page without it
    // comes back whole, so a failed comparison shows all that was written.
    const std::size_t main = page.find("<main>\n");
    return main == std::string::npos ? page : page.substr(main + 7);
}

// Builds the row's notebook, exports it to standard output and compares status and text. The three
// suites below share this body and differ only in their rows.
TEST_P(ExportFormats, WritesTheDocument)
{
    const ExportCase& row = GetParam();
    const ToolRun run = Tool({"export", "--format", row.format, Notebook(row.index, row.notes)});
    EXPECT_EQ(run.status, row.status) << run.err;
    // The format is made a std::string because comparing two char pointers with == would compare
    // addresses and not the text.
    EXPECT_EQ(std::string(row.format) == "html" ? FromMain(run.out) : run.out, row.expected);
    // Rows that expect a failure leave standard error unchecked here;
    // MissingNotesAreNamedOnStandardError compares its wording.
    if (row.status == 0) {
        EXPECT_EQ(run.err, "");
    }
}

// The 32 punctuation characters of ASCII. None is a tab, a CR or a LF, so together they fit into
// the name field of one index line.
const std::string kAllPunctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

// Depth sets the number of # signs up to six; from the seventh level on the full path stands in
// bold. An ampersand is escaped only where it would begin a reference: "Tom & Jerry" stays,
// "&amp;" becomes "&amp;amp;". A fence is one backtick longer than the longest run in the note, so
// four inside give five around. Of "b\r\r\n" only the second CR goes. A note that doesn't end in
// LF gets one before the closing fence. The literal in the NUL row is split because the b after
// \xBD would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Markdown, ExportFormats,
    ::testing::Values(
        ExportCase{"nesting Chinese and notes as the editor shows them",
                   "markdown",
                   "\t" + kChinese + "\tNoteDAT/A.dat\r\n/" + kChinese +
                       "\tB\t\r\n\tC\tNoteDAT/C.dat\r\n",
                   {{"A.dat", kFirstLine + "\r\n" + kChinese}, {"C.dat", "plain\n"}},
                   "# 中文\n\n```\n第一行\n中文\n```\n\n## B\n\n# C\n\n```\nplain\n```\n\n"},
        ExportCase{"markup characters of a name are escaped and the others kept",
                   "markdown",
                   "\t" + kAllPunctuation + "\t\r\n",
                   {},
                   R"(# !"#$%&'()\*+,-./:;&lt;=>?&#x40;\[\\\]^\_\`\{|}&#x7E;)"
                   "\n\n"},
        ExportCase{"HTML and ampersands in names read as they are",
                   "markdown",
                   "\t<script>alert('x')\t\r\n\tTom & Jerry &amp;\t\r\n",
                   {},
                   "# &lt;script>alert('x')\n\n# Tom & Jerry &amp;amp;\n\n"},
        ExportCase{"white space at a name's ends is kept as references",
                   "markdown",
                   "\t  a b\xa1\xa1\t\r\n", // ends in an ideographic space
                   {},
                   "# &#x20;&#x20;a b&#x3000;\n\n"},
        ExportCase{"note text stays text inside a fence longer than its backtick runs",
                   "markdown",
                   "\tA\tNoteDAT/A.dat\r\n",
                   {{"A.dat", "# not a heading\r\n````\r\n<b>*x*</b> [l](u)"}},
                   "# A\n\n`````\n# not a heading\n````\n<b>*x*</b> [l](u)\n`````\n\n"},
        ExportCase{"beyond six levels bold lines with the path",
                   "markdown",
                   "\t1\t\r\n/1\t2\t\r\n/1/2\t3\t\r\n/1/2/3\t4\t\r\n/1/2/3/4\t5\t\r\n"
                   "/1/2/3/4/5\t6\t\r\n/1/2/3/4/5/6\t7\t\r\n/1/2/3/4/5/6/7\t8*\t\r\n",
                   {},
                   "# 1\n\n## 2\n\n### 3\n\n#### 4\n\n##### 5\n\n###### 6\n\n"
                   "**/1/2/3/4/5/6/7**\n\n**/1/2/3/4/5/6/7/8\\***\n\n"},
        ExportCase{"orphans last under their own heading",
                   "markdown",
                   "\tA\t\r\n/Q\tlost\tNoteDAT/Q.dat\r\n/A\tB\t\r\n",
                   {{"Q.dat", "q"}},
                   "# A\n\n## B\n\n# Orphans (not shown in the tree)\n\n## /Q/lost\n\n"
                   "```\nq\n```\n\n"},
        ExportCase{"a missing note is marked and the status says so",
                   "markdown",
                   "\tA\tNoteDAT/gone.dat\r\n",
                   {},
                   "# A\n\n*Note file not read: NoteDAT/gone.dat (no such file)*\n\n",
                   1},
        ExportCase{"only a CR before a LF goes, as in the editor",
                   "markdown",
                   "\tA\tNoteDAT/A.dat\r\n",
                   {{"A.dat", "\ra\rb\r\r\nc\r\n\r\nd\r"}},
                   "# A\n\n```\n\ra\rb\r\nc\n\nd\r\n```\n\n"},
        ExportCase{"a NUL and a byte of no character become replacement characters",
                   "markdown",
                   "\tA\tNoteDAT/A.dat\r\n",
                   {{"A.dat", "a\0b\x80"s}},
                   "# A\n\n```\na\xEF\xBF\xBD"
                   "b\xEF\xBF\xBD\n```\n\n"},
        ExportCase{"a character beyond the basic plane",
                   "markdown",
                   "\t\x94\x39\xfc\x36\tNoteDAT/A.dat\r\n",
                   {{"A.dat", "\x94\x39\xfc\x36"}},
                   "# 😀\n\n```\n😀\n```\n\n"},
        ExportCase{"an empty notebook gives an empty document", "markdown", "", {}, ""}),
    NameByIntent());

// Ids count the nodes in the order written and run on into the orphans: after seven tree nodes,
// /Q/lost is n8, while the orphans' heading has an id of its own. The line feed after <pre> is
// needed because an HTML parser drops the first one there; without it a note's leading empty line
// would vanish. A tab is kept, but NUL, \x01 and \x1b become U+FFFD. Beyond h6 a node is a
// paragraph with its path in bold, still carrying its id for the contents to link to.
INSTANTIATE_TEST_SUITE_P(
    Html, ExportFormats,
    ::testing::Values(
        ExportCase{"markup characters of names and notes are escaped",
                   "html",
                   "\t<b>&\"'\tNoteDAT/A.dat\r\n",
                   {{"A.dat", "</pre><script>x('&')</script>\r\n\tend"}},
                   "<h1 id=\"n1\">&lt;b&gt;&amp;&quot;&#39;</h1>\n<pre>\n"
                   "&lt;/pre&gt;&lt;script&gt;x(&#39;&amp;&#39;)&lt;/script&gt;\n\tend</pre>\n"
                   "</main>\n</body>\n</html>\n"},
        ExportCase{"a leading empty line of a note survives the page",
                   "html",
                   "\tA\tNoteDAT/A.dat\r\n",
                   {{"A.dat", "\r\nsecond"}},
                   "<h1 id=\"n1\">A</h1>\n<pre>\n\nsecond</pre>\n</main>\n</body>\n</html>\n"},
        ExportCase{"control characters become replacement characters",
                   "html",
                   "\tA\x1b\tNoteDAT/A.dat\r\n",
                   {{"A.dat", "x\x01y\0z"s}},
                   "<h1 id=\"n1\">A\xEF\xBF\xBD</h1>\n<pre>\nx\xEF\xBF\xBDy\xEF\xBF\xBDz</pre>\n"
                   "</main>\n</body>\n</html>\n"},
        ExportCase{"deep nodes orphans and missing notes",
                   "html",
                   "\t1\t\r\n/1\t2\t\r\n/1/2\t3\t\r\n/1/2/3\t4\t\r\n/1/2/3/4\t5\t\r\n"
                   "/1/2/3/4/5\t6\t\r\n/1/2/3/4/5/6\t7\tNoteDAT/gone.dat\r\n/Q\tlost\t\r\n",
                   {},
                   "<h1 id=\"n1\">1</h1>\n<h2 id=\"n2\">2</h2>\n<h3 id=\"n3\">3</h3>\n"
                   "<h4 id=\"n4\">4</h4>\n<h5 id=\"n5\">5</h5>\n<h6 id=\"n6\">6</h6>\n"
                   "<p id=\"n7\"><strong>/1/2/3/4/5/6/7</strong></p>\n"
                   "<p class=\"unread\">Note file not read: NoteDAT/gone.dat (no such file)</p>\n"
                   "<h1 id=\"orphans\">Orphans (not shown in the tree)</h1>\n"
                   "<h2 id=\"n8\">/Q/lost</h2>\n</main>\n</body>\n</html>\n",
                   1}),
    NameByIntent());

// A name is indented two spaces per level and its note one level further, behind a bar. B, one
// level down, therefore has its note at four spaces, and the note's own two spaces follow the bar:
// "    |   indented". An empty note line is a bare bar without a trailing space, and the CR LF
// that ends the last line adds no further bar.
INSTANTIATE_TEST_SUITE_P(
    Text, ExportFormats,
    ::testing::Values(ExportCase{"names indented by depth each followed by its note",
                                 "text",
                                 "\t" + kChinese + "\tNoteDAT/A.dat\r\n/" + kChinese +
                                     "\tB\tNoteDAT/B.dat\r\n\tC\t\r\n",
                                 {{"A.dat", "one\r\n\r\nthree\r\n"}, {"B.dat", "  indented"}},
                                 "中文\n  | one\n  |\n  | three\n  B\n    |   indented\nC\n"},
                      ExportCase{"orphans and missing notes",
                                 "text",
                                 "\tA\tNoteDAT/gone.dat\r\n/Q\tlost\t\r\n",
                                 {},
                                 "A\n  [Note file not read: NoteDAT/gone.dat (no such file)]\n\n"
                                 "Orphans (not shown in the tree):\n  /Q/lost\n",
                                 1}),
    NameByIntent());

// Checks the part of the page that FromMain cuts away for the other HTML rows: the head up to the
// style sheet, and the table of contents.
TEST_F(ExportTool, HtmlContentsNestTheTreeThenTheOrphans)
{
    // Three levels, a second top node and an orphan, so the contents have to open and close nested
    // lists as well as list plain leaves. In writing order the ids are A n1, B n2, C n3, D n4 and
    // lost n5.
    const ToolRun run =
        Tool({"export", "--format=html",
              Notebook("\tA\t\r\n/A\tB\t\r\n/A/B\tC\t\r\n\tD\t\r\n/Q\tlost\t\r\n")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The title is the index's file name without its extension, book.nid giving "book". The style
    // sheet itself is left out of the comparison.
    EXPECT_EQ(run.out.substr(0, run.out.find("<style>")),
              "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>book</title>\n");
    const std::size_t nav = run.out.find("<nav>");
    // Has to stop the test here: substr with npos as its start would throw std::out_of_range
    // instead of reporting a plain failure.
    ASSERT_NE(nav, std::string::npos);
    // A node with children becomes a details element around its own list, a leaf a bare link. The
    // orphans form one more such entry at the end, linked to their heading, and are listed by full
    // path because they have no place in the tree.
    EXPECT_EQ(run.out.substr(nav, run.out.find("<main>") - nav),
              "<nav>\n<details open><summary>Contents</summary>\n<ul>\n"
              "<li><details><summary><a href=\"#n1\">A</a></summary>\n<ul>\n"
              "<li><details><summary><a href=\"#n2\">B</a></summary>\n<ul>\n"
              "<li><a href=\"#n3\">C</a></li>\n"
              "</ul></details></li>\n</ul></details></li>\n"
              "<li><a href=\"#n4\">D</a></li>\n"
              "<li><details><summary><a href=\"#orphans\">Orphans (not shown in the tree)</a>"
              "</summary>\n<ul>\n<li><a href=\"#n5\">/Q/lost</a></li>\n</ul></details></li>\n"
              "</ul>\n</details>\n</nav>\n");
}

// The words around the notebook's own follow the environment's language, as the
// program's window does.
struct LanguageCase {
    std::string intent;
    // NAME=value strings handed to the tool's run; an empty value such as "LANGUAGE=" rules that
    // variable out, so that the next one decides.
    std::vector<std::string> environment;
    std::string contents;
    std::string orphans;
    std::string unread;
};

class ExportLanguage : public ExportTool, public ::testing::WithParamInterface<LanguageCase> {};

// Runs export and then tree in the row's environment, so the two commands are held to the same
// words for the orphans.
TEST_P(ExportLanguage, HeadingsFollowTheEnvironment)
{
    const LanguageCase& c = GetParam();
    // The index has both a missing note and an orphan, so that each of the three translated
    // phrases appears on the page. The missing note is also why status 1 is the right result
    // below.
    const ToolRun run =
        Tool({"export", "--format=html", Notebook("\tA\tNoteDAT/gone.dat\r\n/Q\tlost\t\r\n")}, {},
             c.environment);
    ASSERT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("<summary>" + c.contents + "</summary>"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("<h1 id=\"orphans\">" + c.orphans + "</h1>"), std::string::npos)
        << run.out;
    // Only the words before the colon are compared with the row; the reason in brackets after the
    // file name is left open.
    EXPECT_NE(run.out.find("<p class=\"unread\">" + c.unread + ": NoteDAT/gone.dat"),
              std::string::npos)
        << run.out;
    // Notebook overwrites book.nid with an index whose A has no note, since tree needs only the
    // orphan to print its heading.
    const ToolRun tree = Tool({"tree", Notebook("\tA\t\r\n/Q\tlost\t\r\n")}, {}, c.environment);
    EXPECT_NE(tree.out.find("\n" + c.orphans + ":\n"), std::string::npos) << tree.out;
}

const std::string kChineseContents = "目录";
const std::string kChineseOrphans = "不在树中的节点";
const std::string kChineseUnread = "未能读出节点文件";

// The variables count in the order LANGUAGE, LC_ALL, LANG, so a row that tests a later one empties
// the earlier ones. In "fr:zh_CN:en" the tool has no French, passes over it and takes Chinese, the
// next in the list. zh_TW gets the same words as zh_CN, and the C locale falls back to English.
INSTANTIATE_TEST_SUITE_P(
    Languages, ExportLanguage,
    ::testing::Values(LanguageCase{"nominal: LANGUAGE asks for Chinese",
                                   {"LANGUAGE=zh_CN"},
                                   kChineseContents,
                                   kChineseOrphans,
                                   kChineseUnread},
                      LanguageCase{"nominal: English",
                                   {"LANGUAGE=en_US"},
                                   "Contents",
                                   "Orphans (not shown in the tree)",
                                   "Note file not read"},
                      LanguageCase{"LANG alone, any zh locale",
                                   {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=zh_TW.UTF-8"},
                                   kChineseContents,
                                   kChineseOrphans,
                                   kChineseUnread},
                      LanguageCase{"LC_ALL before LANG",
                                   {"LANGUAGE=", "LC_ALL=en_GB.UTF-8", "LANG=zh_CN.UTF-8"},
                                   "Contents",
                                   "Orphans (not shown in the tree)",
                                   "Note file not read"},
                      LanguageCase{"the first Chinese or English language of a list",
                                   {"LANGUAGE=fr:zh_CN:en"},
                                   kChineseContents,
                                   kChineseOrphans,
                                   kChineseUnread},
                      LanguageCase{"robustness: no locale at all",
                                   {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=C"},
                                   "Contents",
                                   "Orphans (not shown in the tree)",
                                   "Note file not read"}),
    NameByIntent());

// Exports one long note in each format and looks for text on both sides of a long run of letters,
// where a shortened or split read would show.
TEST_F(ExportTool, TheWholeNoteBeyondWhatTheEditorShows)
{
    // After 61439 letters the two bytes of 中 lie at offsets 61439 and 61440, so a cut after 61440
    // bytes would part them and yield replacement characters instead of the character.
    const std::string head(61439, 'a');
    const std::string index =
        Notebook("\tA\tNoteDAT/A.dat\r\n", {{"A.dat", head + "\xd6\xd0tail\r\nlast line"}});
    for (const char* format : {"markdown", "html", "text"}) {
        const ToolRun run = Tool({"export", "--format", format, index});
        EXPECT_EQ(run.status, 0) << format;
        // The search covers all the letters, the character and the line end at once, so a byte
        // lost or doubled at the join fails it. The note's CR LF has to arrive as LF in every
        // format.
        EXPECT_NE(run.out.find(head + "中tail\n"), std::string::npos) << format;
        EXPECT_NE(run.out.find("last line"), std::string::npos) << format;
    }
}

// The document goes to standard output with its marks, and standard error gets one line per unread
// note, in index order.
TEST_F(ExportTool, MissingNotesAreNamedOnStandardError)
{
    const ToolRun run = Tool({"export", "--format", "text",
                              Notebook("\tA\tNoteDAT/gone.dat\r\n\tB\tNoteDAT/B.dat\r\n"
                                       "\tC\tNoteDAT/" +
                                           kChinese + ".dat\r\n",
                                       {{"B.dat", "b"}})});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plumaro-index: line 1: note file NoteDAT/gone.dat not read: no such file\n"
                       "plumaro-index: line 3: note file NoteDAT/" +
                           kChineseUtf8 + ".dat not read: no such file\n");
}

// A note that cannot be loaded must cost only itself: its place is marked, B after it is still
// exported, and the status is 1 as for a missing note.
TEST_F(ExportTool, ANoteTooLargeForMemoryIsMarkedAndTheRestWritten)
{
    // A.dat is created empty because resize_file needs an existing file to extend.
    const std::string index =
        Notebook("\tA\tNoteDAT/A.dat\r\n\tB\tNoteDAT/B.dat\r\n", {{"A.dat", ""}, {"B.dat", "b"}});
    // Reported as two terabytes, holding none.
    std::filesystem::resize_file(m_folder / "NoteDAT/A.dat", std::uintmax_t{2} << 40);
    const ToolRun run = Tool({"export", "--format", "text", "-o", "out.txt", index});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plumaro-index: line 1: note file NoteDAT/A.dat not read: too large to "
                       "read into memory\n");
    // The reason in brackets is the same as on standard error, so the document alone tells why the
    // note is absent.
    EXPECT_EQ(Contents(m_folder / "out.txt"),
              "A\n  [Note file not read: NoteDAT/A.dat (too large to read into memory)]\n"
              "B\n  | b\n");
}

// Exports the same index twice, once to standard output and once with -o, and requires the same
// bytes from both.
TEST_F(ExportTool, OutputFileHoldsWhatStandardOutputWould)
{
    const std::string index = Notebook("\tA\tNoteDAT/A.dat\r\n", {{"A.dat", "note"}});
    const ToolRun toStdout = Tool({"export", "--format", "markdown", index});
    const ToolRun toFile = Tool({"export", "--format", "markdown", "-o", "out.md", index});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    // With -o nothing may be echoed to standard output, or a script that reads it would get the
    // document twice.
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(Contents(m_folder / "out.md"), toStdout.out);

    // The tool doesn't create the folders of an output path. Nothing can be written, which is
    // status 2, unlike the 1 of a document with gaps.
    const ToolRun nowhere =
        Tool({"export", "--format", "markdown", "-o", "no/such/folder/out.md", index});
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.err, "plumaro-index: cannot write no/such/folder/out.md: invalid path\n");
}

// One -o target for an export whose target may be a file that the export itself reads. Without a
// refusal, writing it would destroy the notebook's own data.
struct OwnFileCase {
    const char* intent;
    std::string output;    // -o, from the notebook's folder
    // For a symbolic link this is the text stored in the link; for a hard link it is a path below
    // the test's folder.
    std::string link;      // made before the run when given: a link named output to this
    bool hardLink = false; // the link is a hard one
    std::string complaint; // empty: the export is written
    // Fits the refused rows. The rows that are written say 1, because D's note new.dat cannot be
    // read in any of them.
    int status = 2;
};

class ExportOverOwnFiles : public ExportTool, public ::testing::WithParamInterface<OwnFileCase> {};

// The index, two notes (one named in Chinese) and a node whose note is not there yet.
TEST_P(ExportOverOwnFiles, RefusesTheIndexAndEveryNote)
{
    const OwnFileCase& row = GetParam();
    // Names C's note in the code page, whereas the file itself is written below under its UTF-8
    // name. The tool has to match the two to see that -o names that note.
    const std::string index = "\tA\tNoteDAT/A.dat\r\n\tB\tNoteDAT/B.dat\r\n\tC\tNoteDAT/" +
                              kChinese + ".dat\r\n\tD\tNoteDAT/new.dat\r\n";
    Notebook(index, {{"A.dat", "note A"}, {"B.dat", "note B"}});
    Write("NoteDAT/" + kChineseUtf8 + ".dat", "note C");
    // The target of the row in which an ordinary file is replaced; its old text must be gone
    // afterwards.
    Write("other.md", "old export");
    // A hard link needs the full path to its target, as a relative one would count from the test
    // process's own folder. A symbolic link's relative target counts from the folder the link is
    // in, so "book.nid" is enough.
    if (!row.link.empty() && row.hardLink)
        std::filesystem::create_hard_link(m_folder / row.link, m_folder / row.output);
    else if (!row.link.empty())
        std::filesystem::create_symlink(row.link, m_folder / row.output);

    const ToolRun run = Tool({"export", "--format", "markdown", "-o", row.output, "book.nid"});
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_EQ(run.out, "");
    // The index and the notes are compared after every row, refused or written. Writing in place
    // through a link would show here, since copy.md shares its bytes with B.dat and book.md leads
    // to book.nid.
    EXPECT_EQ(Contents(m_folder / "book.nid"), index);
    EXPECT_EQ(Contents(m_folder / "NoteDAT/A.dat"), "note A");
    EXPECT_EQ(Contents(m_folder / "NoteDAT/B.dat"), "note B");
    EXPECT_EQ(Contents(m_folder / ("NoteDAT/" + kChineseUtf8 + ".dat")), "note C");
    if (row.complaint.empty()) {
        // The start of the new document is enough to show that it replaced what was there, such as
        // "old export".
        EXPECT_TRUE(Contents(m_folder / row.output).starts_with("# A\n")) << row.output;
    } else {
        EXPECT_EQ(run.err,
                  "plumaro-index: cannot write " + row.output + ": " + row.complaint + "\n");
        // A refused run must not leave a file behind under the name of the note that is not there
        // yet.
        EXPECT_FALSE(std::filesystem::exists(m_folder / "NoteDAT/new.dat"));
    }
}

// The same note is reached by its name, by a roundabout path and by a hard link, so comparing path
// strings would not be enough to pass. The last two rows have no complaint and check that the
// refusal goes no further than files that exist and belong to the notebook.
INSTANTIATE_TEST_SUITE_P(
    Tools, ExportOverOwnFiles,
    ::testing::Values(
        OwnFileCase{"the index", "book.nid", {}, false, "it is the index being exported"},
        OwnFileCase{
            "a note", "NoteDAT/A.dat", {}, false, "it is the note file NoteDAT/A.dat of line 1"},
        OwnFileCase{"a note named in Chinese",
                    "NoteDAT/" + kChineseUtf8 + ".dat",
                    {},
                    false,
                    "it is the note file NoteDAT/" + kChineseUtf8 + ".dat of line 3"},
        OwnFileCase{"a note by another path",
                    "./NoteDAT/../NoteDAT//B.dat",
                    {},
                    false,
                    "it is the note file NoteDAT/B.dat of line 2"},
        OwnFileCase{"a hard link to a note", "copy.md", "NoteDAT/B.dat", true,
                    "it is the note file NoteDAT/B.dat of line 2"},
        OwnFileCase{"a symbolic link to the index", "book.md", "book.nid", false,
                    "it is the index being exported"},
        OwnFileCase{"another file is replaced", "other.md", {}, false, {}, 1},
        OwnFileCase{
            "a note not there yet holds nothing to lose", "NoteDAT/new.dat", {}, false, {}, 1}),
    NameByIntent());

// Where the settings file lies, what it says and where the tool runs. Each row writes a single
// settings file, so the note can be found only through that one.
struct SettingsCase {
    const char* intent;
    std::string settingsFile;  // below the test's folder
    // The rows are built before a test has its folder, so an absolute prefix can't be written out
    // in them and is completed in the test.
    std::string prefix;        // "@" stands for the test's folder
    std::string runIn;         // below the test's folder
    bool xdg = false;          // XDG_CONFIG_HOME is the test's folder/config
    std::string home = "home"; // the notes' folder in book/, in UTF-8
};

class ExportSettings : public ExportTool, public ::testing::WithParamInterface<SettingsCase> {};

// The notebook lives in book/ with its notes in book/home/NoteDAT; the tool finds them
// through whichever settings file the row writes, from whichever folder it runs in.
TEST_P(ExportSettings, FindsTheNotesAsTheProgramDoes)
{
    const SettingsCase& row = GetParam();
    std::string prefix = row.prefix;
    // Only a leading "@" is replaced: "@/book/home/" becomes the test's folder followed by
    // "/book/home/".
    if (prefix.starts_with('@'))
        prefix = m_folder.path().string() + prefix.substr(1);
    // The prefix is the file's only line, ended by CR LF, which must not become part of the
    // folder's name.
    Write(row.settingsFile, prefix + "\r\n");
    Write("book/" + row.home + "/NoteDAT/A.dat", "found");
    const std::string index = Write("book/book.nid", "\tA\tNoteDAT/A.dat\r\n").string();
    std::filesystem::create_directories(m_folder / row.runIn);
    // Without xdg the tool gets no extra variables, as those rows are settled by a settings file
    // nearer than the user's configuration folder.
    const std::vector<std::string> environment =
        row.xdg ? std::vector<std::string>{"XDG_CONFIG_HOME=" + (m_folder / "config").string()}
                : std::vector<std::string>{};
    const ToolRun run =
        Tool({"export", "--format", "text", index}, m_folder / row.runIn, environment);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "A\n  | found\n");
}

// A relative prefix counts from the folder of the settings file, not from where the tool runs:
// "home/" in book/Plumaro.ini means book/home/ even when run in elsewhere. From config/Plumaro,
// "../../book/home/" climbs two levels to the test's folder and reaches the same place. In the
// last row the byte order mark must be taken off before the rest is used as a folder name.
INSTANTIATE_TEST_SUITE_P(
    Tools, ExportSettings,
    ::testing::Values(SettingsCase{"the current folder first", "book/Plumaro.ini", "home/", "book"},
                      SettingsCase{"then the index's folder with a prefix relative to it",
                                   "book/Plumaro.ini", "home/", "elsewhere"},
                      SettingsCase{"then the user's configuration folder",
                                   "config/Plumaro/Plumaro.ini", "@/book/home/", "elsewhere", true},
                      SettingsCase{"a relative prefix counts from the configuration folder",
                                   "config/Plumaro/Plumaro.ini", "../../book/home/", "elsewhere",
                                   true},
                      SettingsCase{"a settings file in UTF-8 naming a Chinese folder",
                                   "book/Plumaro.ini", "\xEF\xBB\xBF笔记/", "elsewhere", false,
                                   "笔记"}),
    NameByIntent());

// Runs first with no settings file at all and then with a misleading one, both on the same
// notebook in book/.
TEST_F(ExportTool, HomeOptionOverridesAndNoSettingsFileIsReported)
{
    Write("book/home/NoteDAT/A.dat", "found");
    const std::string index = Write("book/book.nid", "\tA\tNoteDAT/A.dat\r\n").string();
    // Puts the user's configuration folder inside the test's folder, so a Plumaro.ini of whoever
    // runs the tests can't be found and the message names a known path.
    const std::vector<std::string> environment{"XDG_CONFIG_HOME=" + (m_folder / "config").string()};

    const ToolRun lost = Tool({"export", "--format", "text", index}, {}, environment);
    EXPECT_EQ(lost.status, 2);
    EXPECT_EQ(lost.out, "");
    // The places are listed in the order they are searched: current folder, index's folder,
    // configuration folder. Each is a full path.
    EXPECT_EQ(lost.err, "plumaro-index: no Plumaro.ini found; looked in:\n  " +
                            (m_folder / "Plumaro.ini").string() + "\n  " +
                            (m_folder / "book/Plumaro.ini").string() + "\n  " +
                            (m_folder / "config/Plumaro/Plumaro.ini").string() +
                            "\ngive the notebook's home folder with --home\n");

    // This file would be found first and lead to wrong/, where there is no note, so finding the
    // note shows that --home was preferred.
    Write("Plumaro.ini", "wrong/");
    // The folder is accepted with or without its final slash; joined as plain text, the first form
    // would give "book/homeNoteDAT".
    for (const std::string home : {"book/home", "book/home/"}) {
        const ToolRun run = Tool({"export", "--home", home, "--format", "text", index});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "A\n  | found\n");
    }
}

// A's note as Markdown: a link to B, one to no node, a picture of the notebook, one from
// outside it and one from the network.
const std::string kMarkdownNote = "# T\r\n\r\n- [x] [[/B]] [[/Z]]\r\n\r\n"
                                  "![p](NoteDAT/images/P0000001.png) ![q](../out.png) "
                                  "![r](http://example.com/r.png)\r\n";

// Exports one Markdown note three ways: as a page with copied pictures, as a page with embedded
// ones, and as Markdown.
TEST_F(ExportTool, MarkdownNotesLinkInsideThePageAndCopyTheirPictures)
{
    // B has no note of its own; it is there so that [[/B]] has a node to lead to, while no line
    // defines /Z.
    const std::string index =
        Notebook("\tA\tNoteDAT/A.dat\r\n\tB\t\r\n", {{"A.dat", kMarkdownNote}});
    Write("NoteDAT/images/P0000001.png", "PNG bytes");
    // Has to exist beforehand, as -o doesn't make folders.
    std::filesystem::create_directories(m_folder / "out");
    const ToolRun run =
        Tool({"export", "--format", "html", "--notes", "markdown", "-o", "out/book.html", index});
    EXPECT_EQ(run.status, 0) << run.err;
    // [[/B]] becomes a link to the id of B's heading, n2, and [[/Z]] a marked span. The picture
    // folder takes the page's name, book.html giving book.images, and keeps the path below the
    // notebook. Pictures from outside it or from the network are neither copied nor linked but
    // shown as placeholders. The note's own heading T has no id, so it can't clash with those of
    // the nodes.
    EXPECT_EQ(
        FromMain(Contents(m_folder / "out/book.html")),
        "<h1 id=\"n1\">A</h1>\n<div class=\"note\">\n<h1>T</h1>\n<ul>\n"
        "<li><input type=\"checkbox\" checked=\"\" disabled=\"\" /> <a href=\"#n2\">[[/B]]</a> "
        "<span class=\"missing-link\">[[/Z]]</span></li>\n</ul>\n"
        "<p><img src=\"book.images/NoteDAT/images/P0000001.png\" alt=\"p\" /> "
        "<span class=\"picture-placeholder\">[../out.png]</span> "
        "<span class=\"picture-placeholder\">[http://example.com/r.png]</span></p>\n"
        "</div>\n<h1 id=\"n2\">B</h1>\n</main>\n</body>\n</html>\n");
    EXPECT_EQ(Contents(m_folder / "out/book.images/NoteDAT/images/P0000001.png"), "PNG bytes");

    const ToolRun embedded = Tool({"export", "--format", "html", "--notes", "markdown",
                                   "--embed-images", "-o", "embedded.html", index});
    EXPECT_EQ(embedded.status, 0) << embedded.err;
    // The picture's bytes in base64: "PNG" gives UE5H, " by" gives IGJ5 and "tes" gives dGVz. Nine
    // bytes divide evenly by three, so there is no padding.
    EXPECT_NE(Contents(m_folder / "embedded.html")
                  .find("<img src=\"data:image/png;base64,UE5HIGJ5dGVz\" alt=\"p\" />"),
              std::string::npos);
    // An embedded page stands alone, so no picture folder may be left beside it.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "embedded.images"));

    // In Markdown the note goes as it is, unfenced.
    const ToolRun markdown = Tool({"export", "--format", "markdown", "--notes", "markdown", index});
    EXPECT_EQ(markdown.status, 0) << markdown.err;
    // Links, task boxes and picture paths stay as written; only the line ends change. An empty
    // line after the note keeps the next node's heading apart from it.
    EXPECT_EQ(markdown.out, "# A\n\n# T\n\n- [x] [[/B]] [[/Z]]\n\n"
                            "![p](NoteDAT/images/P0000001.png) ![q](../out.png) "
                            "![r](http://example.com/r.png)\n\n# B\n\n");
}

// The note refers to a picture that is not written here. That must not stop the page, but it has
// to be reported.
TEST_F(ExportTool, APictureThatCannotBeCopiedIsNamed)
{
    const std::string index =
        Notebook("\tA\tNoteDAT/A.dat\r\n\tB\t\r\n", {{"A.dat", kMarkdownNote}});
    const ToolRun run =
        Tool({"export", "--format", "html", "--notes", "markdown", "-o", "book.html", index});
    EXPECT_EQ(run.status, 1);
    // The whole of standard error is compared, which shows that the two pictures turned into
    // placeholders don't count as failed copies.
    EXPECT_EQ(run.err, "plumaro-index: picture NoteDAT/images/P0000001.png not copied: no such "
                       "file\n");
    EXPECT_TRUE(std::filesystem::exists(m_folder / "book.html"));

    // Standard output has no place beside it for a picture folder, so copying fails for that
    // reason before the absent file matters.
    const ToolRun toStdout = Tool({"export", "--format", "html", "--notes", "markdown", index});
    EXPECT_EQ(toStdout.status, 1);
    EXPECT_NE(toStdout.err.find("not copied: the page goes to standard output"), std::string::npos);
}

TEST_F(ExportTool, BadArgumentsAreRefused)
{
    const std::string index = Notebook("\tA\t\r\n");
    // The wrong calls in order: no format, an unknown one, one without its value, no index, two
    // indexes, an option export doesn't take, an index that doesn't exist, Markdown notes in a
    // text export, an unknown kind of note, and embedding asked for without Markdown notes.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"export", index},
             {"export", "--format", "pdf", index},
             {"export", "--format"},
             {"export", "--format", "text"},
             {"export", "--format", "text", index, index},
             {"export", "--format", "text", "--json", index},
             {"export", "--format", "text", "missing.nid"},
             {"export", "--format", "text", "--notes", "markdown", index},
             {"export", "--format", "html", "--notes", "rtf", index},
             {"export", "--format", "html", "--embed-images", index}}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 2) << args.back();
        // Nothing may reach standard output, so a caller that redirects it is not left with part
        // of a document.
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("plumaro-index: ")) << run.err;
    }
}

} // namespace
