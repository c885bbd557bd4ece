// Each entry keeps only what its change altered: the places of the nodes that moved in
// the list or the tree, and the fields that changed (positions rewritten by a moved or
// renamed ancestor by that ancestor's two full paths alone). A state is put back by
// taking those nodes out and putting them in again, each after its recorded
// predecessor, and their items likewise; every other node stays as it is.
#include "tree/TreeHistory.h"

#include "tree/NodeEdit.h"
#include "tree/SiblingOrder.h"

#include <algorithm>

namespace {

// The index into this table is also FieldChange::field and the position in the triple that
// TreeChange::Add stores, so path, name, file must keep the same order in both.
NodeText CTreeNode::*const kFields[] = {&CTreeNode::m_strPath, &CTreeNode::m_strName,
                                        &CTreeNode::m_strFile};
constexpr std::uint8_t kPathField = 0;
constexpr std::uint8_t kNameField = 1;
constexpr std::uint8_t kFileField = 2;

// Items above item, remembering every item on the way.
int DepthOf(const EditableTree& tree, HTREEITEM item, std::unordered_map<HTREEITEM, int>& depths)
{
    // Climbs until an item of known depth or the top, then numbers the chain downwards. Starting
    // from -1 gives a top-level item 0; below a known depth of 1, a chain of two gets 2 and 3. The
    // remembered depths hold only while no item moves, which is why Commit starts a map of its
    // own.
    std::vector<HTREEITEM> chain;
    int depth = -1;
    for (HTREEITEM step = item; step; step = tree.ParentItem(step)) {
        if (const auto known = depths.find(step); known != depths.end()) {
            depth = known->second;
            break;
        }
        chain.push_back(step);
    }
    for (auto step = chain.rbegin(); step != chain.rend(); ++step)
        depths[*step] = ++depth;
    return depth;
}

RecordedPlace Capture(const DocumentState& doc, const EditableTree& tree, CTreeNode* node,
                      std::unordered_map<HTREEITEM, int>& depths)
{
    RecordedPlace place;
    // The first node has no predecessor and neither has a node out of the list, so the comparison
    // with the head is what tells them apart.
    place.linked = node == doc.m_pHead || node->m_pPrev;
    place.prev = place.linked ? node->m_pPrev : nullptr;
    place.shown = node->m_hItem != nullptr;
    if (place.shown) {
        place.parent = ShownParent(tree, *node);
        place.row = tree.RowOf(node->m_hItem);
        place.depth = DepthOf(tree, node->m_hItem, depths);
    }
    return place;
}

struct ItemToMake {
    CTreeNode* node;
    CTreeNode* parent;
    int row;
    int depth;
};

} // namespace

// Depth is left out on purpose: a node inside a moved subtree gets another depth while its parent,
// row and predecessor stay the same, and it needs no putting back of its own.
bool RecordedPlace::SamePlace(const RecordedPlace& other) const
{
    return prev == other.prev && parent == other.parent && row == other.row &&
           linked == other.linked && shown == other.shown;
}

// One step of undo, in one of three kinds: differences of nodes (placed and fields), a whole list
// replaced (listBefore and listAfter), or nothing but a callback. The nodes are plain pointers
// that the entry does not own.
struct TreeHistory::Entry {
    struct Placed {
        CTreeNode* node;
        RecordedPlace before;
        RecordedPlace after;
    };
    struct FieldChange {
        CTreeNode* node;
        std::uint8_t field;
        bool prefixed; // a position recorded by the prefixes alone
        // Both texts stay empty when prefixed is set; Apply then works from oldPrefix and
        // newPrefix.
        std::string before;
        std::string after;
    };

    std::vector<Placed> placed;
    std::vector<FieldChange> fields;
    // Called after the entry has been applied, with true for an undo and false for a redo.
    std::function<void(bool undo)> alongside;
    std::string oldPrefix;
    std::string newPrefix;
    CTreeNode* currentBefore = nullptr;
    CTreeNode* currentAfter = nullptr;
    // An estimate made once at commit and weighed against kMemoryBudget; what alongside captures
    // is not counted.
    std::size_t bytes = 0;
    // Nothing of the tree: only what runs alongside.
    bool outsideOnly = false;
    // A replacement of the whole list: its nodes before and after, in order.
    bool replacesList = false;
    std::vector<CTreeNode*> listBefore;
    std::vector<CTreeNode*> listAfter;
};

