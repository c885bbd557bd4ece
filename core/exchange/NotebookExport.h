// Exporting a whole notebook as one document in UTF-8: the tree in the pane's order,
// then the orphans, each node with its whole note. The core only arranges and escapes:
// names and notes reach it through a converter the caller supplies.
#pragma once

#include "exchange/ExportWriters.h"
#include "files/FileError.h"
#include "files/FileIo.h"
#include "notes/NoteStorage.h"
#include "threads/WorkProgress.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Code-page bytes as UTF-8.
using ToUtf8 = std::function<std::string(std::string_view codePageBytes)>;

// How notes go into the document: as the text they are (fenced in Markdown), or read
// as Markdown themselves.
enum class NoteForm { Text, Markdown };

struct ExportRequest {
    ExportFormat format = ExportFormat::Markdown;
    std::string title; // UTF-8: the page's title in HTML
    ToUtf8 toUtf8;
    NoteForm notes = NoteForm::Text;
    // For Markdown notes: node links' paths and pictures' names in the code page.
    CodePageOfUtf8 fromUtf8 = {};
    // Pictures of Markdown notes in a page: in it as data, else named below this folder
    // (UTF-8, relative to the page) by their names relative to the home prefix. Each
    // picture the page names so is told once to onPicture (code-page bytes, relative to
    // the home prefix), for the caller to copy there.
    bool embedPictures = false;
    std::string picturesFolder = {};
    std::function<void(const std::string& file)> onPicture = {};
    // Told the nodes written; a stop asked there ends the export with WorkStopped.
    WorkProgress* progress = nullptr;
    ExportWords words = {};
};

// A note the export could not read; the document marks its place.
struct UnreadNote {
    std::size_t line = 0; // of its node in the index
    std::string file;     // the node's note file, code-page bytes
    FileError error;
};

// Writes the document to sink in pieces. The tree is built as the pane builds it, so
// items and the current node change. Returns the notes that could not be read.
std::vector<UnreadNote> ExportNotebook(DocumentState& doc, const NoteStorage& storage,
                                       const ExportRequest& request, const ByteSink& sink);

// The mark put where an unread note would be, in UTF-8.
std::string UnreadMark(const UnreadNote& note, const ToUtf8& toUtf8, const ExportWords& words = {});
