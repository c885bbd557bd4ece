// The loaded list's memory: fields that point into the index's bytes until edited, node
// blocks and large blocks that keep what they were given.
#include "core/FakeTreeControl.h"
#include "index/IndexFile.h"
#include "index/LargeBlock.h"
#include "index/NodeText.h"
#include "tree/TreeBuilder.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

TEST(NodeText, AnEditedFieldOwnsItsBytesAndTheRestStayViews)
{
    DocumentState doc;
    std::string bytes = "\tA\tNoteDAT/A.dat\r\n/A\tB\t\r\n";
    LoadIndex(doc, bytes);
    bytes.assign(bytes.size(), 'x'); // the list keeps its own copy
    CTreeNode* b = doc.m_pHead->m_pNext;
    ASSERT_TRUE(b->m_strPath.IsView());

    b->m_strName = b->m_strName.substr(0, 1) + "2"; // made from its own bytes
    b->m_strPath.replace(0, 2, "/A");               // the same bytes again, as an edit
    EXPECT_FALSE(b->m_strName.IsView());
    EXPECT_FALSE(b->m_strPath.IsView());
    EXPECT_TRUE(doc.m_pHead->m_strFile.IsView());
    EXPECT_EQ(StoreIndex(doc), "\tA\tNoteDAT/A.dat\r\n/A\tB2\t\r\n");
}

TEST(NodeText, BehavesAsAStringForTheCodeThatUsesFields)
{
    NodeText text("NoteDAT/A.dat");
    EXPECT_EQ(text, "NoteDAT/A.dat");
    EXPECT_TRUE(text.starts_with("NoteDAT/"));
    EXPECT_EQ(text.find('/'), 7u);
    EXPECT_EQ("home/" + text, "home/NoteDAT/A.dat");
    text = text + ".bak";
    EXPECT_EQ(text.str(), "NoteDAT/A.dat.bak");
    text = text.substr(0, 7);
    EXPECT_EQ(text, "NoteDAT");
    NodeText moved = std::move(text);
    EXPECT_EQ(moved, "NoteDAT");
    text = moved;
    EXPECT_EQ(text, moved);
    text.clear();
    EXPECT_TRUE(text.empty());
}

// Small and large sizes alike: every byte written reads back, across growth.
TEST(LargeBlock, ByteBlockKeepsItsBytesAsItGrows)
{
    ByteBlock block;
    std::size_t size = 0;
    for (const std::size_t next : {std::size_t{10}, std::size_t{3} << 20, std::size_t{9} << 20}) {
        block.resize(next);
        for (std::size_t i = size; i < next; ++i)
            block.data()[i] = static_cast<char>(i * 7);
        size = next;
    }
    for (std::size_t i = 0; i < size; i += 4093)
        ASSERT_EQ(block.data()[i], static_cast<char>(i * 7)) << i;
    ByteBlock moved = std::move(block);
    EXPECT_EQ(moved.size(), size);
    EXPECT_EQ(block.size(), 0u);
}

TEST(LargeBlock, ObjectsAndTextsStayWhereTheyWereMade)
{
    ObjectBlocks<std::string> strings;
    TextBlocks texts;
    std::vector<std::string*> made;
    std::vector<std::string_view> copies;
    for (int i = 0; i < 200000; ++i) {
        made.push_back(strings.New());
        *made.back() = std::to_string(i);
        copies.push_back(texts.Copy(*made.back()));
    }
    const std::string longer(5 << 20, 'l'); // longer than a block
    const std::string_view longCopy = texts.Copy(longer);
    for (int i = 0; i < 200000; i += 997) {
        EXPECT_EQ(*made[static_cast<std::size_t>(i)], std::to_string(i));
        EXPECT_EQ(copies[static_cast<std::size_t>(i)], std::to_string(i));
    }
    EXPECT_EQ(longCopy, longer);
}

// Copies in any block, asked about in any order; bytes beside them or only partly within
// them are not held.
TEST(LargeBlock, TextsKnowWhatTheyHold)
{
    TextBlocks texts;
    std::vector<std::string_view> copies;
    for (int i = 0; i < 300000; ++i)
        copies.push_back(texts.Copy("text " + std::to_string(i)));
    for (const std::size_t i : {299999, 0, 150000, 1, 299998, 7})
        EXPECT_TRUE(texts.Holds(copies[i])) << i;
    const std::string outside = "text 0";
    EXPECT_FALSE(texts.Holds(outside));
    EXPECT_FALSE(texts.Holds({copies.back().data(), 1 << 23}));
    EXPECT_FALSE(texts.Holds({}));
}

