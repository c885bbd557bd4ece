/*
 * Runs each use of the history database through WithStore, which holds the object's lock, opens
 * the connection when first needed and turns SQLite's errors into HistoryError. A database found
 * damaged is closed and renamed, and the work run once more. KeepSave hashes and cuts outside the
 * lock, so it calls WithStore twice: to read the newest hash, then to write. It returns its
 * failures, while the calls that read or thin throw theirs. An open connection serves later calls
 * until an SQLite error drops it.
 */
#include "history/History.h"

#include "files/UserFolders.h"
#include "history/ContentPieces.h"
#include "history/HistoryStore.h"
#include "history/Sha256.h"
#include "history/SqliteDatabase.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <utility>

namespace fs = std::filesystem;

namespace {

// history.sqlite.damaged-20260102-153012, with -2, -3, ... when that is taken.
fs::path SetAsideName(const fs::path& database)
{
    const std::tm local = LocalCalendarTime(HistoryNow());
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = database.native() + ".damaged-" + stamp;
    fs::path name = base;
    std::error_code ignored;
    // symlink_status does not follow links, so a link that leads nowhere counts as a taken name
    // too.
    for (int n = 2; fs::symlink_status(name, ignored).type() != fs::file_type::not_found; ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Rethrows the caught exception to sort it by type, the narrower types before std::exception,
// which would otherwise take them all.
std::optional<HistoryError> Failure(const std::exception_ptr& caught)
{
    try {
        std::rethrow_exception(caught);
    } catch (const HistoryError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return HistoryError(HistoryFault::OutOfMemory, "out of memory");
    } catch (const fs::filesystem_error& error) {
        return HistoryError(HistoryFault::Unavailable, error.what());
    } catch (const std::exception& error) {
        return HistoryError(HistoryFault::InputOutput, error.what());
    }
}

} // namespace

struct History::Connection {
    Connection(const fs::path& path, bool create, std::chrono::milliseconds busyWait)
        : db(path, create, busyWait), store(db)
    {}
    // Declared before store, which is built on it: it is made first and destroyed last.
    SqliteDatabase db;
    HistoryStore store;
};

fs::path DefaultHistoryPath()
{
    return UserFolder("XDG_DATA_HOME", ".local/share") / "Plumaro" / "history.sqlite";
}

std::string HistoryNameOf(const fs::path& file)
{
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    if (error)
        absolute = file;
    // Resolves links in the part of the path that exists and tidies the rest as text; on an error
    // the whole path is tidied as text alone.
    fs::path name = fs::weakly_canonical(absolute, error);
    if (error)
        name = absolute.lexically_normal();
    return name.native();
}

History::History(fs::path database, std::chrono::milliseconds busyWait)
    : m_path(std::move(database)), m_busyWait(busyWait)
{}

History::~History() = default;

HistoryStore* History::Store(bool create)
{
    if (!m_connection) {
        std::error_code error;
        // Reading a history that was never begun creates neither folder nor file; work run without
        // create must therefore take a null store.
        if (!create && !fs::exists(m_path, error))
            return nullptr;
        if (create)
            fs::create_directories(m_path.parent_path());
        m_connection = std::make_unique<Connection>(m_path, create, m_busyWait);
    }
    return &m_connection->store;
}

void History::SetAside()
{
    // The connection must be closed by now, as WithStore sees to: SQLite would otherwise go on
    // using the renamed files.
    const fs::path name = SetAsideName(m_path);
    if (std::rename(m_path.c_str(), name.c_str()) != 0)
        throw HistoryError(HistoryFault::Damaged, "the history database " + m_path.string() +
                                                      " is damaged and cannot be set aside");
    // Its journal goes with it, so that what it holds can still be read from the two.
    for (const char* suffix : {"-wal", "-shm"})
        std::rename((m_path.native() + suffix).c_str(), (name.native() + suffix).c_str());
    m_setAside = name;
}

// Runs work on the store; a database found damaged on the way is set aside and work
// runs again on a new one.
template <typename Work> auto History::WithStore(bool create, Work work)
{
    // Held through both tries, so work must not call back into this object: the mutex is not
    // recursive.
    std::lock_guard lock(m_mutex);
    for (bool again = false;; again = true) {
        try {
            // Once a database is set aside, a second run without create finds no file and gets a
            // null store.
            return work(Store(create));
        } catch (const SqliteError& error) {
            // A connection that failed is not trusted with the next call.
            m_connection.reset();
            if (!IsDamagedDatabase(error) || again)
                throw HistoryErrorOf(error);
            SetAside();
        }
    }
}

std::optional<HistoryError> History::Keep(const fs::path& file, std::string_view bytes,
                                          HistoryTime when) noexcept
{
    return KeepSave(file, std::nullopt, bytes, when);
}

std::optional<HistoryError> History::KeepSave(const fs::path& file,
                                              std::optional<std::string_view> replaced,
                                              std::string_view written, HistoryTime when) noexcept
{
    try {
        const std::string name = HistoryNameOf(file);
        // Hashed, and cut into pieces, before the database is touched, so that others
        // wait for none of it; cut only when the file's newest version is not the same.
        struct Part {
            std::string_view bytes;
            Sha256Digest hash;
            std::optional<ContentPieces> pieces;
        };
        std::vector<Part> parts;
        // The order matters: the loop below compares each part with the one before it, and the
        // replaced bytes are the older.
        if (replaced)
            parts.push_back({*replaced, Sha256Of(*replaced), std::nullopt});
        parts.push_back({written, Sha256Of(written), std::nullopt});
        std::optional<std::string> newest = WithStore(false, [&](HistoryStore* store) {
            return store ? store->NewestHash(name) : std::nullopt;
        });
        for (Part& part : parts) {
            // With A newest, a save from A to B cuts only B; a save from B to B cuts the first B
            // and skips the second.
            if (newest != BytesOf(part.hash))
                part.pieces = DescribeContent(part.bytes, part.hash);
            newest = std::string(BytesOf(part.hash));
        }
        if (std::none_of(parts.begin(), parts.end(), [](const Part& part) { return part.pieces; }))
            return std::nullopt;
        // This work may run twice, the second time on a new database, so it only reads parts and
        // changes nothing in them.
        WithStore(true, [&](HistoryStore* store) {
            WriteTransaction transaction(store->database());
            for (const Part& part : parts) {
                if (part.pieces)
                    store->Keep(name, *part.pieces, part.bytes, when);
            }
            transaction.Commit();
        });
        return std::nullopt;
    } catch (...) {
        return Failure(std::current_exception());
    }
}

std::vector<HistoryVersion> History::Versions(const fs::path& file)
{
    const std::string name = HistoryNameOf(file);
    return WithStore(false, [&](HistoryStore* store) {
        return store ? store->Versions(name) : std::vector<HistoryVersion>();
    });
}

std::string History::Read(VersionId id)
{
    return WithStore(false, [&](HistoryStore* store) {
        if (!store)
            throw HistoryError(HistoryFault::NoSuchVersion,
                               "there is no version " + std::to_string(id));
        return store->Read(id);
    });
}

ThinReport History::Thin(HistoryTime now, std::uint64_t budget)
{
    return WithStore(false, [&](HistoryStore* store) {
        return store ? ThinHistory(store->database(), now, budget) : ThinReport();
    });
}

std::optional<fs::path> History::TakeSetAside()
{
    std::lock_guard lock(m_mutex);
    // Emptied as it is read, so a second call gives nothing until another database is set aside.
    return std::exchange(m_setAside, std::nullopt);
}
