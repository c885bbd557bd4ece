#include "history/ContentPieces.h"

#include "history/PieceSplitter.h"

ContentPieces DescribeContent(std::string_view bytes)
{
    ContentPieces content;
    content.size = bytes.size();
    Sha256 whole;
    Sha256 piece;
    std::size_t offset = 0;
    for (const std::size_t length : PieceLengths(bytes)) {
        const std::string_view part = bytes.substr(offset, length);
        whole.Add(part);
        piece.Add(part);
        content.pieces.push_back({offset, length, piece.Finish()});
        offset += length;
    }
    content.hash = whole.Finish();
    return content;
}