// The current node is noted here, so the change must be constructed before the current node is
// altered. doc and tree are kept by address and must outlive it.
TreeChange::TreeChange(const DocumentState& doc, const EditableTree& tree)
    : m_doc(&doc), m_tree(&tree), m_currentBefore(doc.m_pCurrent)
{}

void TreeChange::Add(CTreeNode* node)
{
    // The first call for a node wins: adding it again after it was touched must not overwrite the
    // state to go back to.
    if (!m_added.insert(node).second)
        return;
    // The three vectors run in parallel; Commit reads them by one index.
    m_nodes.push_back(node);
    m_before.push_back(Capture(*m_doc, *m_tree, node, m_depths));
    m_fieldsBefore.push_back({node->m_strPath.str(), node->m_strName.str(), node->m_strFile.str()});
}

void TreeChange::AddShownSubtree(CTreeNode* node)
{
    // This set is apart from m_added, because a node added alone has not had its subtree recorded.
    // Nodes that were already added pass through Add unchanged.
    if (m_subtreesAdded.contains(node))
        return;
    for (CTreeNode* shown : ShownSubtree(*m_tree, node, &m_subtreesAdded)) {
        Add(shown);
        m_subtreesAdded.insert(shown);
    }
}

// With the prefixes noted, Commit can store a rewritten position as a mere flag, which matters
// when a rename or move carries many nodes below it.
void TreeChange::NotePathPrefix(std::string oldFullPath, std::string newFullPath)
{
    m_oldPrefix = std::move(oldFullPath);
    m_newPrefix = std::move(newFullPath);
}

TreeHistory::TreeHistory() = default;

TreeHistory::~TreeHistory() = default;

// Captures every node told to the change a second time and keeps the differences. It must
// therefore run when list, tree, texts and current node are all in their final state.
void TreeHistory::Commit(TreeChange change)
{
    // Entries of another list point to that list's nodes, so they go before anything is added.
    ForgetOtherList(*change.m_doc);
    auto entry = std::make_unique<Entry>();
    entry->oldPrefix = std::move(change.m_oldPrefix);
    entry->newPrefix = std::move(change.m_newPrefix);
    const bool prefixNoted = !entry->oldPrefix.empty() || !entry->newPrefix.empty();
    std::unordered_map<HTREEITEM, int> depths;
    const std::size_t count = change.m_nodes.size();
    std::vector<RecordedPlace> after(count);
    std::vector<bool> replaced(count, false);
    // A node that keeps its predecessor still moves along with it when that one moves.
    std::unordered_map<const CTreeNode*, std::size_t> keepingPredecessor;
    std::vector<std::size_t> moving;
    for (std::size_t i = 0; i < count; ++i) {
        const RecordedPlace& before = change.m_before[i];
        after[i] = Capture(*change.m_doc, *change.m_tree, change.m_nodes[i], depths);
        if (!before.linked && !after[i].linked)
            continue; // never in the list: nothing to put back
        if (!before.SamePlace(after[i])) {
            replaced[i] = true;
            moving.push_back(i);
        } else if (before.prev) {
            keepingPredecessor[before.prev] = i;
        }
    }
    // When X and Y move together, Y still reads as "after X" and looks unmoved. Taking X out alone
    // would close the gap and leave Y behind, so Y is recorded as well, then the node that kept Y
    // as its predecessor, and so on down the chain.
    while (!moving.empty()) {
        const auto follower = keepingPredecessor.find(change.m_nodes[moving.back()]);
        moving.pop_back();
        if (follower != keepingPredecessor.end() && !replaced[follower->second]) {
            replaced[follower->second] = true;
            moving.push_back(follower->second);
        }
    }

    for (std::size_t i = 0; i < count; ++i) {
        CTreeNode* node = change.m_nodes[i];
        const RecordedPlace& before = change.m_before[i];
        if (!before.linked && !after[i].linked)
            continue;
        if (replaced[i])
            entry->placed.push_back({node, before, after[i]});
        for (std::uint8_t field = 0; field < 3; ++field) {
            std::string& old = change.m_fieldsBefore[i][field];
            const std::string_view now = node->*kFields[field];
            if (old == now)
                continue;
            // The flag suffices only if the parts behind the prefixes are equal. With "/A"
            // becoming "/B", a position going from "/A/x" to "/B/x" is flagged, while "/A/x" to
            // "/B/y" needs both texts. IsAtOrBelow comes first, so substr never starts past the
            // end.
            const bool prefixed = prefixNoted && field == kPathField &&
                                  IsAtOrBelow(old, entry->oldPrefix) &&
                                  IsAtOrBelow(now, entry->newPrefix) &&
                                  std::string_view(old).substr(entry->oldPrefix.size()) ==
                                      std::string_view(now).substr(entry->newPrefix.size());
            if (prefixed)
                entry->fields.push_back({node, field, true, {}, {}});
            else
                entry->fields.push_back({node, field, false, std::move(old), std::string(now)});
        }
    }
    entry->currentBefore = change.m_currentBefore;
    entry->currentAfter = change.m_doc->m_pCurrent;
    // A change without effect returns before Push, so it takes no level and leaves the redo
    // entries in place.
    if (entry->placed.empty() && entry->fields.empty() &&
        entry->currentBefore == entry->currentAfter)
        return;

    // Ties the history to this arena; ForgetOtherList compares against it.
    m_list = change.m_doc->ShareArena();
    entry->bytes = sizeof(Entry) + entry->placed.size() * sizeof(Entry::Placed) +
                   entry->oldPrefix.size() + entry->newPrefix.size();
    for (const Entry::FieldChange& field : entry->fields)
        entry->bytes += sizeof(Entry::FieldChange) + field.before.size() + field.after.size();
    Push(std::move(entry));
}

