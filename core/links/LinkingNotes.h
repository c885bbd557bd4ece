// The notes that link to a node or below it, found by reading each note whole: what a
// change of the node's full path offers to rewrite.
#pragma once

#include "find/NotebookFind.h"
#include "notes/NoteStorage.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct LinkingNote {
    std::string file;
    std::string bytes; // as read
};

struct LinkingNotes {
    std::vector<LinkingNote> notes;
    std::size_t links = 0;
};

// The note files of the snapshot whose text holds "[[" and fullPath, each once, less
// leaveOut (empty: none): the engine's kept notes spare reading the unchanged ones again.
// The nodes looked at are told to progress, when there is one.
std::vector<std::string> NotesMentioning(FindEngine& engine, const FindSnapshot& snapshot,
                                         std::string_view fullPath, std::string_view leaveOut,
                                         std::shared_ptr<WorkProgress> progress = {});

// Those of files whose notes link to fullPath or below it; a note that cannot be read
// holds no link to follow. Safe on any thread while storage stays.
LinkingNotes FindLinkingNotes(const std::vector<std::string>& files, const NoteStorage& storage,
                              std::string_view fullPath);

// Where in a note the pattern is the whole of a node link, as the link scanner finds
// them (code and escaped brackets are no links): the note filter of a search for what
// links to a node.
std::vector<std::size_t> NodeLinkMatches(std::string_view note, const FindPattern& pattern);
