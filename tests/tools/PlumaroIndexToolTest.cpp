// Runs the plumaro-index binary as a user would and checks its output and exit status.
#include "../core/TempFolder.h"
#include "../core/TestNames.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace std::string_literals;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PlumaroIndexTool : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& bytes)
    {
        const auto path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    ToolRun Tool(std::vector<std::string> args)
    {
        args.insert(args.begin(), PLUMARO_INDEX_BINARY);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const std::string out = (m_folder / "stdout").string();
        const std::string err = (m_folder / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        ToolRun run;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = Contents(out);
        run.err = Contents(err);
        return run;
    }

    TempFolder m_folder;
};

struct CanonCase {
    const char* intent;
    std::string input;
    std::string canon;
};

class PlumaroIndexCanon : public PlumaroIndexTool,
                          public ::testing::WithParamInterface<CanonCase> {};

TEST_P(PlumaroIndexCanon, WritesTheStoredFormOfWhatIsLoaded)
{
    const ToolRun run = Tool({"canon", Write("in.nid", GetParam().input).string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().canon);
    EXPECT_EQ(run.err, "");
}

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

TEST_F(PlumaroIndexTool, TreeShowsControlCharactersEscaped)
{
    const ToolRun run = Tool({"tree", Write("book.nid", "\tbad\x1b[2J\t\r\n").string()});
    EXPECT_EQ(run.out, "bad\\x1B[2J\n");
}

TEST_F(PlumaroIndexTool, MissingFileIsReportedWithStatus2)
{
    const std::string missing = (m_folder / "missing.nid").string();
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
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"canon"}, {"list", "x.nid"}, {"tree", "a.nid", "b.nid"}}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Usage: plumaro-index"), std::string::npos);
    }
    EXPECT_EQ(Tool({"--help"}).status, 0);
}

} // namespace
