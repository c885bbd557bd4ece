// What a recovery file holds: the unsaved work of one open document (the tree as Save
// would write it, the edited note's text) and what it was made from, so that the work
// can be put back exactly after the program ended without saving. The file is bytes
// in fields of stated lengths, closed by a checksum; anything cut short, changed or of
// another version is refused whole, never used in part. A changed tree is kept beside
// it in a file of its own, an index as Save writes it, whose length and checksum the
// record holds: typing then rewrites only the small record, however large the tree.
#pragma once

#include "files/FileStamp.h"
#include "files/RunningProgram.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// What the record knows of the tree kept beside it.
struct TreeDigest {
    std::uint64_t size = 0;
    std::uint32_t checksum = 0; // CRC-32; that of no bytes is 0

    // Takes the next piece of the tree into the digest.
    void Add(std::string_view piece);
    bool operator==(const TreeDigest&) const = default;
};

struct RecoveryRecord {
    RunningProgram writer;
    std::int64_t writtenAt = 0; // seconds since the epoch

    std::string indexPath;                // the OS's bytes; empty while untitled
    std::optional<FileStamp> indexLoaded; // none while untitled or never on disk

    // The list as Save writes it, kept beside the record, when the tree is changed.
    std::optional<TreeDigest> tree;
    std::int64_t currentNode = -1; // the current node's place in list order, or -1

    // The edited note, when its text is changed.
    struct Note {
        std::int64_t node = -1;              // its node's place in list order
        std::string file;                    // the note file's name in the index
        std::optional<FileStamp> fileLoaded; // none when the file was not there
        std::string text;                    // code-page bytes, as the editor holds them
        bool operator==(const Note&) const = default;
    };
    std::optional<Note> note;

    bool operator==(const RecoveryRecord&) const = default;
};

// A recovery file that cannot be used: why, in a few English words.
class RecoveryFileDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string EncodeRecovery(const RecoveryRecord& record);
// Throws RecoveryFileDamaged for anything that is not a whole file of this version.
RecoveryRecord DecodeRecovery(std::string_view bytes);
