// The keeping rules against a clock the test sets, the budget, and the pieces that go
// with the versions that use them.
#include "core/history/HistoryFixture.h"
#include "history/KeepingRules.h"
#include "history/PieceSplitter.h"

namespace {

struct RuleCase {
    const char* name;
    HistoryTime now;
    std::vector<std::pair<const char*, bool>> versions; // of one file: time, kept
};

TEST(KeepingRules, KeepEveryVersionOfAWeekThenOneADayThenOneAMonth)
{
    const HistoryTime now = At("2026-06-15 12:00");
    const RuleCase cases[] = {
        {"every version of the last seven days",
         now,
         {{"2026-06-15 11:59", true},
          {"2026-06-15 11:58", true},
          {"2026-06-10 08:00", true},
          {"2026-06-10 07:00", true},
          {"2026-06-08 12:00", true}}},
        {"then the last of each day",
         now,
         {{"2026-06-15 11:00", true},
          {"2026-06-08 11:59", true}, // the last of that day before the seven
          {"2026-06-08 11:00", false},
          {"2026-06-07 20:00", true},
          {"2026-06-07 08:00", false},
          {"2026-06-06 23:59", true},
          {"2026-03-18 12:00", true},
          {"2026-03-18 08:00", false}}},
        {"then the last of each month",
         now,
         {{"2026-06-15 11:00", true},
          {"2026-03-10 13:00", true}, // the last day of the ninety
          {"2026-03-10 11:00", true}, // the month's last before them
          {"2026-03-02 10:00", false},
          {"2026-02-28 10:00", true},
          {"2026-02-01 10:00", false},
          {"2025-12-31 23:00", true},
          {"2019-01-05 10:00", true},
          {"2019-01-01 10:00", false}}},
        {"the newest of a file always, and it takes its day",
         now,
         {{"2024-02-10 10:00", true}, {"2024-02-01 10:00", false}}},
        {"a version after now counts as new",
         now,
         {{"2027-01-01 10:00", true},
          {"2026-06-15 10:00", true},
          {"2026-06-01 10:00", true},
          {"2026-06-01 09:00", false}}},
    };
    for (const RuleCase& rule : cases) {
        std::vector<DatedVersion> versions;
        for (const auto& [when, kept] : rule.versions)
            versions.push_back({VersionId(versions.size() + 1), 1, At(when)});
        // Given oldest first: the order they come in is not what counts.
        std::reverse(versions.begin(), versions.end());
        const std::vector<bool> kept = KeptByRules(versions, rule.now);
        for (std::size_t i = 0; i < versions.size(); ++i)
            EXPECT_EQ(kept[i], rule.versions[versions[i].id - 1].second)
                << rule.name << ": " << rule.versions[versions[i].id - 1].first;
    }
}

TEST(KeepingRules, ApplyToEachFileByItself)
{
    const HistoryTime now = At("2026-06-15 12:00");
    const std::vector<DatedVersion> versions = {
        {1, 1, At("2026-05-01 10:00")}, {2, 2, At("2026-05-01 11:00")},
        {3, 1, At("2026-05-01 09:00")}, {4, 2, At("2026-05-01 08:00")},
        {5, 1, At("2026-06-14 09:00")},
    };
    EXPECT_EQ(KeptByRules(versions, now), (std::vector<bool>{true, true, false, false, true}));
}

TEST_F(HistoryTest, ThinningRemovesWhatTheRulesLetGoAndThePiecesOnlyThoseUsed)
{
    const HistoryTime now = At("2026-06-15 12:00");
    // Two old versions on one day share most pieces with each other and with the new ones.
    Keep(Note("note.dat"), NumberedText(60000, 10), At("2026-05-01 08:00"));
    Keep(Note("note.dat"), NumberedText(60000, 20), At("2026-05-01 09:00"));
    Keep(Note("note.dat"), NumberedText(60000, 30), At("2026-06-14 09:00"));
    Keep(Note("other.dat"), RandomBytes(30000, 4), At("2026-05-01 08:00"));
    Keep(Note("other.dat"), RandomBytes(30000, 5), At("2026-05-01 09:00"));
    const std::int64_t pieces = Count("pieces");

    const ThinReport report = m_history->Thin(now);
    EXPECT_EQ(report.versionsRemoved, 2u);
    EXPECT_EQ(report.versionsKept, 3u);
    EXPECT_EQ(report.filesKept, 2u);
    EXPECT_EQ(report.contentsDamaged, 0u);
    EXPECT_EQ(Count("contents"), 3);
    // The other file's old random bytes share nothing; the note's one or two pieces.
    EXPECT_GE(static_cast<std::int64_t>(report.piecesRemoved),
              30000 / (2 * (kMinPieceSize + kMeanPieceGrowth)));
    EXPECT_EQ(Count("pieces"), pieces - static_cast<std::int64_t>(report.piecesRemoved));

    const std::vector<HistoryVersion> note = m_history->Versions(Note("note.dat"));
    ASSERT_EQ(note.size(), 2u);
    EXPECT_EQ(m_history->Read(note[0].id), NumberedText(60000, 30));
    EXPECT_EQ(m_history->Read(note[1].id), NumberedText(60000, 20));
    const std::vector<HistoryVersion> other = m_history->Versions(Note("other.dat"));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(m_history->Read(other[0].id), RandomBytes(30000, 5));

    // Nothing more to let go at the same time.
    EXPECT_EQ(m_history->Thin(now).versionsRemoved, 0u);
}

TEST_F(HistoryTest, AboveTheBudgetTheOldestGoFirstButNeverAFilesNewest)
{
    const HistoryTime now = At("2026-06-15 12:00");
    constexpr std::size_t kSize = 100000;
    // Bytes that do not deflate: each version takes its size.
    Keep(Note("old.dat"), RandomBytes(kSize, 10), At("2026-06-09 08:00"));
    for (unsigned day = 10; day < 15; ++day)
        Keep(Note("note.dat"), RandomBytes(kSize, day),
             At(("2026-06-" + std::to_string(day) + " 08:00").c_str()));

    // Room for all of them: none goes.
    const std::uint64_t all = m_history->Thin(now).databaseBytes;
    EXPECT_EQ(m_history->Thin(now, all).versionsRemoved, 0u);

    // Room for half of them.
    const ThinReport report = m_history->Thin(now, all / 2);
    EXPECT_LE(report.databaseBytes, all / 2);
    EXPECT_GE(report.versionsOverBudget, 3u);
    EXPECT_EQ(report.versionsRemoved, report.versionsOverBudget);
    const std::vector<HistoryVersion> note = m_history->Versions(Note("note.dat"));
    ASSERT_EQ(note.size(), 5 - report.versionsOverBudget);
    ASSERT_FALSE(note.empty());
    for (std::size_t i = 0; i < note.size(); ++i) {
        EXPECT_EQ(note[i].time, At(("2026-06-" + std::to_string(14 - i) + " 08:00").c_str()));
        EXPECT_EQ(m_history->Read(note[i].id), RandomBytes(kSize, unsigned(14 - i)));
    }
    // The oldest of all, but its file's newest.
    EXPECT_EQ(m_history->Versions(Note("old.dat")).size(), 1u);

    // A budget nothing fits keeps each file's newest.
    EXPECT_EQ(m_history->Thin(now, 1).versionsKept, 2u);
    EXPECT_EQ(m_history->Versions(Note("note.dat")).size(), 1u);
}

} // namespace
