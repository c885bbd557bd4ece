#include "TreeModel.h"

#include "CodePage.h"

#include <algorithm>
#include <limits>

TreeModel::TreeModel(QObject* parent) : QAbstractItemModel(parent), m_selection(this)
{
    m_root.alive = true;
    connect(&m_selection, &QItemSelectionModel::currentChanged, this,
            &TreeModel::selectedItemChanged);
}

TreeModel::~TreeModel() = default;

TreeModel::BulkFill::BulkFill(TreeModel& model) : m_model(model)
{
    ++m_model.m_fillDepth;
}

TreeModel::BulkFill::~BulkFill()
{
    if (--m_model.m_fillDepth == 0 && m_model.m_resetOpen) {
        m_model.m_resetOpen = false;
        m_model.endResetModel();
    }
}

void TreeModel::openResetIfFilling()
{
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
    m_root.children.clear();
    m_dragged = nullptr;
    m_items.Clear();
    m_texts.Clear();
    if (announce)
        endResetModel();
}

TreeModel::Item* TreeModel::newItem()
{
    Item* item = m_items.New();
    item->alive = true;
    return item;
}

void TreeModel::storeText(Item& item, std::string_view text)
{
    const std::string_view copy = m_texts.Copy(text);
    item.text = copy.data();
    item.textSize = static_cast<std::uint32_t>(copy.size());
}

HTREEITEM TreeModel::InsertItem(std::string_view text, HTREEITEM parent)
{
    return InsertItemAt(text, parent, std::numeric_limits<int>::max());
}

void TreeModel::DeleteItem(HTREEITEM handle)
{
    Item* item = live(handle);
    if (!item)
        return;
    if (!m_resetOpen)
        moveSelectionOffSubtree(item);

    Item* parentItem = item->parent;
    const bool announce = m_fillDepth == 0;
    if (announce)
        beginRemoveRows(indexOfItem(parentItem), item->row, item->row);
    else
        openResetIfFilling();
    parentItem->children.erase(parentItem->children.begin() + item->row);
    renumber(*parentItem, static_cast<std::size_t>(item->row));

    // Without recursion: a chain of nested items may be as deep as the tree is large.
    std::vector<Item*> pending{item};
    while (!pending.empty()) {
        Item* dead = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), dead->children.begin(), dead->children.end());
        dead->alive = false;
        dead->parent = nullptr;
        dead->children = {};
        dead->text = nullptr;
        dead->textSize = 0;
        dead->data = 0;
    }
    if (announce)
        endRemoveRows();
}

void TreeModel::moveSelectionOffSubtree(const Item* doomed)
{
    const Item* selected = itemOf(m_selection.currentIndex());
    if (!selected || !isWithin(selected, doomed))
        return;
    const Item* parentItem = doomed->parent;
    const auto& siblings = parentItem->children;
    const std::size_t row = static_cast<std::size_t>(doomed->row);
    const Item* next = nullptr;
    if (row + 1 < siblings.size())
        next = siblings[row + 1];
    else if (row > 0)
        next = siblings[row - 1];
    else if (parentItem != &m_root)
        next = parentItem;
    Select(next ? handleOf(const_cast<Item*>(next)) : nullptr);
}

void TreeModel::SetItemText(HTREEITEM handle, std::string_view text)
{
    Item* item = live(handle);
    if (!item)
        return;
    storeText(*item, text);
    if (m_fillDepth == 0) {
        const QModelIndex index = indexOfItem(item);
        emit dataChanged(index, index, {Qt::DisplayRole});
    }
}

std::string TreeModel::GetItemText(HTREEITEM handle) const
{
    const Item* item = live(handle);
    return item ? std::string(item->textView()) : std::string();
}

HTREEITEM TreeModel::GetParentItem(HTREEITEM handle) const
{
    Item* item = live(handle);
    if (!item || item->parent == &m_root)
        return nullptr;
    return handleOf(item->parent);
}

