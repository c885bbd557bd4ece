// An export reads the index and every note while it writes its output, and replaces
// the output whole: given one of the notebook's own files, it would destroy it. Files
// are compared as the file system knows them, by device and inode, so that no other
// name for a file (a link, a hard link, a path through other folders) slips past.
#pragma once

#include "index/DocumentState.h"
#include "notes/NoteStorage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The file of the notebook an output would replace.
struct NotebookFile {
    std::size_t line = 0; // the index line of the node whose note it is; 0: the index
    std::string file;     // that node's note file, code-page bytes; empty for the index
};

// Which of the notebook's files output names: the index (none given when empty) or
// the note of a node. None when output names no existing file, or another one. Looks
// at each file once, and only when output exists.
std::optional<NotebookFile> NotebookFileAt(const std::filesystem::path& output,
                                           const std::filesystem::path& index,
                                           const DocumentState& doc, const NoteStorage& storage);
