#include "history/FileSave.h"

#include <utility>

namespace {

// Named as the file is now: the folder a relative name starts in is this one.
std::filesystem::path AbsoluteName(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute;
}

} // namespace

void HandChangedFile(const FileSaveTaker& take, const std::filesystem::path& file) noexcept
{
    if (!take)
        return;
    try {
        if (std::optional<HeldFile> now = HeldFile::Open(file))
            take(FileSave{AbsoluteName(file), std::nullopt, std::move(*now), HistoryNow()});
    } catch (...) {
        // The taker tells its own failures; one left over must not reach the caller.
    }
}

WitnessedSave::WitnessedSave(const FileSaveTaker& take, std::filesystem::path file) noexcept
    : m_take(take), m_file(std::move(file))
{
    if (!m_take)
        return;
    try {
        m_replaced = HeldFile::Open(m_file);
    } catch (...) {
        // Out of memory: the save goes on, with nothing held.
    }
}

void WitnessedSave::Written(std::string_view bytes) noexcept
{
    if (!m_take)
        return;
    try {
        Hand(std::string(bytes));
    } catch (...) {
        // No room for a copy: this version goes unkept, the save stands.
    }
}

void WitnessedSave::WrittenToFile() noexcept
{
    if (!m_take)
        return;
    try {
        if (std::optional<HeldFile> written = HeldFile::Open(m_file))
            Hand(std::move(*written));
    } catch (...) {
        // Out of memory: this version goes unkept, the save stands.
    }
}

void WitnessedSave::Hand(std::variant<std::string, HeldFile> written) noexcept
{
    try {
        m_take(FileSave{AbsoluteName(m_file), std::move(m_replaced), std::move(written),
                        HistoryNow()});
    } catch (...) {
        // The taker tells its own failures; one left over must not reach the save.
    }
}