// The old list has to be handed over, since doc already holds the new one; the new order and
// current node are read from doc here.
void TreeHistory::CommitReplacement(const DocumentState& doc, std::vector<CTreeNode*> before,
                                    CTreeNode* currentBefore)
{
    ForgetOtherList(doc);
    auto entry = std::make_unique<Entry>();
    entry->replacesList = true;
    entry->listBefore = std::move(before);
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        entry->listAfter.push_back(node);
    entry->currentBefore = currentBefore;
    entry->currentAfter = doc.m_pCurrent;
    entry->bytes =
        sizeof(Entry) + (entry->listBefore.size() + entry->listAfter.size()) * sizeof(CTreeNode*);
    m_list = doc.ShareArena();
    Push(std::move(entry));
}

void TreeHistory::CommitAlongside(const DocumentState& doc,
                                  std::function<void(bool undo)> alongside)
{
    ForgetOtherList(doc);
    auto entry = std::make_unique<Entry>();
    // The current nodes stay unset in such an entry, so Apply and WouldChangeNote test this flag
    // before they look at them.
    entry->outsideOnly = true;
    entry->alongside = std::move(alongside);
    entry->bytes = sizeof(Entry);
    m_list = doc.ShareArena();
    Push(std::move(entry));
}

void TreeHistory::Push(std::unique_ptr<Entry> entry)
{
    // Redo entries start from the state that the new change has just left, so they no longer fit.
    m_redo.clear();
    m_undo.push_back(std::move(entry));
    // The oldest entries go first. Above kMaxLevels they go whatever their size; for the sake of
    // memory they go only while more than kMinLevels are left, so a few very large entries may
    // exceed the budget.
    while (m_undo.size() > kMaxLevels ||
           (m_undo.size() > kMinLevels && RecordedBytes() > kMemoryBudget))
        m_undo.pop_front();
}

