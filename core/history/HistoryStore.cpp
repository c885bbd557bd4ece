/*
 * Stores a version as a row pointing to a content, and a content as a list of pieces, looking each
 * up by its hash before adding it. Keep works from file to content to pieces and adds the version
 * last; Read goes from version to content to pieces and checks the result against the content's
 * hash. The two meet in the damaged mark: Read sets it, and a Keep that adds the same bytes again
 * stores their pieces anew and clears it. The statements are prepared once and used for a moment
 * at a time, each row's values being taken while its use lasts.
 */
#include "history/HistoryStore.h"

#include "history/Compression.h"
#include "history/HistoryError.h"
#include "history/HistorySchema.h"
#include "history/PieceSplitter.h"

#include <algorithm>

namespace {

// The tables must be there before a statement on them can be prepared.
SqliteDatabase& WithSchema(SqliteDatabase& db)
{
    OpenSchema(db);
    return db;
}

std::int64_t Stamp(HistoryTime time)
{
    return time.time_since_epoch().count();
}

HistoryError DamagedVersion(VersionId id, const std::string& why)
{
    return HistoryError(HistoryFault::DamagedVersion,
                        "version " + std::to_string(id) + " is damaged: " + why);
}

// Only a blob of the digest's exact size is copied, so a stored hash of the wrong length cannot
// write past the array; it lists as zeros instead.
std::string HexOfBlob(std::string_view blob)
{
    Sha256Digest digest{};
    if (blob.size() == digest.size())
        std::copy(blob.begin(), blob.end(), reinterpret_cast<char*>(digest.data()));
    return HexOf(digest);
}

} // namespace

// m_db is declared ahead of the statements in the class, so it is set first, and WithSchema has
// made or checked the tables before the first Prepare names one. With a statement declared above
// it, a new database would fail here for want of its tables.
HistoryStore::HistoryStore(SqliteDatabase& db)
    : m_db(WithSchema(db)), m_findFile(db.Prepare("SELECT id FROM files WHERE path = ?")),
      m_addFile(db.Prepare("INSERT INTO files (path) VALUES (?)")),
      m_newestHash(db.Prepare("SELECT c.hash FROM versions v JOIN contents c ON c.id = v.content "
                              "WHERE v.file = ? ORDER BY v.time DESC, v.id DESC LIMIT 1")),
      m_findContent(db.Prepare("SELECT id, pieces, damaged FROM contents WHERE hash = ?")),
      m_addContent(db.Prepare("INSERT INTO contents (hash, size, pieces) VALUES (?, ?, ?)")),
      m_repairContent(db.Prepare("UPDATE contents SET pieces = ?, damaged = 0 WHERE id = ?")),
      m_findPiece(db.Prepare("SELECT id FROM pieces WHERE hash = ?")),
      m_addPiece(db.Prepare("INSERT INTO pieces (hash, size, packed, data) VALUES (?, ?, ?, ?)")),
      m_rewritePiece(db.Prepare("UPDATE pieces SET size = ?, packed = ?, data = ? WHERE id = ?")),
      m_hasPiece(db.Prepare("SELECT 1 FROM pieces WHERE id = ?")),
      m_readPiece(db.Prepare("SELECT size, packed, data FROM pieces WHERE id = ?")),
      m_addVersion(db.Prepare("INSERT INTO versions (file, time, content) VALUES (?, ?, ?)")),
      m_listVersions(db.Prepare("SELECT v.id, v.time, c.size, c.hash, c.damaged FROM versions v "
                                "JOIN contents c ON c.id = v.content WHERE v.file = ? "
                                "ORDER BY v.time DESC, v.id DESC")),
      m_findVersion(db.Prepare("SELECT c.id, c.size, c.hash, c.pieces FROM versions v "
                               "JOIN contents c ON c.id = v.content WHERE v.id = ?")),
      m_markDamaged(db.Prepare("UPDATE contents SET damaged = 1 WHERE id = ?"))
{}

std::optional<std::int64_t> HistoryStore::FileId(std::string_view file)
{
    StatementUse find = m_findFile.Use();
    find.Bind(1, file);
    if (find.Step())
        return find.Int(0);
    return std::nullopt;
}

// Looks before it inserts, so that a path keeps one row and one id. LastInsertId is read straight
// after the insert, as a later insert would change it.
std::int64_t HistoryStore::AddFile(std::string_view file)
{
    if (const std::optional<std::int64_t> id = FileId(file))
        return *id;
    m_addFile.Use().Bind(1, file).Run();
    return m_db.LastInsertId();
}

