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
    // Files and folders left out because they could not be read (each has a remark).
    std::size_t unreadable = 0;
    // What was not imported or not named as it is on disk, one sentence each, with the
    // OS's name of the file.
    std::vector<std::string> remarks;
};

// True for the names of files imported: ".txt", ".text", ".md" and ".markdown", in any
// letter case.
bool IsImportedFile(const std::filesystem::path& file);

// Appends the folder's nodes to the empty document, in document order, siblings by name
// with folders first; names are kept apart by their extension or a number where they
// would be equal. Hidden files and folders, every symbolic link and other files are
// left out, and so is a file or folder that cannot be read, all but hidden ones with a
// remark; a file is read only when it is still the one listed. Each note is a new file
// with a free name. A folder named that cannot be listed, or a note that cannot be
// written, stops the import (FileError): the note files made so far are removed again
// and the error passes on, as does any other exception.
ImportReport ImportFolder(const std::filesystem::path& folder, DocumentState& doc,
                          const NoteStorage& storage, const ImportConverters& convert);
