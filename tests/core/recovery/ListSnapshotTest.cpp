// A snapshot of the list writes what Save would have written at the moment it was
// taken, however the list changes afterwards.
#include "recovery/ListSnapshot.h"

#include "index/IndexFile.h"

#include <gtest/gtest.h>

namespace {

std::string Stored(const ListSnapshot& snapshot)
{
    std::string bytes;
    snapshot.Store([&bytes](std::string_view piece) { bytes += piece; });
    return bytes;
}

TEST(ListSnapshot, WritesTheListAsItWasWhenTaken)
{
    DocumentState doc;
    LoadIndex(doc, "\tTop\tNoteDAT/AAAAAAAA.dat\r\n/Top\t\xb1\xca\xbc\xc7\t\r\n/Top\tB\t\r\n");
    CTreeNode* second = doc.m_pHead->m_pNext;
    second->m_strName = "renamed"; // a field of its own among the arena's
    CTreeNode* added = doc.NewNode();
    added->m_strPath = "/Top";
    added->m_strName = "new";
    second->m_pNext->m_pNext = added;
    added->m_pPrev = second->m_pNext;
    const std::string expected = StoreIndex(doc);

    const ListSnapshot snapshot(doc, second->m_pNext);
    EXPECT_EQ(snapshot.CurrentPlace(), 2);
    // The list goes on changing, and is even replaced, while the snapshot is written.
    second->m_strName = "again";
    added->m_strName = "other";
    LoadIndex(doc, "\tX\t\r\n");
    EXPECT_EQ(Stored(snapshot), expected);

    EXPECT_EQ(ListSnapshot(doc, nullptr).CurrentPlace(), -1);
    DocumentState empty;
    EXPECT_EQ(Stored(ListSnapshot(empty, nullptr)), "");
}

TEST(ListSnapshot, WritesALargeListInPiecesThatJoinUp)
{
    std::string index;
    for (int n = 0; n < 100'000; ++n)
        index += "/Top\tnode " + std::to_string(n) + "\tNoteDAT/ABCDEFGH.dat\r\n";
    DocumentState doc;
    LoadIndex(doc, index);
    std::size_t pieces = 0;
    std::string bytes;
    ListSnapshot(doc, nullptr).Store([&](std::string_view piece) {
        ++pieces;
        bytes += piece;
    });
    EXPECT_EQ(bytes, index);
    EXPECT_GT(pieces, 1u);
}

} // namespace
