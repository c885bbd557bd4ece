// plumaro-index history: listing a file's versions as text and JSON lines, writing one
// out, refusing a damaged one, and thinning by the rules and the profile's budget.
#include "../core/history/HistoryFixture.h"
#include "ToolFixture.h"
#include "history/Sha256.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Fills a history database in the test's own process and then runs the tool on the same file.
class HistoryTool : public PlumaroIndexTool {
protected:
    // Must agree with the XDG_DATA_HOME that Run sets, or the tool would open a database other
    // than the one Keep fills.
    fs::path Database() const { return m_folder / "data/Plumaro/history.sqlite"; }

    // Keeps bytes as file's version at when ("2026-06-15 12:00", UTC); its id.
    VersionId Keep(const fs::path& file, const std::string& bytes, const char* when)
    {
        return Keep(file, bytes, At(when));
    }
    // Takes a time value directly, for versions that have to be dated now.
    VersionId Keep(const fs::path& file, const std::string& bytes, HistoryTime when)
    {
        // Lives only for this call, so the database is let go before the tool opens it.
        History history(Database());
        EXPECT_FALSE(history.Keep(file, bytes, when));
        // Versions come newest first, so this is the one just kept as long as each call for a file
        // has a later time than the one before. The tests keep to that order.
        return history.Versions(file).front().id;
    }

    ToolRun Run(std::vector<std::string> args, const fs::path& folder = {})
    {
        args.insert(args.begin(), "history");
        // UTC makes the printed times the same on every machine, and both folders lie in the
        // test's own, which keeps the history and profile of the person running the tests out of
        // it.
        return Tool(std::move(args), folder,
                    {"XDG_DATA_HOME=" + (m_folder / "data").string(), "TZ=UTC",
                     "XDG_CONFIG_HOME=" + (m_folder / "config").string()});
    }

    // No file is written at this path by the tests; versions are looked up by the path alone.
    const fs::path m_note = m_folder / "NoteDAT/AAAAAAAA.dat";
};

TEST_F(HistoryTool, ListsTheVersionsNewestFirst)
{
    const VersionId first = Keep(m_note, "first\r\n", "2026-06-14 09:30");
    const VersionId second = Keep(m_note, "", "2026-06-15 12:00");
    // A version of another file, later than both, which must not appear in the note's list.
    Keep(m_folder / "other.dat", "other", "2026-06-15 13:00");

    const ToolRun text = Run({m_note.string()});
    EXPECT_EQ(text.status, 0) << text.err;
    // The columns are id, time, size in bytes and the first twelve digits of the SHA-256. The
    // second version is empty, so its hash is the well-known one of no bytes; "first\r\n" counts 7
    // with its CR LF.
    EXPECT_EQ(text.out, std::to_string(second) + "  2026-06-15 12:00:00  0  e3b0c44298fc\n" +
                            std::to_string(first) + "  2026-06-14 09:30:00  7  " +
                            HexOf(Sha256Of("first\r\n")).substr(0, 12) + "\n");
    EXPECT_EQ(text.err, "");

    const ToolRun json = Run({"--json", m_note.string()});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "{\"id\":" + std::to_string(second) +
                            ",\"time\":\"2026-06-15T12:00:00.000000Z\",\"size\":0,\"hash\":\"" +
                            HexOf(Sha256Of("")) + "\"}\n{\"id\":" + std::to_string(first) +
                            ",\"time\":\"2026-06-14T09:30:00.000000Z\",\"size\":7,\"hash\":\"" +
                            HexOf(Sha256Of("first\r\n")) + "\"}\n");

    // A name relative to the current folder, and a file without versions.
    fs::create_directories(m_note.parent_path());
    // The same output as for the full path shows that the relative name was completed from the
    // folder the tool runs in.
    EXPECT_EQ(Run({"AAAAAAAA.dat"}, m_folder / "NoteDAT").out, text.out);
    const ToolRun none = Run({"--json", (m_folder / "none.dat").string()});
    // Having no versions is not an error: the status stays 0, the JSON output is empty, and the
    // remark goes to standard error where it can't be taken for a line of data.
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err,
              "plumaro-index: no versions of " + (m_folder / "none.dat").string() + " are kept\n");
}

TEST_F(HistoryTool, ShowsAVersionByteForByte)
{
    // Code page bytes, CR LF pairs and random bytes would each show a conversion of text or line
    // ends on the way out.
    const std::string bytes = "\xb9\xfa\xbc\xd2\r\nline\r\n" + RandomBytes(100000, 1);
    const VersionId id = Keep(m_note, bytes, "2026-06-14 09:30");
    // Makes the wanted version the older one, so the tool has to go by the id and not take the
    // newest.
    Keep(m_note, "newer", "2026-06-15 09:30");
    const VersionId other = Keep(m_folder / "other.dat", "other", "2026-06-15 13:00");

    const ToolRun show = Run({"--show", std::to_string(id), m_note.string()});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(show.out, bytes);
    EXPECT_EQ(show.err, "");

    // Another file's version is not this file's.
    const ToolRun elsewhere = Run({"--show=" + std::to_string(other), m_note.string()});
    EXPECT_EQ(elsewhere.status, 2);
    EXPECT_EQ(elsewhere.out, "");
    EXPECT_EQ(elsewhere.err, "plumaro-index: no version " + std::to_string(other) + " of " +
                                 m_note.string() + " is kept\n");
}

