/*
 * Sorts SQLite's primary result codes into the faults callers tell apart. History::WithStore asks
 * IsDamagedDatabase first and sets the file aside, so a Damaged fault it gets from HistoryErrorOf
 * means that the second try met damage as well.
 */
#include "history/HistoryError.h"

#include "history/SqliteDatabase.h"

#include <sqlite3.h>

HistoryError::HistoryError(HistoryFault fault, const std::string& message)
    : std::runtime_error(message), m_fault(fault)
{}

bool IsDamagedDatabase(const SqliteError& error)
{
    return error.primary() == SQLITE_CORRUPT || error.primary() == SQLITE_NOTADB;
}

HistoryError HistoryErrorOf(const SqliteError& error)
{
    // Stays for each code not listed below, SQLITE_IOERR among them.
    HistoryFault fault = HistoryFault::InputOutput;
    switch (error.primary()) {
    case SQLITE_FULL:
        fault = HistoryFault::DiskFull;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        fault = HistoryFault::Locked;
        break;
    case SQLITE_READONLY:
        fault = HistoryFault::ReadOnly;
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        fault = HistoryFault::Unavailable;
        break;
    // The same two codes as in IsDamagedDatabase.
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        fault = HistoryFault::Damaged;
        break;
    case SQLITE_NOMEM:
        fault = HistoryFault::OutOfMemory;
        break;
    default:
        break;
    }
    return HistoryError(fault, error.what());
}
