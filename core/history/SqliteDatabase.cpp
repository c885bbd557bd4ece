/*
 * Puts SQLite's C interface behind objects that close, finalize and reset what they hold, and
 * throws SqliteError when opening, preparing, binding, stepping or executing fails. A
 * SqliteDatabase opens the connection and passes it to the Statements it prepares; a StatementUse
 * borrows one for a round of Bind, Step and column reads. WriteTransaction puts BEGIN IMMEDIATE
 * and COMMIT around such work and has the database roll back when it is left open.
 */
#include "history/SqliteDatabase.h"

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Must come straight after the failing call, for SQLite keeps just the latest error of a
// connection. The connection gives the extended code and its own message; without one, code and
// its general text must do.
[[noreturn]] void Fail(sqlite3* db, int code)
{
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    throw SqliteError(extended, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

sqlite3* DatabaseOf(sqlite3_stmt* statement)
{
    return sqlite3_db_handle(statement);
}

// A new database file gets the rights of the notes it holds at most: the user's alone.
// SQLite gives its journal files the rights of the database file.
void MakePrivateFile(const std::filesystem::path& file)
{
    // O_EXCL makes this fail with EEXIST on a file that is there, which is accepted: its contents
    // and rights stay as they are.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST)
        throw SqliteError(SQLITE_CANTOPEN, "cannot make " + file.string());
}

} // namespace

SqliteError::SqliteError(int code, const std::string& message)
    : std::runtime_error(message), m_code(code)
{}

StatementUse::StatementUse(sqlite3_stmt* statement) : m_statement(statement)
{
    sqlite3_reset(m_statement);
    // A reset keeps the old bindings, so without this a parameter left unbound would take the
    // value of the use before instead of NULL.
    sqlite3_clear_bindings(m_statement);
}

StatementUse::~StatementUse()
{
    sqlite3_reset(m_statement);
}

StatementUse& StatementUse::Bind(int index, std::int64_t value)
{
    if (const int result = sqlite3_bind_int64(m_statement, index, value); result != SQLITE_OK)
        Fail(DatabaseOf(m_statement), result);
    return *this;
}

StatementUse& StatementUse::Bind(int index, std::string_view blob)
{
    // A zero-length blob, never NULL, even for an empty view.
    static const char kNothing = 0;
    const int result = sqlite3_bind_blob64(
        m_statement, index, blob.empty() ? &kNothing : blob.data(), blob.size(), SQLITE_STATIC);
    if (result != SQLITE_OK)
        Fail(DatabaseOf(m_statement), result);
    return *this;
}

bool StatementUse::Step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    Fail(DatabaseOf(m_statement), result);
}

void StatementUse::Run()
{
    while (Step()) {
    }
}

std::int64_t StatementUse::Int(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::string_view StatementUse::Blob(int column) const
{
    // NULL and a zero-length blob both give a null pointer, hence the empty view. The pointer
    // comes before the length because fetching it may convert the value and change its size.
    const void* data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return data ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string_view();
}

Statement::Statement(sqlite3* db, std::string_view sql)
{
    const int result = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (result != SQLITE_OK)
        Fail(db, result);
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, bool create,
                               std::chrono::milliseconds busyWait)
{
    if (create)
        MakePrivateFile(file);
    // Without SQLITE_OPEN_CREATE a missing file is an error; the empty file made above opens as a
    // new database.
    const int result = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (result != SQLITE_OK) {
        // Built before the close, since the message belongs to the connection.
        const SqliteError error(result, m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(result));
        sqlite3_close_v2(m_db);
        throw error;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, static_cast<int>(busyWait.count()));
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::Execute(const char* sql)
{
    if (const int result = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); result != SQLITE_OK)
        Fail(m_db, result);
}

void SqliteDatabase::RollBack() noexcept
{
    // Fails only when there is nothing to roll back: SQLite may have done it already.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::int64_t SqliteDatabase::Number(const char* sql)
{
    Statement statement(m_db, sql);
    StatementUse use = statement.Use();
    // No row and a NULL both give 0.
    return use.Step() ? use.Int(0) : 0;
}

std::int64_t SqliteDatabase::LastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

WriteTransaction::WriteTransaction(SqliteDatabase& db) : m_db(db)
{
    m_db.Execute("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction()
{
    if (m_open)
        m_db.RollBack();
}

void WriteTransaction::Commit()
{
    // If this throws, m_open stays true and the destructor rolls back.
    m_db.Execute("COMMIT");
    m_open = false;
}
