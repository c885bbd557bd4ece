/*
 * Lists the pieces of a content end to end, each with its own hash: lengths 3 and 5 give offsets 0
 * and 3.
 */
#include "history/ContentPieces.h"

#include "history/PieceSplitter.h"

ContentPieces DescribeContent(std::string_view bytes, const Sha256Digest& hash)
{
    ContentPieces content;
    content.size = bytes.size();
    content.hash = hash;
    Sha256 piece;
    std::size_t offset = 0;
    for (const std::size_t length : PieceLengths(bytes)) {
        piece.Add(bytes.substr(offset, length));
        content.pieces.push_back({offset, length, piece.Finish()});
        offset += length;
    }
    return content;
}
