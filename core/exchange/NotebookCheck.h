// The health of a notebook: what in its index the program would place, show or save
// differently from what its user may expect, found in one walk over the list.
#pragma once

#include "index/DocumentState.h"
#include "notes/NoteStorage.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class FindingKind {
    Orphan,         // not in the tree: no node before it has its position as full path
    MissingNote,    // its note file does not exist
    SharedNote,     // an earlier node names the same note file
    CaseCollision,  // an earlier node's note file differs only in letter case
    FileEndsInCr,   // a save and open would turn the CR into a line end
    NulByte,        // a line holding a NUL byte does not survive a save and open
    DuplicatePath,  // an earlier node has the same full path and gets the children
    LeavesHome,     // the note path leaves the home folder: the program will not write it
    NotAFile,       // a folder, device, pipe or socket stands at the note's name
    MissingPicture, // a picture the note shows is not there
    UnusedPicture,  // a file in the picture folder that no note shows
};

// The word scripts see for a kind ("orphan", "missing-note", ...).
std::string_view FindingKindName(FindingKind kind);

struct Finding {
    std::size_t line = 0; // of the node in the index, from 1; 0 for an unused picture
    FindingKind kind = FindingKind::Orphan;
    // Code-page bytes: the node's full path for Orphan and DuplicatePath, the picture's
    // file relative to the home prefix for the pictures' kinds, else its note file;
    // empty for NulByte.
    std::string subject;
    // Orphan: the position it waits for; CaseCollision: the earlier node's note file.
    std::string other;
    // SharedNote, CaseCollision, DuplicatePath: the earlier node's line.
    std::size_t otherLine = 0;
};

// How the pictures' check reads notes: as UTF-8, and their pictures' names back.
struct NoteTextCodec {
    std::function<std::string(std::string_view codePage)> toUtf8;
    std::function<std::string(std::string_view utf8)> fromUtf8;
};

// Every finding, ordered by line. Builds the tree as the pane does, so items and the
// current node change. Note files are looked for through storage.
std::vector<Finding> CheckNotebook(DocumentState& doc, const NoteStorage& storage);
// The same, with the pictures of every note read: MissingPicture in line order, then
// every UnusedPicture. Reads each note file once; a note that cannot be read is passed
// over (its own finding tells why).
std::vector<Finding> CheckNotebook(DocumentState& doc, const NoteStorage& storage,
                                   const NoteTextCodec& codec);