// Two versions of the same microsecond are told apart by id, the higher being the newer. Versions
// sorts the same way, so its first row is the version Keep compares with.
std::optional<std::string> HistoryStore::NewestHash(std::string_view file)
{
    const std::optional<std::int64_t> fileId = FileId(file);
    if (!fileId)
        return std::nullopt;
    StatementUse newest = m_newestHash.Use();
    newest.Bind(1, *fileId);
    if (newest.Step())
        return std::string(newest.Blob(0));
    return std::nullopt;
}

bool HistoryStore::Keep(std::string_view file, const ContentPieces& content, std::string_view bytes,
                        HistoryTime time)
{
    const std::string_view hash = BytesOf(content.hash);
    // Only the newest version is compared: saving A, then B, then A again makes three versions but
    // two contents, the third sharing the first's. A file without versions gives an empty
    // optional, which equals no hash.
    if (NewestHash(file) == hash)
        return false;
    const std::int64_t fileId = AddFile(file);
    std::optional<std::int64_t> contentId;
    // Becomes true only for a content that is not marked and whose listed pieces are all there.
    // IsWhole is called inside the block because the list it gets belongs to the row find stands
    // on.
    bool whole = false;
    {
        StatementUse find = m_findContent.Use();
        find.Bind(1, hash);
        if (find.Step()) {
            contentId = find.Int(0);
            whole = find.Int(2) == 0 && IsWhole(*contentId, find.Blob(1));
        }
    }
    if (!contentId) {
        // The pieces go in first, since the content's row holds the list of their ids. Their
        // inserts move LastInsertId too, so it is read only after the content's own insert.
        const std::string list = StorePieceList(content, bytes, false);
        m_addContent.Use()
            .Bind(1, hash)
            .Bind(2, static_cast<std::int64_t>(content.size))
            .Bind(3, list)
            .Run();
        contentId = m_db.LastInsertId();
    } else if (!whole) {
        // The same bytes again mend a damaged content, and every version that has it.
        const std::string list = StorePieceList(content, bytes, true);
        m_repairContent.Use().Bind(1, list).Bind(2, *contentId).Run();
    }
    m_addVersion.Use().Bind(1, fileId).Bind(2, Stamp(time)).Bind(3, *contentId).Run();
    return true;
}

// The ids keep the order of the content, repeats included: three pieces of which the first and
// last are equal may give 7, 8, 7, and Read joins them in that order. The offsets must lie within
// bytes, for substr throws on one past the end and cuts short a piece that runs over it.
std::string HistoryStore::StorePieceList(const ContentPieces& content, std::string_view bytes,
                                         bool rewrite)
{
    std::vector<PieceId> ids;
    ids.reserve(content.pieces.size());
    for (const ContentPiece& piece : content.pieces)
        ids.push_back(StorePiece(bytes.substr(piece.offset, piece.size), piece.hash, rewrite));
    return EncodePieceList(ids);
}

// Without rewrite, a piece whose hash is known is neither deflated nor written again. With it, the
// row is overwritten under its old id, so the lists of other contents that name the piece stay
// right and are mended too.
PieceId HistoryStore::StorePiece(std::string_view bytes, const Sha256Digest& digest, bool rewrite)
{
    const std::string_view hash = BytesOf(digest);
    std::optional<PieceId> id;
    {
        StatementUse find = m_findPiece.Use();
        find.Bind(1, hash);
        if (find.Step())
            id = find.Int(0);
    }
    if (id && !rewrite)
        return *id;
    const std::optional<std::string> deflated = DeflateIfSmaller(bytes);
    // A view into deflated or into the caller's bytes, so deflated must live until the statement
    // has run. The size stored is the undeflated one either way: 1000 bytes deflated to 300 are
    // stored as size 1000, packed 1 and 300 bytes of data, and Read passes that 1000 to Inflate.
    const std::string_view data = deflated ? std::string_view(*deflated) : bytes;
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (id) {
        m_rewritePiece.Use()
            .Bind(1, size)
            .Bind(2, deflated ? 1 : 0)
            .Bind(3, data)
            .Bind(4, *id)
            .Run();
        return *id;
    }
    m_addPiece.Use().Bind(1, hash).Bind(2, size).Bind(3, deflated ? 1 : 0).Bind(4, data).Run();
    return m_db.LastInsertId();
}

