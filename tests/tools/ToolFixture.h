// Runs the plumaro-index binary as a user would, in a folder of its own, and keeps what
// it wrote to standard output and standard error.
#pragma once

#include "../core/ProgramRun.h"
#include "../core/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ToolRun = ProgramRun;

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
    // added to the test's own. Its documents are in English unless the environment given
    // names another language: the test programs ask for Chinese for the window's texts.
    ToolRun Tool(std::vector<std::string> args, const std::filesystem::path& folder = {},
                 std::vector<std::string> environment = {})
    {
        args.insert(args.begin(), PLUMARO_INDEX_BINARY);
        environment.push_back("LANGUAGE=en");
        return RunProgram(std::move(args), folder.empty() ? m_folder.path() : folder, environment,
                          m_output.path());
    }

    TempFolder m_folder;

private:
    // Apart from the test's folder, so that the tool's output files never show in it.
    TempFolder m_output;
};
