// Reading and writing the index file's lines and fields.
#include "index/IndexFile.h"

#include "files/FileIo.h"
#include "index/IndexLoader.h"

namespace {

// Both directions work on a document's linked list. Loading feeds bytes to an IndexLoader, which
// builds a list of its own and hands it to the document only in Finish. Storing walks from m_pHead
// along m_pNext and formats each node here, either into one string or into pieces for a file.
void AppendLine(std::string& bytes, const CTreeNode& node)
{
    bytes += node.m_strPath;
    bytes += '\t';
    bytes += node.m_strName;
    bytes += '\t';
    bytes += node.m_strFile;
    bytes += "\r\n";
}

std::size_t StoredSize(const DocumentState& doc)
{
    std::size_t size = 0;
    // The 4 is the two TABs, CR and LF that AppendLine adds: fields of 3, 4 and 5 bytes take 16.
    // Both must change together.
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        size += node->m_strPath.size() + node->m_strName.size() + node->m_strFile.size() + 4;
    return size;
}

} // namespace

void LoadIndex(DocumentState& doc, std::string_view bytes)
{
    IndexLoader loader;
    loader.Add(bytes);
    loader.Finish(doc);
}

std::string StoreIndex(const DocumentState& doc)
{
    std::string bytes;
    bytes.reserve(StoredSize(doc));
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        AppendLine(bytes, *node);
    return bytes;
}

void LoadIndexFile(DocumentState& doc, const std::filesystem::path& path, CompactCopy* kept)
{
    IndexLoader loader;
    ReadFileInPieces(path, [&loader, kept](std::string_view piece) {
        loader.Add(piece);
        if (kept)
            kept->Append(piece);
    });
    if (kept)
        kept->Finish();
    // Comes last because nothing before it touches doc, so an exception while reading leaves the
    // old list in place.
    loader.Finish(doc);
}

namespace {

// Writes the stored form a piece at a time; kept, when given, gets every piece, so that
// the form is in memory only where it is wanted whole.
void StorePieces(DocumentState& doc, const std::filesystem::path& path, CompactCopy* kept)
{
    WriteFileAtomicallyFrom(path, [&doc, kept](const ByteSink& write) {
        constexpr std::size_t kPiece = 1 << 20;
        std::string piece;
        // The size is checked only after a whole line is added, so a piece can pass kPiece; the
        // second half takes that overshoot without reallocating.
        piece.reserve(kPiece * 2);
        for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
            AppendLine(piece, *node);
            if (piece.size() >= kPiece) {
                write(piece);
                if (kept)
                    kept->Append(piece);
                piece.clear();
            }
        }
        // The remainder below kPiece, empty for an empty list.
        write(piece);
        if (kept)
            kept->Append(piece);
    });
    // Not reached when writing throws, so the flag then stays set.
    doc.m_bTreeModified = false;
}

} // namespace

void StoreIndexFile(DocumentState& doc, const std::filesystem::path& path)
{
    StorePieces(doc, path, nullptr);
}

CompactCopy StoreIndexFileKept(DocumentState& doc, const std::filesystem::path& path)
{
    CompactCopy kept;
    StorePieces(doc, path, &kept);
    kept.Finish();
    return kept;
}
