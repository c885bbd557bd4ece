// What goes wrong with the history, in the kinds its callers tell apart: the window says
// once that versions are not being kept, and names a damaged version.
#pragma once

#include <stdexcept>
#include <string>

class SqliteError;

enum class HistoryFault {
    Unavailable, // the database cannot be opened or made (no rights, no folder)
    DiskFull,    // no room for what was to be kept
    Locked,      // another program held the database longer than the wait
    ReadOnly,    // the database may be read but not written
    InputOutput, // the system failed to read or write the file
    Damaged,     // the database is damaged and could not be set aside
    NewerFormat, // made by a later version of the program, left alone
    OutOfMemory,
    Behind,         // saves came faster than they could be kept: some were not
    NoSuchVersion,  // the id names no version (of that file)
    DamagedVersion, // its pieces are missing or do not give its hash: never read in part
};

class HistoryError : public std::runtime_error {
public:
    HistoryError(HistoryFault fault, const std::string& message);
    HistoryFault fault() const { return m_fault; }

private:
    HistoryFault m_fault;
};

// The fault SQLite's error stands for.
HistoryError HistoryErrorOf(const SqliteError& error);
// True when the error says the database file itself is damaged (or no database).
bool IsDamagedDatabase(const SqliteError& error);
