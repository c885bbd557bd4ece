// The notes that link to nodes whose full paths changed, or below them, found by reading
// each note whole: what a change of the tree offers to rewrite.
#pragma once

#include "find/NotebookFind.h"
#include "links/LinkRewrite.h"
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

// The note files of the snapshot with a link the map changes, each once, less leaveOut
// (empty: none), in one search however many paths changed: the engine's kept notes
// spare reading the unchanged ones again. The nodes looked at are told to progress,
// when there is one.
std::vector<std::string> NotesMentioning(FindEngine& engine, const FindSnapshot& snapshot,
                                         const FullPathMap& map, std::string_view leaveOut,
                                         std::shared_ptr<WorkProgress> progress = {});

// Those of files whose notes hold links the map changes, read again as they are now; a
// note that cannot be read holds no link to follow. Safe on any thread while storage
// stays.
LinkingNotes FindLinkingNotes(const std::vector<std::string>& files, const NoteStorage& storage,
                              const FullPathMap& map);

// Where in a note the pattern is the whole of a node link, as the link scanner finds
// them (code and escaped brackets are no links): the note filter of a search for what
// links to a node.
std::vector<std::size_t> NodeLinkMatches(std::string_view note, const FindPattern& pattern);
