// A save of a note or an index, handed to the history of versions as soon as the file
// was written. What the file held before is held open, not read: the atomic write leaves
// those bytes readable, and reading them is left to whoever keeps them, off the saving
// thread.
#pragma once

#include "files/HeldFile.h"
#include "history/FileSaveTaker.h"
#include "history/HistoryVersion.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct FileSave {
    std::filesystem::path file;
    std::optional<HeldFile> replaced; // none for a new file (or one that could not be read)
    std::variant<std::string, HeldFile> written; // the bytes, or the file that holds them
    HistoryTime when;
};

// Hands over the file as it is now, with nothing replaced: another program changed it.
void HandChangedFile(const FileSaveTaker& take, const std::filesystem::path& file) noexcept;

// Watches one atomic write of file for a taker: holds the file as it is before the write,
// and hands the save over once the write is done. Without a taker it does nothing; a
// write that fails (the object goes without being told of it) hands nothing over. Nothing
// here throws: the history never makes a save fail.
class WitnessedSave {
public:
    WitnessedSave(const FileSaveTaker& take, std::filesystem::path file) noexcept;

    // The write put these bytes into the file.
    void Written(std::string_view bytes) noexcept;
    // The write is done; its bytes are the file's now.
    void WrittenToFile() noexcept;

private:
    void Hand(std::variant<std::string, HeldFile> written) noexcept;

    FileSaveTaker m_take; // a copy: callers may hand a temporary
    std::filesystem::path m_file;
    std::optional<HeldFile> m_replaced;
};