TEST_F(HistoryTool, RefusesADamagedVersionWhole)
{
    const VersionId id = Keep(m_note, NumberedText(60000), "2026-06-14 09:30");
    SqliteDatabase db(Database(), false, std::chrono::seconds(1));
    // Read before the deletion, because the message below has to name the piece that is gone.
    const std::int64_t piece = db.Number("SELECT max(id) FROM pieces");
    db.Execute("DELETE FROM pieces WHERE id = (SELECT max(id) FROM pieces)");

    const ToolRun show = Run({"--show", std::to_string(id), m_note.string()});
    EXPECT_EQ(show.status, 1);
    // Not even the pieces before the gap may be written, as a shortened file could pass for a
    // complete one.
    EXPECT_EQ(show.out, "");
    EXPECT_EQ(show.err, "plumaro-index: version " + std::to_string(id) + " is damaged: piece " +
                            std::to_string(piece) + " is missing; nothing of it is written\n");
    const ToolRun json = Run({"--json", m_note.string()});
    // Listing still works and marks the version as damaged, so the loss can be seen without trying
    // to show it.
    EXPECT_NE(json.out.find(",\"damaged\":true}\n"), std::string::npos) << json.out;
}

// Thins twice: first by age alone, then with a budget that forces out more.
TEST_F(HistoryTool, ThinsByTheRulesAndTheProfilesBudget)
{
    Keep(m_note, "of May", "2020-05-10 11:00");
    Keep(m_note, "last of May", "2020-05-10 12:00");
    Keep(m_note, "newest", "2020-06-01 12:00");
    const ToolRun thin = Run({"--thin"});
    EXPECT_EQ(thin.status, 0) << thin.err;
    // Of the two versions kept on the same day in May one goes, by the rules and not for size,
    // which the 0 in brackets shows.
    EXPECT_TRUE(thin.out.starts_with("removed 1 versions (0 over the budget) and 1 pieces; "
                                     "kept 2 versions of 1 files in "))
        << thin.out;
    const ToolRun left = Run({"--json", m_note.string()});
    // One JSON line per version, so counting line feeds counts versions.
    EXPECT_EQ(std::count(left.out.begin(), left.out.end(), '\n'), 2);

    // A megabyte allowed: of three new versions of a megabyte each, and the old ones,
    // only each file's newest stays.
    const fs::path profile =
        m_folder / "config/Local AppWizard-Generated Applications/Plumaro.conf";
    fs::create_directories(profile.parent_path());
    std::ofstream(profile) << "[Settings]\nHistoryBudgetMB=1\n";
    // A different n gives each version its own content, and being made just now they are too many
    // for the budget rather than too old.
    for (unsigned n = 1; n <= 3; ++n)
        Keep(m_folder / "big.dat", RandomBytes(1 << 20, n), HistoryNow());
    const ToolRun budget = Run({"--thin"});
    EXPECT_EQ(budget.status, 0) << budget.err;
    // Five versions are left to thin: two of the note and three of big.dat. The older one of the
    // note and two of big.dat go, which makes 3.
    EXPECT_TRUE(budget.out.starts_with("removed 3 versions (3 over the budget)")) << budget.out;
    const ToolRun big = Run({"--json", (m_folder / "big.dat").string()});
    EXPECT_EQ(std::count(big.out.begin(), big.out.end(), '\n'), 1);
    // The hash shows that the survivor is the third and newest, which stays although it fills the
    // megabyte by itself.
    EXPECT_NE(big.out.find(HexOf(Sha256Of(RandomBytes(1 << 20, 3)))), std::string::npos);
}

TEST_F(HistoryTool, SaysOnceThatADamagedDatabaseWasSetAside)
{
    fs::create_directories(Database().parent_path());
    // The temporary stream closes at the end of this statement, so the bytes, which are no SQLite
    // database, are on disk before the tool runs.
    std::ofstream(Database()) << std::string(5000, 'x');
    const ToolRun run = Run({m_note.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.starts_with("plumaro-index: the history database was damaged: it was set "
                                    "aside as " +
                                    Database().string() + ".damaged-"))
        << run.err;
    // The second run finds a fresh, empty database: the warning must not come again, and only the
    // remark about missing versions is left.
    EXPECT_EQ(Run({m_note.string()}).err,
              "plumaro-index: no versions of " + m_note.string() + " are kept\n");
}

TEST_F(HistoryTool, RefusesWrongArguments)
{
    // No file, two files, --thin with a file or with --json, --show without a value, without a
    // file, with something that is no number or with --json, and an option that history doesn't
    // take.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"a", "b"},
        {"--thin", "a"},
        {"--thin", "--json"},
        {"--show"},
        {"--show", "1"},
        {"--show", "x1", "a"},
        {"--show", "1", "--json", "a"},
        {"--home", "h", "a"},
    };
    for (const std::vector<std::string>& args : wrong) {
        const ToolRun run = Run(args);
        // Status 2 sets a wrong call apart from a file without versions, which gives 0.
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

} // namespace
