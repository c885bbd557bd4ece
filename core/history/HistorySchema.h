// The tables of the history database, made in a new one and checked in an old one.
//
//   files     the absolute name of every file with versions, in the OS's bytes
//   versions  a file's content at a time (microseconds since 1970, UTC)
//   contents  each distinct content once, by its SHA-256: its size and list of pieces
//   pieces    each distinct piece once, by its SHA-256: its bytes, deflated where it pays
#pragma once

class SqliteDatabase;

// Makes the tables in an empty database (in WAL mode, with pages given back to the
// file system as they fall free), or checks that an older one has them. A database
// whose tables are not these is damaged (SqliteError, SQLITE_CORRUPT); one made by a
// later version of the program is left alone (HistoryError, NewerFormat).
void OpenSchema(SqliteDatabase& db);
