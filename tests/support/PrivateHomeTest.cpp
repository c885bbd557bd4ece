// Test programs keep to folders of their own: this one's HOME and XDG folders, and a
// developer's run by hand of tests that write the profile, the desktop entry and
// mimeapps.list, which leaves the developer's folders as they were.
#include "core/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Every file and folder below folder, one a line; "" when there is none.
std::string Contents(const fs::path& folder)
{
    std::string listed;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        listed += entry.path().string() + "\n";
    return listed;
}

} // namespace

TEST(PrivateHome, FoldersAreBelowThisProgramsOwn)
{
    const fs::path root = Env("PLUMARO_TEST_HOME");
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root.parent_path(), fs::temp_directory_path());
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const fs::path folder = Env(name);
        EXPECT_TRUE(fs::is_directory(folder)) << name;
        EXPECT_EQ(folder.string().rfind(root.string() + "/", 0), 0u) << name << "=" << folder;
    }
    // Qt refuses a runtime folder others may enter.
    struct stat runtime {};
    ASSERT_EQ(::stat(Env("XDG_RUNTIME_DIR").c_str(), &runtime), 0);
    EXPECT_EQ(runtime.st_mode & 0777, 0700u);
}

struct HandRun {
    const char* binary;
    const char* testFunction;
};

class DeveloperRunsByHand : public ::testing::TestWithParam<HandRun> {};

TEST_P(DeveloperRunsByHand, LeavesTheDevelopersFoldersAlone)
{
    TempFolder developer;
    const fs::path home = developer / "home";
    const fs::path temp = developer / "tmp";
    fs::create_directories(home);
    fs::create_directories(temp);
    // As a developer's shell would have it: none of the marks of a test run.
    const std::string command =
        "env -u PLUMARO_TEST_HOME -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR -u XDG_STATE_HOME"
        " HOME='" +
        home.string() + "' XDG_CONFIG_HOME='" + (home / ".config").string() + "' XDG_DATA_HOME='" +
        (home / ".local/share").string() + "' XDG_CACHE_HOME='" + (home / ".cache").string() +
        "' TMPDIR='" + temp.string() + "' '" + GetParam().binary + "' " + GetParam().testFunction +
        " >'" + (developer / "output").string() + "' 2>&1";

    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << command << "\n"
        << std::ifstream(developer / "output").rdbuf();
    EXPECT_EQ(Contents(home), "");
    // The private folders went with the program.
    EXPECT_EQ(Contents(temp), "");
}

// Each writes the profile, or registers with the desktop at start.
INSTANTIATE_TEST_SUITE_P(
    WritingTests, DeveloperRunsByHand,
    ::testing::Values(HandRun{PLUMARO_START_UP_TEST, "registersWithTheDesktop"},
                      HandRun{PLUMARO_PROGRAM_RUN_TEST, "recentFilesLastFromOneRunToTheNext"}));
