// libFuzzer target for the index reader: any bytes load without a crash, the same when
// they arrive in pieces, and what is stored from them reads back as the same list.
#include "index/IndexFile.h"
#include "index/IndexLoader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "index loader: %s\n", what);
        std::abort();
    }
}

bool SameFields(const CTreeNode& a, const CTreeNode& b)
{
    return a.m_strPath == b.m_strPath && a.m_strName == b.m_strName && a.m_strFile == b.m_strFile;
}

bool IsEmptyNode(const CTreeNode& node)
{
    return node.m_strPath.empty() && node.m_strName.empty() && node.m_strFile.empty();
}

void CheckLinks(const DocumentState& doc)
{
    const CTreeNode* previous = nullptr;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        Check(node->m_pPrev == previous, "broken back link");
        Check(!node->m_hItem && !node->m_hParent, "a loaded node has an item");
        previous = node;
    }
    Check(!doc.m_pCurrent && !doc.m_bTreeModified, "loading left a current node or the flag");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DocumentState first;
    LoadIndex(first, bytes);
    CheckLinks(first);
    const std::string stored = StoreIndex(first);

    // In pieces whose sizes the first bytes choose, as a file is read a piece at a time.
    IndexLoader loader;
    for (std::size_t at = 0, turn = 0; at < bytes.size(); ++turn) {
        const std::size_t piece = 1 + static_cast<std::uint8_t>(bytes[turn % bytes.size()]) % 7;
        loader.Add(bytes.substr(at, piece));
        at += piece;
    }
    DocumentState inPieces;
    loader.Finish(inPieces);
    CheckLinks(inPieces);
    Check(StoreIndex(inPieces) == stored, "a list read in pieces differs");

    DocumentState second;
    LoadIndex(second, stored);
    CheckLinks(second);
    // The same list, except that a file field ending in CR takes the CR of its line end
    // with it, so the LF after it reads as one more, empty node.
    bool endsInCr = false;
    const CTreeNode* reread = second.m_pHead;
    for (const CTreeNode* node = first.m_pHead; node; node = node->m_pNext) {
        Check(reread && SameFields(*node, *reread), "a node changed on reading back");
        reread = reread->m_pNext;
        if (node->m_strFile.ends_with('\r')) {
            endsInCr = true;
            Check(reread && IsEmptyNode(*reread), "no empty node after a CR");
            reread = reread->m_pNext;
        }
    }
    Check(!reread, "nodes were added on reading back");
    if (!endsInCr)
        Check(StoreIndex(second) == stored, "the stored form is not stable");
    return 0;
}
