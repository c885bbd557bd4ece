/*
 * Shows the items of TreeItems to Qt views and offers the program a tree interface by handle. A
 * handle is an item's number cast to a pointer, and a QModelIndex carries the same number as its
 * internal id, so live, handleOf, itemOf and indexOfItem translate between the three. Removals are
 * announced to the views row by row, or, while a BulkFill exists, gathered into one reset that the
 * outermost BulkFill ends. While that reset is open, the selection is neither read nor changed.
 */
#include "TreeModel.h"

#include "CodePage.h"

#include <algorithm>
#include <limits>

TreeModel::TreeModel(QObject* parent) : QAbstractItemModel(parent), m_selection(this)
{
    connect(&m_selection, &QItemSelectionModel::currentChanged, this,
            &TreeModel::selectedItemChanged);
}

TreeModel::~TreeModel() = default;

TreeModel::BulkFill::BulkFill(TreeModel& model) : m_model(model)
{
    // Only the depth is counted here. The reset opens at the first change that calls
    // openResetIfFilling, so a fill that makes no such change resets no view.
    ++m_model.m_fillDepth;
}

TreeModel::BulkFill::~BulkFill()
{
    // Nested fills share one reset, which the last to end closes. The flag is cleared before
    // endResetModel so that whoever is told of the reset can already select items again.
    if (--m_model.m_fillDepth == 0 && m_model.m_resetOpen) {
        m_model.m_resetOpen = false;
        m_model.endResetModel();
    }
}

void TreeModel::openResetIfFilling()
{
    // Qt wants beginResetModel before the data changes, so callers run this ahead of their first
    // edit; later calls within the fill do nothing.
    if (m_fillDepth > 0 && !m_resetOpen) {
        beginResetModel();
        m_resetOpen = true;
    }
}

void TreeModel::DeleteAllItems()
{
    // A reset clears the selection without a word; report the loss first, while the
    // old items still exist.
    if (m_selection.currentIndex().isValid() && !m_resetOpen)
        Select(nullptr);

    const bool announce = m_fillDepth == 0;
    if (announce)
        beginResetModel();
    else
        openResetIfFilling();
    // Clear starts the numbers again from the root, so a remembered number could come to name a
    // different, newer item.
    m_dragged = kNoTreeItem;
    m_items.Clear();
    m_texts.Clear();
    // The items that pointed into what the owners keep are gone.
    m_owners.clear();
    if (announce)
        endResetModel();
}

void TreeModel::KeepUntilCleared(std::shared_ptr<const void> owner)
{
    // Null owners and ones already held are passed over, so each is kept by a single reference
    // until DeleteAllItems drops it.
    if (owner && std::find(m_owners.begin(), m_owners.end(), owner) == m_owners.end())
        m_owners.push_back(std::move(owner));
}

void TreeModel::storeText(Id item, std::string_view text)
{
    // The item points into m_texts rather than at the caller's bytes, which may be gone after the
    // call.
    const std::string_view copy = m_texts.Copy(text);
    m_items[item].text = copy.data();
    m_items[item].textSize = static_cast<std::uint32_t>(copy.size());
}

HTREEITEM TreeModel::InsertItem(std::string_view text, HTREEITEM parent)
{
    return insertAt(text, parent, std::numeric_limits<int>::max(), true);
}

HTREEITEM TreeModel::InsertKeptItem(std::string_view text, HTREEITEM parent)
{
    return insertAt(text, parent, std::numeric_limits<int>::max(), false);
}

void TreeModel::DeleteItems(std::span<const HTREEITEM> handles)
{
    // Null and stale handles are dropped by live, and the set removes duplicates.
    std::unordered_set<Id> doomed;
    for (const HTREEITEM handle : handles)
        if (const Id item = live(handle); item != kNoTreeItem)
            doomed.insert(item);
    if (doomed.empty())
        return;
    std::vector<Id> tops;
    // An item below another doomed one goes with it: if A and its child B are both named, only A
    // becomes a top. Removing B on its own as well would touch an item already released.
    for (const Id item : doomed)
        if (outermostOf(item, doomed) == item)
            tops.push_back(item);
    // Moved step by step, the selection would stop at each sibling about to go, and a
    // view lays out all its rows again for every stop.
    if (!m_resetOpen)
        moveSelectionOff(doomed);

    // Each parent's runs from the last row to the first, so that the rows of the runs
    // still to go stay as they are.
    std::ranges::sort(tops, [this](Id a, Id b) {
        const TreeItem& first = m_items[a];
        const TreeItem& second = m_items[b];
        return first.parent != second.parent ? first.parent < second.parent
                                             : first.row > second.row;
    });
    const bool announce = m_fillDepth == 0;
    // Each pass removes one run of neighbouring rows. For doomed rows 2, 3 and 5 of one parent the
    // order is 5, 3, 2: the first pass removes row 5, the second rows 2 to 3 together.
    for (std::size_t runEnd = 0; runEnd < tops.size();) {
        const Id parentItem = m_items[tops[runEnd]].parent;
        const int lastRow = m_items[tops[runEnd]].row;
        std::size_t next = runEnd + 1;
        while (next < tops.size() && m_items[tops[next]].parent == parentItem &&
               m_items[tops[next]].row == m_items[tops[next - 1]].row - 1)
            ++next;
        const int firstRow = m_items[tops[next - 1]].row;
        if (announce)
            beginRemoveRows(indexOfItem(parentItem), firstRow, lastRow);
        else
            openResetIfFilling();
        m_items.Erase(parentItem, static_cast<std::size_t>(firstRow),
                      static_cast<std::size_t>(lastRow - firstRow + 1));
        // The run is already out of its parent's list; now its items and all below them are given
        // up. No top lies below another, so the parents of the runs still to come stay live.
        for (std::size_t top = runEnd; top < next; ++top)
            releaseSubtree(tops[top]);
        if (announce)
            endRemoveRows();
        runEnd = next;
    }
}

