// libFuzzer target for tree construction: for any index, the one-walk BuildTree places
// the same nodes under the same parents, and picks the same current node, as the walk
// that searches the whole list before each node.
#include "QuadraticBuildTree.h"
#include "index/IndexFile.h"
#include "tree/TreeBuilder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Hands out numbered handles; nothing else matters here.
class NumberingTreeControl : public TreeControl {
public:
    void DeleteAllItems() override { m_next = 1; }
    HTREEITEM InsertItem(std::string_view, HTREEITEM) override
    {
        return reinterpret_cast<HTREEITEM>(m_next++);
    }

private:
    std::uintptr_t m_next = 1;
};

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "tree builder: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DocumentState fast;
    DocumentState slow;
    LoadIndex(fast, bytes);
    LoadIndex(slow, bytes);
    NumberingTreeControl fastControl;
    NumberingTreeControl slowControl;
    Check(BuildTree(fast, fastControl) == QuadraticBuildTree(slow, slowControl), "counter");
    const CTreeNode* a = fast.m_pHead;
    const CTreeNode* b = slow.m_pHead;
    for (; a && b; a = a->m_pNext, b = b->m_pNext) {
        Check(a->m_hItem == b->m_hItem && a->m_hParent == b->m_hParent, "placement");
        Check((a == fast.m_pCurrent) == (b == slow.m_pCurrent), "current node");
    }
    Check(!a && !b, "list length");
    return 0;
}
