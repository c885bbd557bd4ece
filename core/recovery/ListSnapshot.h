// The node list as Save would write it, taken in one walk on the document's thread and
// written out on another while the user goes on changing the tree. Fields the loader
// left in the list's arena are not copied: the snapshot holds the arena instead, whose
// bytes never change. Only fields made since (new and renamed nodes) are copied.
#pragma once

#include "files/FileIo.h"
#include "index/DocumentState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ListSnapshot {
public:
    // The list now; current's place in list order is noted (-1 when not in the list).
    ListSnapshot(const DocumentState& doc, const CTreeNode* current);
    // Takes the list anew into the memory this snapshot already has: a large list is
    // taken every second while it changes, and fresh memory would cost more than the
    // walk.
    void Retake(const DocumentState& doc, const CTreeNode* current);

    // The stored form, in pieces of about a megabyte, on any thread.
    void Store(const ByteSink& write) const;
    std::int64_t CurrentPlace() const { return m_currentPlace; }

private:
    // Where a field's bytes are: in the arena (a view), or in m_copied from an offset.
    struct Field {
        std::uintptr_t where; // the bytes' address, or their offset in m_copied
        std::uint32_t size;
        bool copied;
    };
    Field Take(const NodeText& text);
    std::string_view Bytes(const Field& field) const;

    std::shared_ptr<const NodeArena> m_arena;
    std::vector<Field> m_fields; // position, name and file of each node in list order
    std::string m_copied;
    std::int64_t m_currentPlace = -1;
};