// Stops at the first id without a row. The bytes are not read, so this tells that the pieces
// exist, not that they give the content's hash; that is checked in Read.
bool HistoryStore::HasPieces(const std::vector<PieceId>& pieces)
{
    for (const PieceId id : pieces) {
        StatementUse has = m_hasPiece.Use();
        has.Bind(1, id);
        if (!has.Step())
            return false;
    }
    return true;
}

// A list that cannot be decoded is marked at once, while a missing piece only gives false. After
// either, Keep stores the pieces anew and clears the mark.
bool HistoryStore::IsWhole(std::int64_t contentId, std::string_view list)
{
    try {
        return HasPieces(DecodePieceList(list));
    } catch (const DamagedBytes&) {
        MarkDamaged(contentId);
        return false;
    }
}

std::vector<HistoryVersion> HistoryStore::Versions(std::string_view file)
{
    std::vector<HistoryVersion> versions;
    const std::optional<std::int64_t> fileId = FileId(file);
    if (!fileId)
        return versions;
    StatementUse list = m_listVersions.Use();
    list.Bind(1, *fileId);
    while (list.Step()) {
        HistoryVersion& version = versions.emplace_back();
        version.id = list.Int(0);
        version.time = HistoryTime(std::chrono::microseconds(list.Int(1)));
        version.size = static_cast<std::uint64_t>(list.Int(2));
        version.hash = HexOfBlob(list.Blob(3));
        // The mark belongs to the content, so the versions that share it list as damaged together.
        version.damaged = list.Int(4) != 0;
    }
    return versions;
}

std::string HistoryStore::Read(VersionId id)
{
    std::int64_t contentId = 0;
    std::uint64_t size = 0;
    std::string hash;
    std::string list;
    {
        StatementUse find = m_findVersion.Use();
        find.Bind(1, id);
        if (!find.Step())
            throw HistoryError(HistoryFault::NoSuchVersion,
                               "there is no version " + std::to_string(id));
        contentId = find.Int(0);
        size = static_cast<std::uint64_t>(find.Int(1));
        // Copied out of the row, so that find can end before the pieces are read.
        hash = find.Blob(2);
        list = find.Blob(3);
    }
    std::string bytes;
    std::string why;
    try {
        const std::vector<PieceId> pieces = DecodePieceList(list);
        // Not more than the pieces can hold: a damaged size must not take all memory.
        bytes.reserve(std::min<std::uint64_t>(size, pieces.size() * kMaxPieceSize));
        for (const PieceId piece : pieces) {
            StatementUse read = m_readPiece.Use();
            read.Bind(1, piece);
            if (!read.Step()) {
                why = "piece " + std::to_string(piece) + " is missing";
                break;
            }
            // A negative size turns into a huge number here and fails the first test, which also
            // keeps the sum in the second small. For a content of 100 bytes, pieces of 60 and 50
            // stop at the second piece, since 110 is over 100.
            const auto pieceSize = static_cast<std::uint64_t>(read.Int(0));
            if (pieceSize > kMaxPieceSize || bytes.size() + pieceSize > size) {
                why = "piece " + std::to_string(piece) + " has the wrong size";
                break;
            }
            // An undeflated piece can be measured before it is added; the length of a deflated one
            // says nothing of its size.
            if (read.Int(1) == 0 && read.Blob(2).size() != pieceSize) {
                why = "piece " + std::to_string(piece) + " has the wrong size";
                break;
            }
            if (read.Int(1) != 0)
                bytes += Inflate(read.Blob(2), pieceSize);
            else
                bytes += read.Blob(2);
        }
    } catch (const DamagedBytes& damage) {
        why = damage.what();
    }
    // Pieces that pass the tests above can still add up to too little or hold other bytes, so
    // nothing is returned until length and hash both agree with the content's row.
    if (why.empty() && (bytes.size() != size || BytesOf(Sha256Of(bytes)) != hash))
        why = "its pieces do not give its hash";
    if (!why.empty()) {
        MarkDamaged(contentId);
        throw DamagedVersion(id, why);
    }
    return bytes;
}

// A SqliteError is dropped, so that a mark that cannot be written does not take the place of the
// DamagedVersion Read is about to throw.
void HistoryStore::MarkDamaged(std::int64_t contentId) noexcept
{
    // Only so that listings show it: the damage is found again whenever it is read.
    try {
        m_markDamaged.Use().Bind(1, contentId).Run();
    } catch (const SqliteError&) {
    }
}
