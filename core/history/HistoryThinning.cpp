/*
 * Decides in memory which versions stay, then deletes the others and what they alone used. Run
 * loads the versions and contents, lets the rules and, when the database is too large, the budget
 * put versions into m_removed, and Sweep carries this out on the tables. m_used joins the steps:
 * it holds the contents that kept versions point to, with their pieces, and a piece it does not
 * name is deleted. This holds only while no other writer adds versions between loading and
 * deleting, so ThinHistory runs it in one write transaction, and gives pages back after the
 * commit.
 */
#include "history/HistoryThinning.h"

#include "history/Compression.h"
#include "history/HistoryError.h"
#include "history/KeepingRules.h"
#include "history/PieceList.h"
#include "history/SqliteDatabase.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// What a row costs beside its bytes (its header, its entries in the indexes): enough
// to keep the count near the room the database really takes.
constexpr std::uint64_t kRowCost = 64;

struct KeptVersion {
    DatedVersion dated;
    std::int64_t content = 0;
};

// An entry of m_used: versions is the number of kept versions that point to the content, and the
// budget drops the entry when it reaches zero. A list that cannot be decoded leaves pieces empty.
struct UsedContent {
    std::size_t versions = 0;
    std::uint64_t listBytes = 0;
    std::vector<PieceId> pieces; // each once, in order of id
};

// Free pages are left out, so deleted rows count as room gained even before the file shrinks: 1000
// pages of 4096 bytes, 200 of them free, give 800 * 4096 = 3276800.
std::uint64_t DatabaseBytes(SqliteDatabase& db)
{
    const std::int64_t pages = db.Number("PRAGMA page_count") - db.Number("PRAGMA freelist_count");
    return static_cast<std::uint64_t>(std::max<std::int64_t>(pages, 0) *
                                      db.Number("PRAGMA page_size"));
}

class Thinning {
public:
    explicit Thinning(SqliteDatabase& db) : m_db(db) {}

    // The order matters: LoadContents fills the entries LoadVersions made, the budget needs the
    // figures of both, and Sweep deletes by what they leave. The room is measured with nothing
    // deleted yet, so it still includes what the rules let go, and KeepWithinBudget may find that
    // no further version has to go.
    ThinReport Run(HistoryTime now, std::uint64_t budget)
    {
        LoadVersions(now);
        LoadContents();
        if (const std::uint64_t used = DatabaseBytes(m_db); used > budget)
            KeepWithinBudget(budget, used);
        Sweep();
        return m_report;
    }

private:
    void LoadVersions(HistoryTime now)
    {
        Statement all = m_db.Prepare("SELECT id, file, time, content FROM versions");
        std::vector<DatedVersion> dated;
        std::vector<std::int64_t> contents;
        for (StatementUse use = all.Use(); use.Step();) {
            dated.push_back(
                {use.Int(0), use.Int(1), HistoryTime(std::chrono::microseconds(use.Int(2)))});
            contents.push_back(use.Int(3));
        }
        // The three lists go by the same index: kept[i] is the answer for dated[i], whose content
        // is contents[i].
        const std::vector<bool> kept = KeptByRules(dated, now);
        for (std::size_t i = 0; i < dated.size(); ++i) {
            if (kept[i])
                m_kept.push_back({dated[i], contents[i]});
            else
                m_removed.push_back(dated[i].id);
        }
        for (const KeptVersion& version : m_kept)
            ++m_used[version.content].versions;
    }

    void LoadContents()
    {
        Statement all = m_db.Prepare("SELECT id, pieces FROM contents");
        for (StatementUse use = all.Use(); use.Step();) {
            // Contents about to go are counted too, because this sum is later set against pages
            // that still hold them.
            m_allListBytes += use.Blob(1).size() + kRowCost;
            const auto used = m_used.find(use.Int(0));
            if (used == m_used.end())
                continue;
            used->second.listBytes = use.Blob(1).size();
            try {
                // Reduced to the set of its pieces, so 4, 9, 4 becomes 4, 9: a repeated piece is
                // stored once, and a content is one user of it. The entry is filled only at the
                // end, so a list that throws leaves it empty.
                std::vector<PieceId> pieces = DecodePieceList(use.Blob(1));
                std::sort(pieces.begin(), pieces.end());
                pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
                used->second.pieces = std::move(pieces);
            } catch (const DamagedBytes&) {
                // Unreadable whatever happens: it holds no piece back.
                m_damaged.push_back(use.Int(0));
            }
        }
    }

