// Where the user left off, kept between runs: for a notebook the current node, the
// expanded items, the tree's scroll and the places in the notes shown last; for the
// program the window's place and the splitter. Written as small text files of lines
// "key field..." (fields escaped, so any bytes fit); a file that is not one of ours
// reads as nothing, and a line that cannot be read is passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the user was in one note.
struct NotePlace {
    std::string file;        // the note file, as the node names it
    std::int64_t cursor = 0; // the text cursor, in characters
    std::int64_t scroll = 0; // the editor's vertical scroll position

    bool operator==(const NotePlace&) const = default;
};

struct NotebookSession {
    // Places kept for this many notes, the ones shown last.
    static constexpr std::size_t kMaxNotes = 200;

    std::string index;                 // the index file's absolute path
    std::string current;               // full path of the current node; empty: none
    std::vector<std::string> expanded; // full paths of the expanded items
    std::int64_t treeScroll = 0;
    std::vector<NotePlace> notes; // the one shown last first

    // Keeps place first, instead of what was kept for its file, within kMaxNotes.
    void Remember(NotePlace place);
    const NotePlace* PlaceOf(std::string_view file) const;

    bool operator==(const NotebookSession&) const = default;
};

std::string WriteNotebookSession(const NotebookSession& session);
// None when bytes are not a notebook's session.
std::optional<NotebookSession> ReadNotebookSession(std::string_view bytes);

struct WindowSession {
    std::string geometry; // as the window system's toolkit saves it
    std::string splitter;

    bool operator==(const WindowSession&) const = default;
};

std::string WriteWindowSession(const WindowSession& session);
std::optional<WindowSession> ReadWindowSession(std::string_view bytes);
