// The mark beside an open index: who has it open, in which program and since when, so
// that a second window on this computer, or one on another computer that the mark
// reached through a sync, can say so before it opens the index too. A mark is advice:
// opening never fails because of one, and saving never depends on one.
#pragma once

#include "files/RunningProgram.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct IndexMark {
    std::string user;
    RunningProgram program;
    std::string window;     // which of the program's windows has it (one program may have several)
    std::int64_t since = 0; // seconds since the epoch
    std::string raiseAt;    // where the window listens to be raised; may be empty

    bool operator==(const IndexMark&) const = default;
};

// The mark of an index: ".NAME.plumaro-open" beside it.
std::filesystem::path MarkFileOf(const std::filesystem::path& index);

std::string EncodeMark(const IndexMark& mark);
// None for anything that is not a whole mark.
std::optional<IndexMark> DecodeMark(std::string_view bytes);

// The index's mark; none when there is none or it is not a mark.
std::optional<IndexMark> ReadMark(const std::filesystem::path& index);
// Puts the mark beside the index, atomically. Throws FileError.
void WriteMark(const std::filesystem::path& index, const IndexMark& mark);
// Removes the index's mark when it is still this one: a later program may have taken it
// over meanwhile.
void RemoveMark(const std::filesystem::path& index, const IndexMark& mark);