bool TreeHistory::WouldChangeNote(bool undo, const CTreeNode* current) const
{
    if (undo ? m_undo.empty() : m_redo.empty())
        return false;
    const Entry& entry = undo ? *m_undo.back() : *m_redo.back();
    if (entry.outsideOnly)
        return false;
    // The entry's current node in the state to be reached is compared with the one given. If they
    // are the same node, the note can still differ through a changed file field, which the search
    // below looks for.
    if ((undo ? entry.currentBefore : entry.currentAfter) != current)
        return true;
    return std::ranges::any_of(entry.fields, [current](const Entry::FieldChange& change) {
        return change.node == current && change.field == kFileField;
    });
}

void TreeHistory::Undo(DocumentState& doc, EditableTree& tree)
{
    ForgetOtherList(doc);
    if (m_undo.empty())
        return;
    // The entry leaves one stack, is applied, and goes onto the other before its callback runs, so
    // the callback finds tree and history already in the new state.
    std::unique_ptr<Entry> entry = std::move(m_undo.back());
    m_undo.pop_back();
    Apply(doc, tree, *entry, true);
    m_redo.push_back(std::move(entry));
    if (m_redo.back()->alongside)
        m_redo.back()->alongside(true);
}

void TreeHistory::Redo(DocumentState& doc, EditableTree& tree)
{
    ForgetOtherList(doc);
    if (m_redo.empty())
        return;
    // The mirror of Undo: the entry is applied towards its after state and returns to m_undo
    // directly, not through Push, which would clear the remaining redo entries.
    std::unique_ptr<Entry> entry = std::move(m_redo.back());
    m_redo.pop_back();
    Apply(doc, tree, *entry, false);
    m_undo.push_back(std::move(entry));
    if (m_undo.back()->alongside)
        m_undo.back()->alongside(false);
}

void TreeHistory::AlongWithLast(std::function<void(bool undo)> alongside)
{
    // Replaces a callback already set. The last entry belongs to the latest Commit only if that
    // change had an effect, as Commit pushes nothing otherwise.
    if (!m_undo.empty())
        m_undo.back()->alongside = std::move(alongside);
}

void TreeHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
    m_list.reset();
}

void TreeHistory::ForgetOtherList(const DocumentState& doc)
{
    // By owner, not by address: an arena made where a gone one was is another list.
    const std::shared_ptr<const NodeArena> list = doc.ShareArena();
    // Neither owner ordering before the other means both share one owner. A history without a list
    // differs from a real arena too, and clearing it then costs nothing.
    if (m_list.owner_before(list) || list.owner_before(m_list))
        Clear();
}

std::size_t TreeHistory::RecordedBytes() const
{
    // Redo entries are not counted; Push has emptied them before it asks.
    std::size_t bytes = 0;
    for (const std::unique_ptr<Entry>& entry : m_undo)
        bytes += entry->bytes;
    return bytes;
}

void TreeHistory::ApplyReplacement(DocumentState& doc, EditableTree& tree, const Entry& entry,
                                   bool toBefore)
{
    // The successor is read before the links are cleared. Nodes that leave must have no links or
    // items, or Capture would take them for linked or shown ones.
    for (CTreeNode* node = doc.m_pHead; node;) {
        CTreeNode* const next = node->m_pNext;
        node->m_pPrev = node->m_pNext = nullptr;
        node->m_hItem = node->m_hParent = nullptr;
        node = next;
    }
    // The head must be null before relinking, or the first node would be put in front of the old
    // list.
    doc.m_pHead = nullptr;
    CTreeNode* last = nullptr;
    for (CTreeNode* node : toBefore ? entry.listBefore : entry.listAfter) {
        LinkAfterOrFirst(doc, last, node);
        last = node;
    }
    tree.Rebuild(doc);
    // Comes after Rebuild so that the recorded node prevails over one chosen while the tree is
    // built.
    doc.m_pCurrent = toBefore ? entry.currentBefore : entry.currentAfter;
    doc.m_bTreeModified = true;
}

