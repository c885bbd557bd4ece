// Notes rewritten along with a change the user can take back (links that follow the
// tree, a replace across the notebook): each note's bytes before and after, so that undo
// writes the old ones back and redo the new ones, each only where the note still holds
// what the other side left there.
#pragma once

#include "notes/NoteStorage.h"
#include "threads/WorkProgress.h"

#include <string>
#include <string_view>
#include <vector>

struct NoteRewrite {
    std::string file;
    std::string before;
    std::string after;
};

struct NotesWritten {
    std::vector<std::string> written;
    std::vector<std::string> notWritten;
};

// Writes each note's after bytes, all at once (NoteStorage::WriteAll). written holds the
// notes written, in order; notWritten names those that could not be.
struct RewritesWritten {
    std::vector<NoteRewrite> written;
    std::vector<std::string> notWritten;
};
RewritesWritten WriteRewrites(const NoteStorage& storage, std::vector<NoteRewrite> notes,
                              WorkProgress* progress = nullptr);

// Writes each note's before bytes (undo) or after bytes (redo) where it still holds the
// other side's, all at once. A note changed since, or the one named edited (being edited
// in the window), is the user's now and is left as it is, as is one that cannot be read
// or written: those are notWritten. progress, when given, counts the notes looked at and
// then those written.
NotesWritten WriteSide(const NoteStorage& storage, const std::vector<NoteRewrite>& notes, bool undo,
                       std::string_view edited, WorkProgress* progress = nullptr);
