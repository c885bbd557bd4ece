// Runs the plumaro-index binary as a user would, in a folder of its own, and keeps what
// it wrote to standard output and standard error.
#pragma once

#include "../core/TempFolder.h"
#include "../reliability/Faults.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PlumaroIndexTool : public ::testing::Test {
protected:
    // Writes a file below the test's folder, making the folders on its way.
    std::filesystem::path Write(const std::string& name, const std::string& bytes)
    {
        const auto path = m_folder / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Runs the tool in folder (the test's folder when empty) with the environment given
    // added to the test's own.
    ToolRun Tool(std::vector<std::string> args, const std::filesystem::path& folder = {},
                 const std::vector<std::string>& environment = {})
    {
        args.insert(args.begin(), PLUMARO_INDEX_BINARY);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables(environment);
        for (char** variable = environ; *variable; ++variable)
            variables.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        const std::string out = (m_output / "stdout").string();
        const std::string err = (m_output / "stderr").string();
        const std::string where = (folder.empty() ? m_folder.path() : folder).string();
        ToolRun run;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Between fork and exec only calls that take no locks.
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0 ||
                ::chdir(where.c_str()) != 0 ||
                (m_withoutRootsRights && !DropPermissionOverrideForPrograms()))
                ::_exit(127);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (pid > 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        run.out = Contents(out);
        run.err = Contents(err);
        return run;
    }

    // Later runs of the tool are as a user without root's rights: permissions bind.
    void WithoutRootsRights() { m_withoutRootsRights = true; }

    TempFolder m_folder;

private:
    bool m_withoutRootsRights = false;
    // Apart from the test's folder, so that the tool's output files never show in it.
    TempFolder m_output;
};
