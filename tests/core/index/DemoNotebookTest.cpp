// The demo notebook under examples/ is what a new user opens first: it must load as
// stored, show every node, and find every note.
#include "core/FakeTreeControl.h"
#include "files/FileIo.h"
#include "index/IndexFile.h"
#include "tree/TreeBuilder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::filesystem::path DemoFolder()
{
    // Without the variable the path is relative, so the test must then run from the source root.
    const char* source = std::getenv("PLUMARO_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "examples" / "demo";
}

TEST(DemoNotebook, LoadsAsStoredAndPlacesEveryNode)
{
    const std::string bytes = ReadWholeFile(DemoFolder() / "demo.nid");
    DocumentState doc;
    LoadIndex(doc, bytes);
    EXPECT_EQ(StoreIndex(doc), bytes) << "the stored form differs from the file";

    FakeTreeControl control;
    int nodes = 0;
    // The list is counted by itself, so a node that BuildTree could not place makes its count fall
    // short of this one.
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        ++nodes;
    EXPECT_EQ(BuildTree(doc, control), nodes) << "a node is an orphan";
    EXPECT_GE(nodes, 10);
    EXPECT_NE(control.Shown().find("\n    "), std::string::npos) << "fewer than three levels";
}

TEST(DemoNotebook, EveryNoteExistsWithCrLfLineEnds)
{
    DocumentState doc;
    LoadIndexFile(doc, DemoFolder() / "demo.nid");
    // The notes below are looked up beside the index, which fits only while this file stays empty.
    EXPECT_EQ(ReadWholeFile(DemoFolder() / "Plumaro.ini"), "") << "notes are beside the index";
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        // A node may have no note; its file field is then empty and there is nothing to read.
        if (node->m_strFile.empty())
            continue;
        const std::string note = ReadWholeFile(DemoFolder() / node->m_strFile);
        // Each LF is visited in turn. The test i > 0 comes first because an LF as the very first
        // byte has no byte before it to look at.
        for (std::size_t i = note.find('\n'); i != std::string::npos; i = note.find('\n', i + 1))
            ASSERT_TRUE(i > 0 && note[i - 1] == '\r') << node->m_strFile << " has a bare LF";
    }
}

} // namespace
