// A thin layer over the system's SQLite library: a connection, prepared statements
// whose every use ends reset, and write transactions that roll back unless committed.
// Every failure is a SqliteError with SQLite's own result code.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message);
    // The extended result code (SQLITE_IOERR_WRITE, ...).
    int code() const { return m_code; }
    // The primary one (SQLITE_IOERR, ...).
    int primary() const { return m_code & 0xff; }

private:
    int m_code;
};

class Statement;

// One use of a statement: bindings and steps, then the statement reset on the way out,
// so that no read is left open, whatever happened.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement);
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    StatementUse& Bind(int index, std::int64_t value);
    // The bytes are not copied: they must outlive the use.
    StatementUse& Bind(int index, std::string_view blob);
    // True while a row is there to read.
    bool Step();
    // Steps a statement that gives no rows.
    void Run();

    std::int64_t Int(int column) const;
    // Valid until the next step.
    std::string_view Blob(int column) const;

private:
    sqlite3_stmt* m_statement;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    StatementUse Use() & { return StatementUse(m_statement); }
    // A use must not outlive its statement.
    StatementUse Use() && = delete;

private:
    sqlite3_stmt* m_statement = nullptr;
};

class SqliteDatabase {
public:
    // Opens the database file; with create, makes it (readable by the user alone) when
    // there is none. A write another connection holds is waited for up to busyWait.
    SqliteDatabase(const std::filesystem::path& file, bool create,
                   std::chrono::milliseconds busyWait);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements that give no rows to keep.
    void Execute(const char* sql);
    // Ends the transaction that is open, if any, without its changes.
    void RollBack() noexcept;
    // The first column of the first row of a statement that gives a number.
    std::int64_t Number(const char* sql);
    Statement Prepare(std::string_view sql) { return Statement(m_db, sql); }
    std::int64_t LastInsertId() const;

private:
    sqlite3* m_db = nullptr;
};

// A write transaction, begun at once (BEGIN IMMEDIATE) so that it never has to give up
// half-way for another writer; rolled back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(SqliteDatabase& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void Commit();

private:
    SqliteDatabase& m_db;
    bool m_open = true;
};