void TreeModel::releaseSubtree(Id item)
{
    // Without recursion: a chain of nested items may be as deep as the tree is large.
    std::vector<Id> pending{item};
    while (!pending.empty()) {
        const Id dead = pending.back();
        pending.pop_back();
        // The children are copied to pending before Release, which gives up the list this span
        // points into.
        const std::span<const Id> children = m_items.Children(dead);
        pending.insert(pending.end(), children.begin(), children.end());
        m_items.Release(dead);
        // A blank item has no parent, which makes IsLive false, so old handles to it are refused
        // from now on.
        m_items[dead] = TreeItem();
    }
}

TreeModel::Id TreeModel::outermostOf(Id item, const std::unordered_set<Id>& items) const
{
    // Climbs from the item itself to the top level and keeps the last match, so the highest doomed
    // ancestor wins. The result is kNoTreeItem when neither the item nor an ancestor is in the
    // set.
    Id found = kNoTreeItem;
    for (; item != kTreeRoot; item = m_items[item].parent)
        if (items.contains(item))
            found = item;
    return found;
}

void TreeModel::moveSelectionOff(const std::unordered_set<Id>& doomed)
{
    const QModelIndex current = m_selection.currentIndex();
    if (!current.isValid())
        return;
    // Its parent and its siblings not doomed stay.
    const Id gone = outermostOf(itemOf(current), doomed);
    // Neither the current item nor anything above it is doomed, so the selection stays where it
    // is.
    if (gone == kNoTreeItem)
        return;
    const Id parentItem = m_items[gone].parent;
    const std::span<const Id> siblings = m_items.Children(parentItem);
    const auto row = static_cast<std::size_t>(m_items[gone].row);
    // The order of choice is the next sibling that stays, then the previous one, then the parent.
    // With children a, b, c, d, current b, and b and c doomed, d is chosen; if d is doomed too, a;
    // if all are, the parent.
    Id next = parentItem;
    auto after = row + 1;
    while (after < siblings.size() && doomed.contains(siblings[after]))
        ++after;
    auto before = row;
    while (before > 0 && doomed.contains(siblings[before - 1]))
        --before;
    if (after < siblings.size())
        next = siblings[after];
    else if (before > 0)
        next = siblings[before - 1];
    // When the parent is the root, its handle is null and Select clears the selection.
    Select(handleOf(next));
}

void TreeModel::SetItemText(HTREEITEM handle, std::string_view text)
{
    const Id item = live(handle);
    if (item == kNoTreeItem)
        return;
    storeText(item, text);
    if (m_fillDepth == 0) {
        const QModelIndex index = indexOfItem(item);
        emit dataChanged(index, index, {Qt::DisplayRole});
    }
}

std::string TreeModel::GetItemText(HTREEITEM handle) const
{
    const Id item = live(handle);
    return item != kNoTreeItem ? std::string(m_items[item].textView()) : std::string();
}

HTREEITEM TreeModel::GetParentItem(HTREEITEM handle) const
{
    const Id item = live(handle);
    // Null is the answer for a top-level item as well as for a stale handle.
    return item != kNoTreeItem ? handleOf(m_items[item].parent) : nullptr;
}

std::vector<HTREEITEM> TreeModel::GetChildItems(HTREEITEM parent) const
{
    std::vector<HTREEITEM> handles;
    if (const Id item = liveOrRoot(parent); item != kNoTreeItem) {
        const std::span<const Id> children = m_items.Children(item);
        handles.reserve(children.size());
        for (const Id child : children)
            handles.push_back(handleOf(child));
    }
    return handles;
}