// Relies on the document being exactly in the entry's other state, which the order of the two
// stacks gives. Tree changes are sorted into a move, a reorder or items made anew; then items to
// be remade are removed, the list is relinked, texts are restored and items are placed. Later
// steps use the links and names set by earlier ones.
void TreeHistory::Apply(DocumentState& doc, EditableTree& tree, const Entry& entry, bool toBefore)
{
    if (entry.outsideOnly)
        return;
    if (entry.replacesList) {
        ApplyReplacement(doc, tree, entry, toBefore);
        return;
    }
    const auto target = [toBefore](const Entry::Placed& placed) -> const RecordedPlace& {
        return toBefore ? placed.before : placed.after;
    };
    const auto now = [toBefore](const Entry::Placed& placed) -> const RecordedPlace& {
        return toBefore ? placed.after : placed.before;
    };
    std::unordered_set<const CTreeNode*> placedNodes;
    for (const Entry::Placed& placed : entry.placed)
        placedNodes.insert(placed.node);

    // A move of one subtree within the tree moves its item, so everything below it stays
    // as the view has it, and so do siblings put in other rows (SiblingOrder.h); any
    // other change of the tree takes the items of the nodes concerned away and makes
    // them anew.
    const Entry::Placed* moved = nullptr;
    bool itemsStay = true;
    bool amongSiblings = true;
    std::vector<SiblingMove> siblingMoves;
    for (const Entry::Placed& placed : entry.placed) {
        const RecordedPlace& from = now(placed);
        const RecordedPlace& to = target(placed);
        // A node shown in one state and hidden in the other needs an item made or removed, so
        // neither a move nor a reorder will do. A node that changed only its list place passes
        // both tests and leaves the items alone.
        if (from.shown != to.shown) {
            itemsStay = amongSiblings = false;
        } else if (from.shown && (from.parent != to.parent || from.row != to.row)) {
            // Holds for the first moved item only, and only when neither parent is itself placed.
            // Two siblings that swap rows clear itemsStay at the second one, but amongSiblings
            // remains and a reorder is tried.
            itemsStay = itemsStay && !moved && !placedNodes.contains(from.parent) &&
                        !placedNodes.contains(to.parent);
            moved = &placed;
            amongSiblings = amongSiblings && from.parent == to.parent;
            siblingMoves.push_back({placed.node, to.parent, to.row});
        }
    }
    std::vector<ChildOrder> reorders;
    if (!itemsStay && amongSiblings)
        reorders = SiblingOrders(tree, siblingMoves);
    // An empty answer means the moves do not fit the present tree, and the items are then made
    // anew. Otherwise moved is reset, so that the single move further down is skipped.
    if (!reorders.empty()) {
        itemsStay = true;
        moved = nullptr;
    }

    std::vector<ItemToMake> toMake;
    std::vector<HTREEITEM> doomed;
    if (!itemsStay) {
        // Depths in the state put back: a node not placed by the entry sits one below
        // its parent, which is placed, or such a node, or one that stays.
        std::unordered_map<const CTreeNode*, int> depthAfter;
        for (const Entry::Placed& placed : entry.placed)
            if (target(placed).shown)
                depthAfter[placed.node] = target(placed).depth;
        for (const Entry::Placed& placed : entry.placed) {
            CTreeNode* node = placed.node;
            // A node under another placed node goes with that node's subtree, so only the topmost
            // item is removed.
            if (!node->m_hItem || placedNodes.contains(now(placed).parent))
                continue;
            const std::vector<CTreeNode*> subtree = ShownSubtree(tree, node);
            // The nodes below it the entry does not place come back where they are; those
            // below a node met before are known already.
            for (CTreeNode* below : subtree) {
                if (placedNodes.contains(below) || !below->m_hItem)
                    continue;
                CTreeNode* parent = ShownParent(tree, *below);
                const auto parentDepth = depthAfter.find(parent);
                // Parents precede their children in subtree, so the parent's depth is known by
                // now: a placed node going to depth 2 gives its child 3 and its grandchild 4.
                const int depth = parentDepth == depthAfter.end() ? 0 : parentDepth->second + 1;
                depthAfter[below] = depth;
                // Parent and row are read while the items still exist; the loop below clears them.
                toMake.push_back({below, parent, tree.RowOf(below->m_hItem), depth});
            }
            doomed.push_back(node->m_hItem);
            for (CTreeNode* gone : subtree) {
                gone->m_hItem = nullptr;
                gone->m_hParent = nullptr;
            }
        }
        // All at once: taken away one by one, a selection among them would move from each
        // to the next.
        tree.RemoveItems(doomed);
        // Covers nodes that were hidden until now as well: each placed node shown in the target
        // state gets a new item.
        for (const Entry::Placed& placed : entry.placed) {
            placed.node->m_hItem = nullptr;
            placed.node->m_hParent = nullptr;
            const RecordedPlace& to = target(placed);
            if (to.shown)
                toMake.push_back({placed.node, to.parent, to.row, to.depth});
        }
    }

    // The list: out, then in again in runs, each run after a node that stays.
    std::unordered_map<const CTreeNode*, CTreeNode*> nextInRun;
    std::vector<const Entry::Placed*> runStarts;
    for (const Entry::Placed& placed : entry.placed) {
        // This loop takes out every placed node before any goes in again, so a run is never linked
        // after a node that has yet to leave.
        if (now(placed).linked)
            UnlinkNode(doc, placed.node);
        const RecordedPlace& to = target(placed);
        if (!to.linked)
            continue;
        // With P staying and X, Y recorded as "after P" and "after X", X starts a run and
        // nextInRun leads from X to Y. A null predecessor is not in placedNodes, so the node that
        // comes first in the list starts a run too.
        if (placedNodes.contains(to.prev))
            nextInRun[to.prev] = placed.node;
        else
            runStarts.push_back(&placed);
    }
    for (const Entry::Placed* start : runStarts) {
        // Null here makes the start of the run the head of the list; the rest of the run follows
        // it.
        CTreeNode* anchor = target(*start).prev;
        for (CTreeNode* node = start->node; node;) {
            LinkAfterOrFirst(doc, anchor, node);
            anchor = node;
            const auto next = nextInRun.find(node);
            node = next == nextInRun.end() ? nullptr : next->second;
        }
    }

    for (const Entry::FieldChange& change : entry.fields) {
        NodeText& field = change.node->*kFields[change.field];
        if (change.prefixed) {
            const std::string& from = toBefore ? entry.newPrefix : entry.oldPrefix;
            const std::string& to = toBefore ? entry.oldPrefix : entry.newPrefix;
            // Undoing "/A" to "/B" on "/B/x" replaces the first two characters and gives "/A/x";
            // the rest of the position is not touched.
            field.replace(0, from.size(), to);
        } else {
            field = toBefore ? change.before : change.after;
        }
        // Only a kept item needs its text set. Items made anew read the name when they are
        // inserted below, so the fields must be restored before that.
        if (change.field == kNameField && change.node->m_hItem && itemsStay)
            tree.SetItemText(change.node->m_hItem, field);
    }

    for (const ChildOrder& order : reorders)
        tree.ReorderChildren(order.parent, order.items);
    // The new parent is not a placed node here, so its item is still valid. MoveItem is given the
    // item alone, so the node's m_hParent is set by hand; a reorder leaves the parents as they
    // are.
    if (itemsStay && moved) {
        const RecordedPlace& to = target(*moved);
        const HTREEITEM parentItem = to.parent ? to.parent->m_hItem : nullptr;
        tree.MoveItem(moved->node->m_hItem, parentItem, to.row);
        moved->node->m_hParent = parentItem;
    }
    // Parents before their children, and siblings in their order.
    std::ranges::sort(toMake, [](const ItemToMake& a, const ItemToMake& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.row < b.row;
    });
    for (const ItemToMake& item : toMake) {
        const HTREEITEM parentItem = item.parent ? item.parent->m_hItem : nullptr;
        item.node->m_hItem = tree.InsertItemAt(item.node->m_strName, parentItem, item.row);
        item.node->m_hParent = parentItem;
        // A new item does not know its node yet; this ties the two together.
        tree.SetNodeOf(item.node->m_hItem, item.node);
    }

    // Set at the end, because removing items can make the tree report a selection that changes the
    // current node meanwhile.
    doc.m_pCurrent = toBefore ? entry.currentBefore : entry.currentAfter;
    doc.m_bTreeModified = true;
}