    // Versions go oldest first, each file's newest excepted, until what the rest use
    // fits the budget. The bytes are counted, and the pages they take now (rows fill
    // pages only in part) scale the count to the room the database takes.
    void KeepWithinBudget(std::uint64_t budget, std::uint64_t used)
    {
        std::unordered_map<PieceId, std::uint64_t> pieceBytes;
        std::uint64_t everything = m_allListBytes + (m_kept.size() + m_removed.size()) * kRowCost;
        Statement sizes = m_db.Prepare("SELECT id, length(data) FROM pieces");
        for (StatementUse use = sizes.Use(); use.Step();) {
            const auto bytes = static_cast<std::uint64_t>(use.Int(1)) + kRowCost;
            pieceBytes.emplace(use.Int(0), bytes);
            everything += bytes;
        }
        // With 150 MB of pages for 100 MB counted, the scale is 1.5 and a budget of 120 MB becomes
        // 80 MB of counted bytes. The outer max keeps a count above the real room from raising the
        // budget; the inner one prevents a division by zero.
        const double pagesPerByte =
            std::max(1.0, double(used) / double(std::max<std::uint64_t>(everything, 1)));
        budget = static_cast<std::uint64_t>(double(budget) / pagesPerByte);
        std::unordered_map<PieceId, std::size_t> users;
        // What the kept versions need: their rows, their contents' lists, and each piece once
        // however many contents share it. A piece with no row adds nothing. The loop that removes
        // versions subtracts by the same rules, so a change to one must be made in the other, or
        // the unsigned total could wrap.
        std::uint64_t total = m_kept.size() * kRowCost;
        for (const auto& [id, content] : m_used) {
            total += content.listBytes + kRowCost;
            for (const PieceId piece : content.pieces) {
                const auto bytes = pieceBytes.find(piece);
                if (++users[piece] == 1 && bytes != pieceBytes.end())
                    total += bytes->second;
            }
        }
        std::sort(m_kept.begin(), m_kept.end(), [](const KeptVersion& a, const KeptVersion& b) {
            if (a.dated.time != b.dated.time)
                return a.dated.time < b.dated.time;
            return a.dated.id < b.dated.id;
        });
        // The last of each file in that order is its newest.
        std::unordered_map<std::int64_t, std::size_t> newest;
        // Later versions overwrite earlier ones, which leaves each file's last index. The indices
        // stay good through the next loop because m_kept is replaced only after it.
        for (std::size_t i = 0; i < m_kept.size(); ++i)
            newest[m_kept[i].dated.file] = i;
        std::vector<KeptVersion> stillKept;
        for (std::size_t i = 0; i < m_kept.size(); ++i) {
            const KeptVersion& version = m_kept[i];
            // The total only falls, so once it fits, the remaining versions all stay. If the
            // newest versions alone exceed the budget, they are kept and the total stays above it.
            if (total <= budget || newest[version.dated.file] == i) {
                stillKept.push_back(version);
                continue;
            }
            m_removed.push_back(version.dated.id);
            ++m_report.versionsOverBudget;
            total -= kRowCost;
            UsedContent& content = m_used[version.content];
            // Removing one of two versions of a content saves only its own row. The list goes with
            // the content's last version, and a piece with the last content that names it.
            if (--content.versions != 0)
                continue;
            total -= content.listBytes + kRowCost;
            for (const PieceId piece : content.pieces) {
                const auto bytes = pieceBytes.find(piece);
                if (--users[piece] == 0 && bytes != pieceBytes.end())
                    total -= bytes->second;
            }
            // Erased last, since content refers into this entry. Its pieces then no longer count
            // as used in Sweep.
            m_used.erase(version.content);
        }
        m_kept = std::move(stillKept);
    }

