// A history database of its own for each test, the means to look into it and damage
// it, and contents to keep: text of numbered lines, and bytes that do not deflate.
#pragma once

#include "core/TempFolder.h"
#include "history/History.h"
#include "history/SqliteDatabase.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <random>
#include <string>

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Days and months are local: every test sees the same ones.
        setenv("TZ", "UTC", 1);
        tzset();
    }

    std::filesystem::path DatabasePath() const { return m_folder / "history.sqlite"; }

    // A connection of the test's own, beside the history's.
    std::int64_t Number(const char* sql)
    {
        SqliteDatabase db(DatabasePath(), false, std::chrono::seconds(1));
        return db.Number(sql);
    }
    std::int64_t Count(const std::string& table)
    {
        return Number(("SELECT count(*) FROM " + table).c_str());
    }
    void Execute(const char* sql)
    {
        SqliteDatabase db(DatabasePath(), false, std::chrono::seconds(1));
        db.Execute(sql);
    }

    void Keep(const std::filesystem::path& file, std::string_view bytes,
              HistoryTime when = HistoryNow())
    {
        const std::optional<HistoryError> failure = m_history->Keep(file, bytes, when);
        ASSERT_FALSE(failure) << failure->what();
    }

    std::filesystem::path Note(const std::string& name) const { return m_folder / name; }

    TempFolder m_folder;
    std::unique_ptr<History> m_history = std::make_unique<History>(DatabasePath());
};

// Lines "line N: words...\r\n" up to about size bytes; line changed gets other words.
inline std::string NumberedText(std::size_t size, std::size_t changedLine = SIZE_MAX,
                                const std::string& change = "changed")
{
    std::string text;
    for (std::size_t line = 0; text.size() < size; ++line) {
        text += "line " + std::to_string(line) + ": ";
        text += line == changedLine ? change : "the quick brown fox " + std::to_string(line * 7919);
        text += " jumps over the lazy dog\r\n";
    }
    return text;
}

inline std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// "2026-06-15 12:00" in UTC.
inline HistoryTime At(const char* when)
{
    std::tm utc{};
    strptime(when, "%Y-%m-%d %H:%M", &utc);
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::from_time_t(timegm(&utc)));
}
