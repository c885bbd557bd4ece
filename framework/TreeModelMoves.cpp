// Changing part of the tree without a reset: items put at a row, moved with their
// subtree, and dragged from one place to another.
#include "TreeModel.h"

#include <QMimeData>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

// Both ends of a drag use this name: mimeData stores its bytes under it and draggedBy reads them
// back under it.
const QString kDragFormat = QStringLiteral("application/x-plumaro-tree-item");

} // namespace

HTREEITEM TreeModel::InsertItemAt(std::string_view text, HTREEITEM parent, int row)
{
    return insertAt(text, parent, row, true);
}

HTREEITEM TreeModel::insertAt(std::string_view text, HTREEITEM parent, int row, bool copyText)
{
    // A null parent means the root here, so only a removed parent ends the call, before any view
    // has been told of a change.
    const Id parentItem = liveOrRoot(parent);
    if (parentItem == kNoTreeItem)
        return nullptr;

    // A row out of range is pulled to the nearest end: with three children, row 9 becomes 3
    // (appended) and row -4 becomes 0.
    const int at = std::clamp(row, 0, static_cast<int>(m_items.ChildCount(parentItem)));
    const bool announce = m_fillDepth == 0;
    // Views must hear of the insertion before the items change, and the parent's index is taken
    // while the old rows still stand. During a bulk fill the one open reset stands in for this
    // pair of calls.
    if (announce)
        beginInsertRows(indexOfItem(parentItem), at, at);
    else
        openResetIfFilling();
    const Id item = m_items.New();
    m_items[item].parent = parentItem;
    if (copyText) {
        storeText(item, text);
    } else {
        m_items[item].text = text.data();
        // The length is kept beside the pointer, so a text that is not copied needs no terminating
        // null.
        m_items[item].textSize = static_cast<std::uint32_t>(text.size());
    }
    m_items.Insert(parentItem, static_cast<std::size_t>(at), item);
    if (announce)
        endInsertRows();
    return handleOf(item);
}

void TreeModel::MoveItem(HTREEITEM handle, HTREEITEM parent, int row)
{
    const Id item = live(handle);
    const Id newParent = liveOrRoot(parent);
    // A parent inside the moved subtree would hang the item below itself, cut off from the root,
    // so the move is refused before anything changes.
    if (item == kNoTreeItem || newParent == kNoTreeItem || isWithin(newParent, item))
        return;
    const Id oldParent = m_items[item].parent;
    const int from = m_items[item].row;
    // Rows are counted without the item. Among four siblings that include it, the last row it can
    // take is 3; under a new parent with four children it is 4.
    const int count =
        static_cast<int>(m_items.ChildCount(newParent)) - static_cast<int>(newParent == oldParent);
    const int to = std::clamp(row, 0, count);
    if (newParent == oldParent && to == from)
        return;

    const bool announce = m_fillDepth == 0;
    if (announce) {
        // Qt names the destination as the rows stand before the move.
        const int destination = newParent == oldParent && to > from ? to + 1 : to;
        if (!beginMoveRows(indexOfItem(oldParent), from, from, indexOfItem(newParent), destination))
            return;
    } else {
        openResetIfFilling();
    }
    // Erasing first makes the target row right for the insertion. Moving A from row 0 to row 2 in
    // A B C D leaves B C D and then gives B C A D, while Qt was told destination 3, before D, for
    // the same place.
    m_items.Erase(oldParent, static_cast<std::size_t>(from));
    m_items.Insert(newParent, static_cast<std::size_t>(to), item);
    m_items[item].parent = newParent;
    if (announce)
        endMoveRows();
}

