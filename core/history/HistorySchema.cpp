#include "history/HistorySchema.h"

#include "history/HistoryError.h"
#include "history/SqliteDatabase.h"

#include <sqlite3.h>

namespace {

constexpr int kFormat = 1;

// AUTOINCREMENT, so that an id once given never comes back: a list naming a piece that
// went missing can never find another piece under its id.
constexpr const char* kTables = R"(
CREATE TABLE files (id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE);
CREATE TABLE pieces (id INTEGER PRIMARY KEY AUTOINCREMENT, hash BLOB NOT NULL UNIQUE,
                     size INTEGER NOT NULL, packed INTEGER NOT NULL, data BLOB NOT NULL);
CREATE TABLE contents (id INTEGER PRIMARY KEY AUTOINCREMENT, hash BLOB NOT NULL UNIQUE,
                       size INTEGER NOT NULL, pieces BLOB NOT NULL,
                       damaged INTEGER NOT NULL DEFAULT 0);
CREATE TABLE versions (id INTEGER PRIMARY KEY AUTOINCREMENT, file INTEGER NOT NULL,
                       time INTEGER NOT NULL, content INTEGER NOT NULL);
CREATE INDEX versions_of_file ON versions (file, time);
CREATE INDEX versions_of_content ON versions (content);
)";

constexpr const char* kTableCount =
    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
    "('files', 'pieces', 'contents', 'versions')";

[[noreturn]] void Foreign()
{
    throw SqliteError(SQLITE_CORRUPT, "the history database holds tables of its own");
}

} // namespace

void OpenSchema(SqliteDatabase& db)
{
    std::int64_t format = db.Number("PRAGMA user_version");
    if (format == 0) {
        // Before the first table, or it has no effect.
        db.Execute("PRAGMA auto_vacuum = INCREMENTAL");
        WriteTransaction transaction(db);
        // Another program may have made them meanwhile.
        format = db.Number("PRAGMA user_version");
        if (format == 0) {
            if (db.Number("SELECT count(*) FROM sqlite_schema") != 0)
                Foreign();
            db.Execute(kTables);
            db.Execute("PRAGMA user_version = 1");
            format = kFormat;
        }
        transaction.Commit();
        // Kept in the file: readers never wait for the writer, nor it for them.
        db.Execute("PRAGMA journal_mode = WAL");
    }
    if (format > kFormat)
        throw HistoryError(HistoryFault::NewerFormat,
                           "the history database was made by a later version of Plumaro");
    if (format != kFormat || db.Number(kTableCount) != 4)
        Foreign();
    // A crash may lose the last versions kept, never the database: enough for a history.
    db.Execute("PRAGMA synchronous = NORMAL");
    // A large first version leaves no large journal behind.
    db.Execute("PRAGMA journal_size_limit = 8388608");
}
