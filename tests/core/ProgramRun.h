// Runs a program as a user would and keeps what it wrote to standard output and
// standard error.
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

struct ProgramRun {
    int status = -1; // -1: it could not be started, or a signal ended it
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

// Runs args[0] (looked for on PATH when it names no folder) in folder, with the
// environment given added to the test's own. Its output goes through files in
// outputFolder, so a program that writes much never blocks on a pipe.
inline ProgramRun RunProgram(std::vector<std::string> args, const std::filesystem::path& folder,
                             const std::vector<std::string>& environment,
                             const std::filesystem::path& outputFolder)
{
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

    const std::string out = (outputFolder / "stdout").string();
    const std::string err = (outputFolder / "stderr").string();
    const std::string where = folder.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, where.c_str());
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = Contents(out);
    run.err = Contents(err);
    return run;
}