void TreeModel::ReorderChildren(HTREEITEM parent, std::span<const HTREEITEM> order)
{
    // All handles are checked before the first change, so a refused order leaves the items and the
    // views untouched.
    const Id parentItem = liveOrRoot(parent);
    if (parentItem == kNoTreeItem || order.size() != m_items.ChildCount(parentItem))
        return;
    std::vector<Id> items;
    items.reserve(order.size());
    std::vector<bool> placed(order.size(), false);
    for (const HTREEITEM handle : order) {
        const Id item = live(handle);
        if (item == kNoTreeItem || m_items[item].parent != parentItem)
            return;
        const auto row = static_cast<std::size_t>(m_items[item].row);
        // Each child's present row serves as its mark. As the sizes are equal, an order without
        // repeats must name every child: for children A B C, the order C C A stops at the second
        // C.
        if (placed[row])
            return;
        placed[row] = true;
        items.push_back(item);
    }

    const bool announce = m_fillDepth == 0;
    if (!announce) {
        openResetIfFilling();
        m_items.Reorder(parentItem, items);
        return;
    }
    // The views hold their current, selected and expanded items as persistent indexes:
    // those of the children get their new rows, the others stay as they are.
    const QList<QPersistentModelIndex> parents{indexOfItem(parentItem)};
    emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    // The old indexes are gathered before the reordering, and the new ones are built in the same
    // sequence, because changePersistentIndexList pairs the two lists by position.
    QModelIndexList from;
    for (const QModelIndex& index : persistentIndexList()) {
        if (index.isValid() && m_items[itemOf(index)].parent == parentItem)
            from.push_back(index);
    }
    m_items.Reorder(parentItem, items);
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        // An index carries its item's number, so it still names the same item after the rows have
        // changed. When A B C becomes C A B, the index of C goes from row 2 to row 0.
        const Id item = itemOf(index);
        to.push_back(createIndex(m_items[item].row, index.column(), quintptr{item}));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

int TreeModel::GetChildCount(HTREEITEM parent) const
{
    const Id item = liveOrRoot(parent);
    return item != kNoTreeItem ? static_cast<int>(m_items.ChildCount(item)) : 0;
}

HTREEITEM TreeModel::GetChildItem(HTREEITEM parent, int row) const
{
    const Id item = liveOrRoot(parent);
    if (item == kNoTreeItem || row < 0)
        return nullptr;
    const std::span<const Id> children = m_items.Children(item);
    return static_cast<std::size_t>(row) < children.size()
               ? handleOf(children[static_cast<std::size_t>(row)])
               : nullptr;
}

int TreeModel::GetItemRow(HTREEITEM handle) const
{
    const Id item = live(handle);
    return item != kNoTreeItem ? m_items[item].row : -1;
}

// Starts a new drag, which makes the data of earlier ones stale. Qt's views begin no drag when
// they get null, so without a drop handler nothing moves. The caller owns the returned data.
QMimeData* TreeModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || !indexes.constFirst().isValid() || !m_dropHandler.drop)
        return nullptr;
    m_dragged = itemOf(indexes.constFirst());
    auto* data = new QMimeData;
    // This model and the drag's number: data of another model or an older drag names
    // no item here.
    data->setData(kDragFormat, QByteArray::number(reinterpret_cast<quintptr>(this)) + ' ' +
                                   QByteArray::number(++m_dragNumber));
    return data;
}

QStringList TreeModel::mimeTypes() const
{
    return {kDragFormat};
}

TreeModel::Id TreeModel::draggedBy(const QMimeData* data) const
{
    // The dragged item may have been deleted while the drag was under way, so it is checked again
    // at each question.
    if (!data || !m_items.IsLive(m_dragged))
        return kNoTreeItem;
    const QByteArray ours = QByteArray::number(reinterpret_cast<quintptr>(this)) + ' ' +
                            QByteArray::number(m_dragNumber);
    return data->data(kDragFormat) == ours ? m_dragged : kNoTreeItem;
}

bool TreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                const QModelIndex& parent) const
{
    const Id item = draggedBy(data);
    // Beside every item, on the pane's empty part, is no place.
    if (item == kNoTreeItem || action != Qt::MoveAction || !m_dropHandler.accepts ||
        (!parent.isValid() && row < 0))
        return false;
    // Row -1 with a valid parent means dropped onto that item, and the handler gets it unchanged.
    return m_dropHandler.accepts(handleOf(item), itemAt(parent), row);
}

bool TreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                             const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The model moves nothing here; the handler does. Its row counts the children as they stand,
    // while MoveItem counts without the item: dropping the child at row 0 before row 3 of the same
    // parent is row 2 for MoveItem.
    return m_dropHandler.drop(handleOf(draggedBy(data)), itemAt(parent), row);
}
