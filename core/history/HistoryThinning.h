// Applying the keeping rules to the whole history: the versions the rules let go are
// removed, then, while what is kept takes more room than the budget, the oldest versions
// (never a file's newest), then every content and piece no version uses any more.
#pragma once

#include "history/HistoryVersion.h"

#include <cstddef>
#include <cstdint>

class SqliteDatabase;

inline constexpr std::uint64_t kDefaultHistoryBudget = std::uint64_t(2) << 30;

struct ThinReport {
    std::size_t versionsRemoved = 0; // the budget's included
    std::size_t versionsOverBudget = 0;
    std::size_t piecesRemoved = 0;
    std::size_t versionsKept = 0;
    std::size_t filesKept = 0;
    // Contents found to lack pieces: their versions list as damaged from now on.
    std::size_t contentsDamaged = 0;
    std::uint64_t databaseBytes = 0; // the room the database takes afterwards
};

// In one write transaction, so that no version kept meanwhile can lose a piece it shares
// with one removed.
ThinReport ThinHistory(SqliteDatabase& db, HistoryTime now, std::uint64_t budget);
