// Keeping, listing and reading versions in an open history database. Equal content is
// stored once, and so is every piece of it; a content is read whole or not at all.
#pragma once

#include "history/ContentPieces.h"
#include "history/HistoryVersion.h"
#include "history/PieceList.h"
#include "history/SqliteDatabase.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HistoryStore {
public:
    // Checks or makes the tables (OpenSchema).
    explicit HistoryStore(SqliteDatabase& db);

    SqliteDatabase& database() { return m_db; }

    // The hash of file's newest version; none when it has none.
    std::optional<std::string> NewestHash(std::string_view file);

    // Adds bytes (described by content) as the newest version of file, unless they are
    // its newest already; true when added. Runs inside the caller's write transaction.
    bool Keep(std::string_view file, const ContentPieces& content, std::string_view bytes,
              HistoryTime time);

    // The versions of file, newest first: a row each, whatever their size.
    std::vector<HistoryVersion> Versions(std::string_view file);

    // The bytes of a version. HistoryError: NoSuchVersion, or DamagedVersion (the
    // content is then marked so, and lists as damaged).
    std::string Read(VersionId id);

private:
    std::optional<std::int64_t> FileId(std::string_view file);
    std::int64_t AddFile(std::string_view file);
    // Stores the content's pieces anew over whatever is there, for a damaged content.
    std::string StorePieceList(const ContentPieces& content, std::string_view bytes, bool rewrite);
    PieceId StorePiece(std::string_view bytes, const Sha256Digest& hash, bool rewrite);
    // False when a piece the list names is not there.
    bool HasPieces(const std::vector<PieceId>& pieces);
    bool IsWhole(std::int64_t contentId, std::string_view list);
    void MarkDamaged(std::int64_t contentId) noexcept;

    SqliteDatabase& m_db;
    Statement m_findFile;
    Statement m_addFile;
    Statement m_newestHash;
    Statement m_findContent;
    Statement m_addContent;
    Statement m_repairContent;
    Statement m_findPiece;
    Statement m_addPiece;
    Statement m_rewritePiece;
    Statement m_hasPiece;
    Statement m_readPiece;
    Statement m_addVersion;
    Statement m_listVersions;
    Statement m_findVersion;
    Statement m_markDamaged;
};
