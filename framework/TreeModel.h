// The tree pane's items: a light item model that behaves as the platform's tree
// control did (item handles, items appended last, a synchronous selection report).
#pragma once

#include "TreeItems.h"
#include "index/LargeBlock.h"
#include "tree/TreeControl.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TreeModel : public QAbstractItemModel, public TreeControl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeModel)

public:
    explicit TreeModel(QObject* parent = nullptr);
    ~TreeModel() override;

    // Fills in bulk: while one is alive, changes are not announced one by one; the
    // views see one reset when the last one ends, with nothing selected.
    class BulkFill {
    public:
        explicit BulkFill(TreeModel& model);
        ~BulkFill();
        BulkFill(const BulkFill&) = delete;
        BulkFill& operator=(const BulkFill&) = delete;

    private:
        TreeModel& m_model;
    };

    // TreeControl. A selected item that goes away is reported as a change to none.
    void DeleteAllItems() override;
    // Text is code-page bytes; a parent that was removed makes no item (null).
    HTREEITEM InsertItem(std::string_view text, HTREEITEM parent) override;
    void KeepUntilCleared(std::shared_ptr<const void> owner) override;
    HTREEITEM InsertKeptItem(std::string_view text, HTREEITEM parent) override;
    // The same at row among parent's children (at most their count).
    HTREEITEM InsertItemAt(std::string_view text, HTREEITEM parent, int row);
    // Moves the item with everything below it to row among parent's children, row counted
    // without the item; a parent within the item's own subtree is refused. Views keep
    // the items' selection and expansion.
    void MoveItem(HTREEITEM item, HTREEITEM parent, int row);
    // Puts parent's children (null: the top level) in the order given, which must name
    // each of them once, else nothing changes: one change of the layout, whatever their
    // number. Views keep the items' selection and expansion.
    void ReorderChildren(HTREEITEM parent, std::span<const HTREEITEM> order);

    // Removes the items with everything below them, an item below another one with that
    // one, at once: each run of neighbouring siblings goes in one removal. When the
    // selected item is among them, the selection first moves once, off the outermost of
    // them that holds it: to the next sibling that stays, else the previous one, else the
    // parent (none at the top level), and that change is reported.
    void DeleteItems(std::span<const HTREEITEM> items);
    void DeleteItem(HTREEITEM item) { DeleteItems({&item, 1}); }
    void SetItemText(HTREEITEM item, std::string_view text);
    std::string GetItemText(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    std::vector<HTREEITEM> GetChildItems(HTREEITEM parent) const; // null: top level
    // Every item from top to bottom as the tree shows them, folded ones included.
    std::vector<HTREEITEM> ItemsInDisplayOrder() const;
    int GetChildCount(HTREEITEM parent) const;               // null: top level
    HTREEITEM GetChildItem(HTREEITEM parent, int row) const; // null when out of range
    int GetItemRow(HTREEITEM item) const;                    // -1 for a removed item
    // A value the item's user keeps with it; 0 until set and for a removed item.
    void SetItemData(HTREEITEM item, std::uintptr_t data);
    std::uintptr_t GetItemData(HTREEITEM item) const;

    // The selected item (the view's current item); null when there is none.
    HTREEITEM GetSelectedItem() const;
    // Selects the item (null: none); a change is reported through selectedItemChanged.
    // Ignored during a bulk fill that has changed items.
    void Select(HTREEITEM item);
    QItemSelectionModel* selectionModel() { return &m_selection; }

    QModelIndex indexOf(HTREEITEM item) const; // invalid for null or a removed item
    HTREEITEM itemAt(const QModelIndex& index) const;

    // Dragging one item to another place among the views of this model: accepts says
    // whether item may go there, drop moves it and says whether it did. The place is
    // target (null: the top level) with row -1 for its last child, else before row among
    // its children as they stand. Without a handler nothing can be dragged.
    struct DropHandler {
        std::function<bool(HTREEITEM item, HTREEITEM target, int row)> accepts;
        std::function<bool(HTREEITEM item, HTREEITEM target, int row)> drop;
    };
    void setDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }
    // The data a drag of these items carries; the item dragged is the first.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Emitted from inside the call that changed the selected item: a click or key in
    // a view, Select, DeleteItem, DeleteAllItems.
    void selectedItemChanged();

private:
    using Id = TreeItemId;

    // Texts given to InsertKeptItem stay where they are: the item points at them.
    HTREEITEM insertAt(std::string_view text, HTREEITEM parent, int row, bool copyText);
    // The item a handle names; kNoTreeItem when it was removed or never was.
    Id live(HTREEITEM handle) const;
    // The same, with the root for null.
    Id liveOrRoot(HTREEITEM handle) const { return handle ? live(handle) : kTreeRoot; }
    static HTREEITEM handleOf(Id item);
    // The root for an invalid index.
    static Id itemOf(const QModelIndex& index);
    QModelIndex indexOfItem(Id item) const;
    bool isWithin(Id item, Id ancestor) const;
    // The outermost of items that is item or holds it; none when there is none.
    Id outermostOf(Id item, const std::unordered_set<Id>& items) const;
    void moveSelectionOff(const std::unordered_set<Id>& doomed);
    // Lets the item go with everything below it, once it is out of its parent's list.
    void releaseSubtree(Id item);
    void openResetIfFilling();
    void storeText(Id item, std::string_view text);
    // The item a drag's data names, when it is this model's current drag; else none.
    Id draggedBy(const QMimeData* data) const;

    // A handle is an item's number: it stays valid until the next DeleteAllItems, and a
    // stale one never names a newer item. Copied texts are packed in blocks; a renamed
    // item's old text stays until the next DeleteAllItems, and so do the owners of texts
    // that were not copied.
    TreeItems m_items;
    TextBlocks m_texts;
    std::vector<std::shared_ptr<const void>> m_owners;
    QItemSelectionModel m_selection;
    int m_fillDepth = 0;
    bool m_resetOpen = false;
    DropHandler m_dropHandler;
    // The item of the drag that began last, and that drag's number.
    mutable Id m_dragged = kNoTreeItem;
    mutable quint64 m_dragNumber = 0;
};