    void Sweep()
    {
        Statement removeVersion = m_db.Prepare("DELETE FROM versions WHERE id = ?");
        for (const VersionId id : m_removed)
            removeVersion.Use().Bind(1, id).Run();
        // Both tests look at the versions that are left, so they must come after the deletions
        // above.
        m_db.Execute("DELETE FROM contents WHERE id NOT IN (SELECT content FROM versions);"
                     "DELETE FROM files WHERE id NOT IN (SELECT file FROM versions)");

        std::vector<PieceId> used;
        for (const auto& [id, content] : m_used)
            used.insert(used.end(), content.pieces.begin(), content.pieces.end());
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        // The ids are all read before a piece is deleted, so the scan does not run over a table
        // that is changing.
        std::vector<PieceId> stored;
        Statement all = m_db.Prepare("SELECT id FROM pieces");
        for (StatementUse use = all.Use(); use.Step();)
            stored.push_back(use.Int(0));
        std::sort(stored.begin(), stored.end());

        // set_difference needs both lists sorted. With 1, 2, 5 used and 1, 2, 3 stored, piece 3 is
        // unused and deleted, and MarkContentsLacking then finds 5 missing.
        std::vector<PieceId> unused;
        std::set_difference(stored.begin(), stored.end(), used.begin(), used.end(),
                            std::back_inserter(unused));
        Statement removePiece = m_db.Prepare("DELETE FROM pieces WHERE id = ?");
        for (const PieceId id : unused)
            removePiece.Use().Bind(1, id).Run();
        MarkContentsLacking(used, stored);

        m_report.versionsRemoved = m_removed.size();
        m_report.piecesRemoved = unused.size();
        m_report.versionsKept = m_kept.size();
        m_report.filesKept = static_cast<std::size_t>(m_db.Number("SELECT count(*) FROM files"));
    }

    // Pieces a kept content names that are not there: its versions can never be read.
    void MarkContentsLacking(const std::vector<PieceId>& used, const std::vector<PieceId>& stored)
    {
        std::vector<PieceId> missing;
        std::set_difference(used.begin(), used.end(), stored.begin(), stored.end(),
                            std::back_inserter(missing));
        if (!missing.empty()) {
            // A content whose list could not be decoded has no pieces here, so it does not enter
            // m_damaged a second time.
            for (const auto& [id, content] : m_used) {
                const bool lacks =
                    std::any_of(content.pieces.begin(), content.pieces.end(), [&](PieceId piece) {
                        return std::binary_search(missing.begin(), missing.end(), piece);
                    });
                if (lacks)
                    m_damaged.push_back(id);
            }
        }
        Statement mark = m_db.Prepare("UPDATE contents SET damaged = 1 WHERE id = ?");
        for (const std::int64_t id : m_damaged)
            mark.Use().Bind(1, id).Run();
        m_report.contentsDamaged = m_damaged.size();
    }

    SqliteDatabase& m_db;
    std::vector<KeptVersion> m_kept;
    std::vector<VersionId> m_removed;
    std::unordered_map<std::int64_t, UsedContent> m_used;
    std::vector<std::int64_t> m_damaged;
    std::uint64_t m_allListBytes = 0; // of every content, row costs included
    ThinReport m_report;
};

} // namespace

ThinReport ThinHistory(SqliteDatabase& db, HistoryTime now, std::uint64_t budget)
{
    ThinReport report;
    {
        // The block ends the transaction before the vacuum begins, which is why report is declared
        // outside it.
        WriteTransaction transaction(db);
        report = Thinning(db).Run(now, budget);
        transaction.Commit();
    }
    // The pages set free go back to the file system; when another program writes just
    // now, at the next thinning.
    try {
        db.Execute("PRAGMA incremental_vacuum");
    } catch (const SqliteError& error) {
        // The thinning is committed by now, so only damage is passed on. After another failure the
        // free pages stay in the file, and DatabaseBytes does not count them.
        if (IsDamagedDatabase(error))
            throw;
    }
    report.databaseBytes = DatabaseBytes(db);
    return report;
}