// From the heap to the system's pages and on: what was written before stays.
TEST(LargeBlock, AGrownBlockStartsWithTheOldBytes)
{
    std::size_t size = 1000;
    auto* block = static_cast<unsigned char*>(GrowLarge(nullptr, 0, size));
    for (std::size_t i = 0; i < size; ++i)
        block[i] = static_cast<unsigned char>(i * 13);
    for (const std::size_t grown :
         {std::size_t{3} << 20, std::size_t{9} << 20, std::size_t{40} << 20}) {
        block = static_cast<unsigned char*>(GrowLarge(block, size, grown));
        for (std::size_t i = 0; i < size; i += 511)
            ASSERT_EQ(block[i], static_cast<unsigned char>(i * 13)) << i << " of " << size;
        for (std::size_t i = size; i < grown; ++i)
            block[i] = static_cast<unsigned char>(i * 13);
        size = grown;
    }
    FreeLarge(block, size);
}

// Large pages are asked for only while the system has them free: counted from the
// blocks of order 9 (2 MB) and up of every zone, whatever the spacing.
TEST(LargeBlock, FreeLargePagesAreCountedFromEveryZone)
{
    const char* const fragmented =
        "Node 0, zone      DMA      0      0      0      0      0      0      0      0      "
        "1      1      3 \n"
        "Node 0, zone    DMA32   9759   8359   6197   5292   2080    336     24      6      "
        "2      1      0 \n"
        "Node 0, zone   Normal   9452  69628  19374   3070    208     87     15      4      "
        "1      0      0 \n";
    EXPECT_EQ(FreeLargePagesIn(fragmented), 1u + 2 * 3 + 1);
    EXPECT_EQ(FreeLargePagesIn("Node 0, zone Normal 1 2 3 4 5 6 7 8 9 10 11\n"), 10u + 2 * 11);
    EXPECT_EQ(FreeLargePagesIn("Node 0, zone Normal 1 2 3\n"), 0u);
    EXPECT_EQ(FreeLargePagesIn(""), 0u);
}

// Blocks made ready on the thread ahead are taken as any other, fresh (all zeros) and
// whole; those left over go back when it ends, and blocks are made as before after it.
TEST(LargeBlock, BlocksMadeAheadAreTakenAsAnyOther)
{
    constexpr std::size_t kBlock = std::size_t{4} << 20;
    std::vector<unsigned char*> blocks;
    {
        const LargeBlocksAhead ahead(8 * kBlock);
        for (int i = 0; i < 12; ++i) {
            auto* block = static_cast<unsigned char*>(AllocateLarge(kBlock));
            for (std::size_t at = 0; at < kBlock; at += 4096)
                ASSERT_EQ(block[at], 0) << i << " at " << at;
            block[kBlock - 1] = static_cast<unsigned char>(i);
            blocks.push_back(block);
        }
    }
    blocks.push_back(static_cast<unsigned char*>(AllocateLarge(kBlock)));
    blocks.back()[kBlock - 1] = 12;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i][kBlock - 1], static_cast<unsigned char>(i));
        FreeLarge(blocks[i], kBlock);
    }
}

// Names the arena keeps go to the tree without a copy, with the arena to keep them;
// an edited name, or one the list does not keep, is copied.
class KeepingTreeControl : public FakeTreeControl {
public:
    void DeleteAllItems() override
    {
        FakeTreeControl::DeleteAllItems();
        m_owners.clear();
        m_kept.clear();
    }
    void KeepUntilCleared(std::shared_ptr<const void> owner) override
    {
        if (owner)
            m_owners.push_back(std::move(owner));
    }
    HTREEITEM InsertKeptItem(std::string_view text, HTREEITEM parent) override
    {
        m_kept[std::string(text)] = text.data();
        return FakeTreeControl::InsertItem(text, parent);
    }

    std::vector<std::shared_ptr<const void>> m_owners;
    std::map<std::string, const char*> m_kept; // where each text kept is
};

TEST(NodeArena, TheTreeKeepsTheArenaOfTheNamesItShows)
{
    DocumentState doc;
    LoadIndex(doc, "\tA\t\r\n/A\tB\t\r\n/A\tC\t\r\n");
    CTreeNode* b = doc.m_pHead->m_pNext;
    CTreeNode* c = b->m_pNext;
    c->m_strName = "C2";
    KeepingTreeControl control;

    BuildTree(doc, control);

    ASSERT_EQ(control.m_owners.size(), 1u);
    EXPECT_EQ(control.m_owners[0], doc.ShareArena());
    EXPECT_EQ(control.Shown(), "A\n  B\n  C2\n");
    EXPECT_EQ(control.m_kept,
              (std::map<std::string, const char*>{{"A", doc.m_pHead->m_strName.data()},
                                                  {"B", b->m_strName.data()}}));
    const NodeArena& arena = *doc.ShareArena();
    EXPECT_TRUE(arena.Holds(b->m_strName));
    EXPECT_FALSE(arena.Holds(c->m_strName));
    EXPECT_FALSE(arena.Holds(std::string("A")));

    // A node made after a load has a name of its own, which is copied.
    DocumentState made;
    made.m_pHead = made.NewNode();
    made.m_pHead->m_strName = "N";
    BuildTree(made, control);
    EXPECT_TRUE(control.m_kept.empty());
    EXPECT_EQ(control.Shown(), "N\n");
}

} // namespace
