// Runs the plumaro-index binary as a user would and checks its output and exit status.
#include "../core/TestNames.h"
#include "ToolFixture.h"

namespace {

using namespace std::string_literals;

// The bytes of an index file and what canon must print for them.
struct CanonCase {
    const char* intent;
    std::string input;
    std::string canon;
};

class PlumaroIndexCanon : public PlumaroIndexTool,
                          public ::testing::WithParamInterface<CanonCase> {};

// Loads the input from a file and compares the whole of standard output, so a lost or added line
// end fails too.
TEST_P(PlumaroIndexCanon, WritesTheStoredFormOfWhatIsLoaded)
{
    const ToolRun run = Tool({"canon", Write("in.nid", GetParam().input).string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().canon);
    EXPECT_EQ(run.err, "");
}

// Lines get three fields and CR LF. Without a TAB the whole line becomes the third field; with
// one, "P\tN" gives parent P, an empty name and the whole line again as file; TABs after the
// second stay in the third field. A CR ends the line but takes the next byte into it, so "x\ry\n"
// gives "xy" and then an empty line. The s suffix keeps the length of a literal that begins with
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Tools, PlumaroIndexCanon,
    ::testing::Values(
        CanonCase{"empty file", "", ""},
        CanonCase{"canonical input unchanged", "\tA\tNoteDAT/AAAAAAAA.dat\r\n/A\tB\t\r\n",
                  "\tA\tNoteDAT/AAAAAAAA.dat\r\n/A\tB\t\r\n"},
        CanonCase{"CR takes the next byte", "x\ry\nz\r\n", "\t\txy\r\n\t\t\r\n\t\tz\r\n"},
        CanonCase{"CR before anything", "\rx", "\t\tx\r\n"},
        CanonCase{"LF line ends and unterminated last line", "P\tN\tF\nlast",
                  "P\tN\tF\r\n\t\tlast\r\n"},
        CanonCase{"one TAB and three TABs", "P\tN\r\nP\tN\tF\tX\r\n",
                  "P\t\tP\tN\r\nP\tN\tF\tX\r\n"},
        CanonCase{"unterminated line of 128 bytes", std::string(128, 'a'),
                  "\t\t" + std::string(128, 'a') + "\r\n"},
        CanonCase{"binary bytes pass through", "\0\xff\t\x80\t\x1a\r\n"s,
                  "\0\xff\t\x80\t\x1a\r\n"s}),
    NameByIntent());

// Children are found by path, not by position: C stands after A in the file but is shown under 中文.
// The orphan is listed with its line number, 3, and its full path, and the status is still 0.
TEST_F(PlumaroIndexTool, TreeShowsNestingInUtf8ThenOrphans)
{
    const std::string index = "\t\xd6\xd0\xce\xc4\t\r\n"   // 中文
                              "/\xd6\xd0\xce\xc4\tB\t\r\n" // its child
                              "/Q\tlost\t\r\n"             // no node /Q
                              "\tA\t\r\n"
                              "/\xd6\xd0\xce\xc4\tC\t\r\n"; // last child of 中文
    const ToolRun run = Tool({"tree", Write("book.nid", index).string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "中文\n"
                       "  B\n"
                       "  C\n"
                       "A\n"
                       "\n"
                       "Orphans (not shown in the tree):\n"
                       "  line 3: /Q/lost\n");
}

// The ESC byte must come out as the four characters \x1B; sent raw, ESC [2J would clear the
// terminal.
TEST_F(PlumaroIndexTool, TreeShowsControlCharactersEscaped)
{
    const ToolRun run = Tool({"tree", Write("book.nid", "\tbad\x1b[2J\t\r\n").string()});
    EXPECT_EQ(run.out, "bad\\x1B[2J\n");
}

TEST_F(PlumaroIndexTool, MissingFileIsReportedWithStatus2)
{
    const std::string missing = (m_folder / "missing.nid").string();
    // Both commands must name the file and the cause on standard error and print nothing on
    // standard output.
    for (const char* command : {"canon", "tree"}) {
        const ToolRun run = Tool({command, missing});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("no such file"), std::string::npos) << run.err;
    }
}

TEST_F(PlumaroIndexTool, BadArgumentsGiveUsage)
{
    // In turn: no command, a command without its file, an unknown command and one file too many.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"canon"}, {"list", "x.nid"}, {"tree", "a.nid", "b.nid"}}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Usage: plumaro-index"), std::string::npos);
    }
    // Usage that was asked for is no error, so the status is 0 here.
    EXPECT_EQ(Tool({"--help"}).status, 0);
}

} // namespace