std::vector<HTREEITEM> TreeModel::ItemsInDisplayOrder() const
{
    std::vector<HTREEITEM> shown;
    // Without recursion, as for removal; children go on the stack last to first.
    const std::span<const Id> top = m_items.Children(kTreeRoot);
    // Pushing in reverse makes the first child come off the stack first. For A with children A1
    // and A2, followed by B, the result is A, A1, A2, B. Whether a view has an item folded plays
    // no part.
    std::vector<Id> pending(top.rbegin(), top.rend());
    while (!pending.empty()) {
        const Id item = pending.back();
        pending.pop_back();
        shown.push_back(handleOf(item));
        const std::span<const Id> children = m_items.Children(item);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return shown;
}

void TreeModel::SetItemData(HTREEITEM handle, std::uintptr_t data)
{
    if (const Id item = live(handle); item != kNoTreeItem)
        m_items[item].data = data;
}

std::uintptr_t TreeModel::GetItemData(HTREEITEM handle) const
{
    const Id item = live(handle);
    // 0 is also the data of an item that was given none, so it does not prove the handle stale.
    return item != kNoTreeItem ? m_items[item].data : 0;
}

HTREEITEM TreeModel::GetSelectedItem() const
{
    // While a bulk fill is open the selection model still holds the old items.
    if (m_resetOpen)
        return nullptr;
    return itemAt(m_selection.currentIndex());
}

void TreeModel::Select(HTREEITEM handle)
{
    if (m_resetOpen)
        return; // the reset at the end of the fill leaves nothing selected
    // A null or stale handle gives an invalid index, and the call then clears the selection.
    const QModelIndex index = indexOf(handle);
    if (index.isValid()) {
        m_selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        // Qt keeps the selected range and the current index apart, so both are cleared;
        // selectedItemChanged follows the current one.
        m_selection.clearSelection();
        m_selection.clearCurrentIndex();
    }
}

QModelIndex TreeModel::indexOf(HTREEITEM handle) const
{
    const Id item = live(handle);
    return item != kNoTreeItem ? indexOfItem(item) : QModelIndex();
}

HTREEITEM TreeModel::itemAt(const QModelIndex& index) const
{
    return index.isValid() ? handleOf(itemOf(index)) : nullptr;
}

TreeModel::Id TreeModel::live(HTREEITEM handle) const
{
    const auto number = reinterpret_cast<std::uintptr_t>(handle);
    // The full pointer-sized number is compared before it is narrowed, so a large value cannot be
    // cut down to a valid id. Null is 0, the root, which IsLive refuses.
    return number < m_items.size() && m_items.IsLive(static_cast<Id>(number))
               ? static_cast<Id>(number)
               : kNoTreeItem;
}

HTREEITEM TreeModel::handleOf(Id item)
{
    // The root's handle is null, as the top level is named.
    return reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(item));
}

TreeModel::Id TreeModel::itemOf(const QModelIndex& index)
{
    // An invalid index stands for the root, as Qt names the parent of the top level.
    return index.isValid() ? static_cast<Id>(index.internalId()) : kTreeRoot;
}

QModelIndex TreeModel::indexOfItem(Id item) const
{
    if (item == kTreeRoot)
        return {};
    // The row is read from the item instead of searched for among its siblings, so each change to
    // a list must renumber the rows it shifts.
    return createIndex(m_items[item].row, 0, quintptr{item});
}

bool TreeModel::isWithin(Id item, Id ancestor) const
{
    // An item counts as within itself. The climb passes through the root, whose parent is
    // kNoTreeItem, so it also ends when nothing matches.
    for (; item != kNoTreeItem; item = m_items[item].parent)
        if (item == ancestor)
            return true;
    return false;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const std::span<const Id> children = m_items.Children(itemOf(parent));
    // The negative row is ruled out before the cast, which would turn it into a huge number.
    if (column != 0 || row < 0 || static_cast<std::size_t>(row) >= children.size())
        return {};
    return createIndex(row, 0, quintptr{children[static_cast<std::size_t>(row)]});
}

QModelIndex TreeModel::parent(const QModelIndex& child) const
{
    // The parent of a top-level item is the root, for which indexOfItem gives the invalid index Qt
    // expects.
    return child.isValid() ? indexOfItem(m_items[itemOf(child)].parent) : QModelIndex();
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention children hang from column 0. The invalid index has column -1, so it
    // passes and gives the number of top-level items.
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(m_items.ChildCount(itemOf(parent)));
}

int TreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::AccessibleDescriptionRole) {
        // Qt's item views tell a screen reader whether an item is folded, but not its
        // level: the description says it.
        int level = 1;
        // A top-level item has no valid index above it and stays at level 1; its child is at level
        // 2.
        for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
            ++level;
        return tr("第 %1 层").arg(level);
    }
    if (role != Qt::DisplayRole)
        return {};
    return FromCodePage(m_items[itemOf(index)].textView());
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const
{
    // Without a drop handler, items can be neither dragged nor dropped on.
    const Qt::ItemFlags dragging =
        m_dropHandler.drop ? Qt::ItemIsDropEnabled | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
    // The mask leaves just the drop flag, since the root itself cannot be dragged or selected.
    if (!index.isValid())
        return dragging & Qt::ItemIsDropEnabled; // drops between top-level items
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | dragging;
}