std::vector<HTREEITEM> TreeModel::GetChildItems(HTREEITEM parent) const
{
    std::vector<HTREEITEM> handles;
    if (const Item* item = parent ? live(parent) : &m_root) {
        handles.reserve(item->children.size());
        for (Item* child : item->children)
            handles.push_back(handleOf(child));
    }
    return handles;
}

std::vector<HTREEITEM> TreeModel::ItemsInDisplayOrder() const
{
    std::vector<HTREEITEM> shown;
    // Without recursion, as for removal; children go on the stack last to first.
    std::vector<Item*> pending(m_root.children.rbegin(), m_root.children.rend());
    while (!pending.empty()) {
        Item* item = pending.back();
        pending.pop_back();
        shown.push_back(handleOf(item));
        pending.insert(pending.end(), item->children.rbegin(), item->children.rend());
    }
    return shown;
}

void TreeModel::SetItemData(HTREEITEM handle, std::uintptr_t data)
{
    if (Item* item = live(handle))
        item->data = data;
}

std::uintptr_t TreeModel::GetItemData(HTREEITEM handle) const
{
    const Item* item = live(handle);
    return item ? item->data : 0;
}

HTREEITEM TreeModel::GetSelectedItem() const
{
    // While a bulk fill is open the selection model still holds the old items.
    if (m_resetOpen)
        return nullptr;
    Item* item = itemOf(m_selection.currentIndex());
    return item ? handleOf(item) : nullptr;
}

void TreeModel::Select(HTREEITEM handle)
{
    if (m_resetOpen)
        return; // the reset at the end of the fill leaves nothing selected
    const QModelIndex index = indexOf(handle);
    if (index.isValid()) {
        m_selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        m_selection.clearSelection();
        m_selection.clearCurrentIndex();
    }
}

QModelIndex TreeModel::indexOf(HTREEITEM handle) const
{
    const Item* item = live(handle);
    return item ? indexOfItem(item) : QModelIndex();
}

HTREEITEM TreeModel::itemAt(const QModelIndex& index) const
{
    Item* item = itemOf(index);
    return item ? handleOf(item) : nullptr;
}

TreeModel::Item* TreeModel::live(HTREEITEM handle) const
{
    auto* item = reinterpret_cast<Item*>(handle);
    return item && item->alive && item != &m_root ? item : nullptr;
}

HTREEITEM TreeModel::handleOf(Item* item)
{
    return reinterpret_cast<HTREEITEM>(item);
}

TreeModel::Item* TreeModel::itemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Item*>(index.internalPointer()) : nullptr;
}

QModelIndex TreeModel::indexOfItem(const Item* item) const
{
    if (item == &m_root)
        return {};
    return createIndex(item->row, 0, item);
}

bool TreeModel::isWithin(const Item* item, const Item* ancestor) const
{
    for (; item; item = item->parent)
        if (item == ancestor)
            return true;
    return false;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Item* parentItem = parent.isValid() ? itemOf(parent) : &m_root;
    if (column != 0 || row < 0 || static_cast<std::size_t>(row) >= parentItem->children.size())
        return {};
    return createIndex(row, 0, parentItem->children[static_cast<std::size_t>(row)]);
}

QModelIndex TreeModel::parent(const QModelIndex& child) const
{
    const Item* item = itemOf(child);
    return item ? indexOfItem(item->parent) : QModelIndex();
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Item* item = parent.isValid() ? itemOf(parent) : &m_root;
    return static_cast<int>(item->children.size());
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
    const Item* item = itemOf(index);
    if (!item || role != Qt::DisplayRole)
        return {};
    return FromCodePage(item->textView());
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags dragging =
        m_dropHandler.drop ? Qt::ItemIsDropEnabled | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
    if (!index.isValid())
        return dragging & Qt::ItemIsDropEnabled; // drops between top-level items
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | dragging;
}
