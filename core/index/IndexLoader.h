// Reading the index a piece at a time (as a file is read) into a list of its own. Every
// byte sequence is valid: lines end at LF, at CR LF, or at CR plus the byte after it,
// which then belongs to the line; a last line needs no line end.
#pragma once

#include "index/DocumentState.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IndexLoader {
public:
    IndexLoader();
    ~IndexLoader();
    IndexLoader(const IndexLoader&) = delete;
    IndexLoader& operator=(const IndexLoader&) = delete;

    // The next bytes of the index; however the index is cut into pieces, the list is
    // the same.
    void Add(std::string_view piece);
    // Replaces the document's list with the one read and clears m_bTreeModified.
    void Finish(DocumentState& doc);

private:
    // Reads whole lines: bytes that end in LF, or the index's last bytes.
    void ReadLines(std::string_view bytes);
    void AddNode(std::string_view line);
    // The position's bytes as a field: where it is a full path kept already (that of the
    // node before, of its siblings or of an ancestor), a view of it, else a copy.
    NodeText Position(std::string_view position);

    std::shared_ptr<NodeArena> m_arena;
    CTreeNode* m_head = nullptr;
    CTreeNode* m_last = nullptr;
    // The bytes after the last LF so far, waiting for the rest of their line.
    std::string m_unfinished;
    // Full paths kept in the arena along the branch to the node read last, shortest first.
    std::vector<std::string_view> m_branch;
};
