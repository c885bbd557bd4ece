// The loaded list's memory: fields that point into the index's bytes until edited, node
// blocks and large blocks that keep what they were given.
#include "IndexFile.h"
#include "LargeBlock.h"
#include "NodeText.h"

#include <gtest/gtest.h>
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

} // namespace
