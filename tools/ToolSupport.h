// What the commands of plumaro-index share: reading their arguments and the index,
// finding the home prefix as the program does, and writing for a terminal.
#pragma once

#include "index/DocumentState.h"
#include "notes/NoteStorage.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kExitClean = 0;
// Some notes not read, files left out of an import as unreadable, or the check found
// something.
inline constexpr int kExitFindings = 1;
inline constexpr int kExitTrouble = 2; // bad arguments, an index or folder that cannot be used

// A command's arguments: the words that are not options, and the options given.
struct ToolArguments {
    std::vector<std::string> words;
    std::optional<std::string> home;   // --home PREFIX
    std::optional<std::string> format; // --format NAME
    std::optional<std::string> output; // -o FILE
    std::optional<std::string> show;   // --show ID
    bool json = false;                 // --json
    bool thin = false;                 // --thin
    std::optional<std::string> notes;  // --notes NAME
    bool embedImages = false;          // --embed-images
};

// None, after saying why on standard error, for an option the command does not take
// (allowed lists them by name, "--home", ...) or one that lacks its value.
std::optional<ToolArguments> ParseArguments(const std::vector<std::string>& args,
                                            const std::vector<std::string_view>& allowed);

// Loads the index; false, after saying why on standard error, when it cannot be read.
bool LoadIndexOrSay(DocumentState& doc, const std::string& file);

// Loads the index and sets the home prefix of its notes (SetHomePrefixOrSay); false,
// after saying why, when either cannot be done.
bool LoadNotebookOrSay(DocumentState& doc, const std::string& index,
                       const std::optional<std::string>& home);

// Sets the home prefix of doc's notes in code-page bytes: --home (a folder's name gets
// its "/"), else from Plumaro.ini found as the program finds it for an index named on
// its command line: in the current folder, the folder of beside, then
// $XDG_CONFIG_HOME/Plumaro/. False, after naming every place looked in, when there is
// none.
bool SetHomePrefixOrSay(DocumentState& doc, const std::optional<std::string>& home,
                        const std::filesystem::path& beside);

// The note files of doc, on disk under their code-page paths.
NoteStorage NotesOf(const DocumentState& doc);

// Code-page bytes as UTF-8 for a terminal, control characters shown as \xHH so that a
// name cannot move the cursor or change the terminal's state.
std::string ForTerminal(std::string_view bytes);

// Writes to standard output; false, after saying so, when it cannot.
bool WriteOut(std::string_view bytes);

// A line on standard error, after "plumaro-index: ".
void Complain(const std::string& text);
