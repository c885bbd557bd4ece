// Making a notebook of a folder of text and Markdown files: the folder is the top node,
// each subfolder a parent node, each file a node whose note holds the file's text.
#pragma once

#include "index/DocumentState.h"
#include "notes/NoteStorage.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ImportConverters {
    // A file or folder name (the OS's bytes) as a node name in the code page.
    std::function<std::string(std::string_view osName)> name;
    // A file's bytes as a note holds them: UTF-8 text in the code page, anything else
    // unchanged.
    std::function<std::string(std::string bytes)> note;
};

struct ImportReport {
    std::size_t notes = 0;
    // What was not imported or not named as it is on disk, one sentence each, with the
    // OS's name of the file.
    std::vector<std::string> remarks;
};

// True for the names of files imported: ".txt", ".text", ".md" and ".markdown", in any
// letter case.
bool IsImportedFile(const std::filesystem::path& file);

// Appends the folder's nodes to the empty document, in document order, siblings by name
// with folders first; names are kept apart by their extension or a number where they
// would be equal. Hidden files and folders, links to folders and other files are left
// out. Each note is a new file with a free name. A FileError stops the import: the note
// files made so far are removed again and the error passes on.
ImportReport ImportFolder(const std::filesystem::path& folder, DocumentState& doc,
                          const NoteStorage& storage, const ImportConverters& convert);
