// Changing part of the tree without a reset: items put at a row, moved with their
// subtree, and dragged from one place to another.
#include "TreeModel.h"

#include <QMimeData>
#include <QStringList>
#include <algorithm>

namespace {

const QString kDragFormat = QStringLiteral("application/x-plumaro-tree-item");

} // namespace

void TreeModel::renumber(Item& parent, std::size_t from)
{
    for (std::size_t row = from; row < parent.children.size(); ++row)
        parent.children[row]->row = static_cast<int>(row);
}

HTREEITEM TreeModel::InsertItemAt(std::string_view text, HTREEITEM parent, int row)
{
    Item* parentItem = parent ? live(parent) : &m_root;
    if (!parentItem)
        return nullptr;

    const int at = std::clamp(row, 0, static_cast<int>(parentItem->children.size()));
    const bool announce = m_fillDepth == 0;
    if (announce)
        beginInsertRows(indexOfItem(parentItem), at, at);
    else
        openResetIfFilling();
    Item* item = newItem();
    item->parent = parentItem;
    storeText(*item, text);
    parentItem->children.insert(parentItem->children.begin() + at, item);
    renumber(*parentItem, static_cast<std::size_t>(at));
    if (announce)
        endInsertRows();
    return handleOf(item);
}

void TreeModel::MoveItem(HTREEITEM handle, HTREEITEM parent, int row)
{
    Item* item = live(handle);
    Item* newParent = parent ? live(parent) : &m_root;
    if (!item || !newParent || isWithin(newParent, item))
        return;
    Item* oldParent = item->parent;
    const int from = item->row;
    const int count = static_cast<int>(newParent->children.size()) - (newParent == oldParent);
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
    oldParent->children.erase(oldParent->children.begin() + from);
    renumber(*oldParent, static_cast<std::size_t>(from));
    newParent->children.insert(newParent->children.begin() + to, item);
    item->parent = newParent;
    renumber(*newParent, static_cast<std::size_t>(to));
    if (announce)
        endMoveRows();
}

int TreeModel::GetChildCount(HTREEITEM parent) const
{
    const Item* item = parent ? live(parent) : &m_root;
    return item ? static_cast<int>(item->children.size()) : 0;
}

HTREEITEM TreeModel::GetChildItem(HTREEITEM parent, int row) const
{
    const Item* item = parent ? live(parent) : &m_root;
    if (!item || row < 0 || static_cast<std::size_t>(row) >= item->children.size())
        return nullptr;
    return handleOf(item->children[static_cast<std::size_t>(row)]);
}

int TreeModel::GetItemRow(HTREEITEM handle) const
{
    const Item* item = live(handle);
    return item ? item->row : -1;
}

QMimeData* TreeModel::mimeData(const QModelIndexList& indexes) const
{
    Item* item = indexes.isEmpty() ? nullptr : itemOf(indexes.constFirst());
    if (!item || !m_dropHandler.drop)
        return nullptr;
    m_dragged = item;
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

TreeModel::Item* TreeModel::draggedBy(const QMimeData* data) const
{
    if (!data || !m_dragged || !m_dragged->alive)
        return nullptr;
    const QByteArray ours = QByteArray::number(reinterpret_cast<quintptr>(this)) + ' ' +
                            QByteArray::number(m_dragNumber);
    return data->data(kDragFormat) == ours ? m_dragged : nullptr;
}

bool TreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                const QModelIndex& parent) const
{
    Item* item = draggedBy(data);
    // Beside every item, on the pane's empty part, is no place.
    if (!item || action != Qt::MoveAction || !m_dropHandler.accepts ||
        (!parent.isValid() && row < 0))
        return false;
    return m_dropHandler.accepts(handleOf(item), itemAt(parent), row);
}

bool TreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                             const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    return m_dropHandler.drop(handleOf(draggedBy(data)), itemAt(parent), row);
}
