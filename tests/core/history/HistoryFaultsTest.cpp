// A history that is damaged, or cannot be written: the damage is set aside or named,
// never read in part, and keeping a version says what went wrong and throws nothing.
#include "core/history/HistoryFixture.h"
#include "reliability/Faults.h"

#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpectDamaged(History& history, VersionId id)
{
    try {
        const std::string bytes = history.Read(id);
        ADD_FAILURE() << "read " << bytes.size() << " bytes of a damaged version";
    } catch (const HistoryError& error) {
        EXPECT_EQ(error.fault(), HistoryFault::DamagedVersion) << error.what();
    }
}

TEST_F(HistoryTest, ADamagedDatabaseIsSetAsideOnceAndANewOneBegun)
{
    struct Damage {
        const char* what;
        std::function<void(const fs::path&)> apply;
    } damages[] = {
        {"no database at all",
         [](const fs::path& file) { std::ofstream(file) << std::string(10000, 'x'); }},
        {"its pages overwritten",
         [](const fs::path& file) {
             const std::string bytes = FileBytes(file);
             std::ofstream(file, std::ios::binary)
                 << bytes.substr(0, 4096) << std::string(bytes.size() - 4096, '\x5a');
         }},
        {"tables of another program",
         [](const fs::path& file) {
             fs::remove(file);
             SqliteDatabase(file, true, std::chrono::seconds(1)).Execute("CREATE TABLE t (x)");
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        Keep(Note("note.dat"), NumberedText(30000));
        m_history = std::make_unique<History>(DatabasePath());
        damage.apply(DatabasePath());
        const std::string damaged = FileBytes(DatabasePath());

        // Set aside by whatever finds it first, the listing here.
        EXPECT_TRUE(m_history->Versions(Note("note.dat")).empty());
        const std::optional<fs::path> setAside = m_history->TakeSetAside();
        ASSERT_TRUE(setAside);
        EXPECT_EQ(setAside->parent_path(), m_folder.path());
        EXPECT_TRUE(setAside->filename().string().starts_with("history.sqlite.damaged-"));
        EXPECT_EQ(FileBytes(*setAside), damaged);
        EXPECT_FALSE(m_history->TakeSetAside());

        Keep(Note("note.dat"), "after");
        ASSERT_EQ(m_history->Versions(Note("note.dat")).size(), 1u);
        EXPECT_FALSE(m_history->TakeSetAside());
        fs::remove(*setAside);
    }
}

TEST_F(HistoryTest, AVersionLackingAPieceIsDamagedUntilItsBytesAreKeptAgain)
{
    const std::string bytes = NumberedText(60000);
    Keep(Note("note.dat"), bytes, At("2026-06-14 10:00"));
    Keep(Note("other.dat"), NumberedText(20000, 5), At("2026-06-14 10:00"));
    Keep(Note("whole.dat"), "whole", At("2026-06-14 10:00"));
    Execute("DELETE FROM pieces WHERE id IN (SELECT min(id) + 3 FROM pieces "
            "UNION SELECT max(id) - 1 FROM pieces)");

    // Found by a read, which gives nothing of it.
    const VersionId note = m_history->Versions(Note("note.dat")).at(0).id;
    ExpectDamaged(*m_history, note);
    EXPECT_TRUE(m_history->Versions(Note("note.dat")).at(0).damaged);
    // Found by a thinning, which looks at every piece of every version.
    EXPECT_FALSE(m_history->Versions(Note("other.dat")).at(0).damaged);
    EXPECT_EQ(m_history->Thin(At("2026-06-15 12:00")).contentsDamaged, 2u);
    EXPECT_TRUE(m_history->Versions(Note("other.dat")).at(0).damaged);
    ExpectDamaged(*m_history, m_history->Versions(Note("other.dat")).at(0).id);
    EXPECT_FALSE(m_history->Versions(Note("whole.dat")).at(0).damaged);

    // The same bytes, from this file or another, mend the stored content.
    Keep(Note("copy.dat"), bytes);
    EXPECT_FALSE(m_history->Versions(Note("note.dat")).at(0).damaged);
    EXPECT_EQ(m_history->Read(note), bytes);
}

TEST_F(HistoryTest, AVersionWhoseBytesDoNotGiveItsHashIsNeverRead)
{
    Keep(Note("note.dat"), RandomBytes(50000, 7));
    Keep(Note("text.dat"), NumberedText(50000));
    // A piece stored as it is, and one deflated, changed in place.
    Execute("UPDATE pieces SET data = zeroblob(length(data)) WHERE packed = 0 AND id = "
            "(SELECT min(id) FROM pieces WHERE packed = 0)");
    Execute("UPDATE pieces SET data = substr(data, 1, length(data) - 1) WHERE id = "
            "(SELECT max(id) FROM pieces WHERE packed = 1)");
    for (const char* note : {"note.dat", "text.dat"}) {
        SCOPED_TRACE(note);
        const HistoryVersion version = m_history->Versions(Note(note)).at(0);
        EXPECT_FALSE(version.damaged); // not known until it is read
        ExpectDamaged(*m_history, version.id);
        EXPECT_TRUE(m_history->Versions(Note(note)).at(0).damaged);
    }
}

TEST_F(HistoryTest, AHistoryThatCannotBeWrittenSaysSoAndThrowsNothing)
{
    Keep(Note("note.dat"), "first");

    // Another program holds the database longer than the wait.
    {
        History waiting(DatabasePath(), std::chrono::milliseconds(50));
        SqliteDatabase other(DatabasePath(), false, std::chrono::seconds(1));
        WriteTransaction held(other);
        const std::optional<HistoryError> locked = waiting.Keep(Note("note.dat"), "second");
        ASSERT_TRUE(locked);
        EXPECT_EQ(locked->fault(), HistoryFault::Locked);
    }

    // The disk fills up half-way.
    {
        const std::uint64_t size = fs::file_size(DatabasePath());
        FileSizeLimit limit(size + 100000);
        const std::optional<HistoryError> full =
            m_history->Keep(Note("note.dat"), RandomBytes(1000000, 8));
        ASSERT_TRUE(full);
        EXPECT_TRUE(full->fault() == HistoryFault::DiskFull ||
                    full->fault() == HistoryFault::InputOutput)
            << full->what();
    }
    const std::vector<HistoryVersion> versions = m_history->Versions(Note("note.dat"));
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(m_history->Read(versions[0].id), "first");

    // No database can be made where the user may not write.
    const fs::path closed = m_folder / "closed";
    fs::create_directory(closed);
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
    std::optional<HistoryError> refused;
    std::thread([&] {
        ASSERT_TRUE(DropPermissionOverride());
        refused = History(closed / "history.sqlite").Keep(Note("note.dat"), "text");
    }).join();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->fault(), HistoryFault::Unavailable) << refused->what();

    // Once the way is free, versions are kept again.
    Keep(Note("note.dat"), "second");
    EXPECT_EQ(m_history->Versions(Note("note.dat")).size(), 2u);
}

TEST_F(HistoryTest, ADatabaseOfALaterVersionIsLeftAlone)
{
    Keep(Note("note.dat"), "first");
    Execute("PRAGMA user_version = 2");
    History later(DatabasePath());
    const std::optional<HistoryError> failure = later.Keep(Note("note.dat"), "second");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->fault(), HistoryFault::NewerFormat);
    EXPECT_FALSE(later.TakeSetAside());
    EXPECT_EQ(Count("versions"), 1);
}

} // namespace
