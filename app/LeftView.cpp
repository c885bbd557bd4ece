#include "LeftView.h"

#include "CommandLayout.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "Resource.h"
#include "StringTable.h"
#include "tree/NodeDelete.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStatusTipEvent>
#include <QTimer>

namespace {

QString NoteChangedText()
{
    return QCoreApplication::translate("LeftView", "节点文件已经改变，是否保存？");
}

QString NoteChangedCaption()
{
    return QCoreApplication::translate("LeftView", "保存文件");
}

QString DeleteFailedCaption()
{
    return QCoreApplication::translate("LeftView", "删除失败");
}

QString NoCurrentNodeText()
{
    return QCoreApplication::translate("LeftView", "当前节点不存在，无法删除!");
}

QString RootNodeText()
{
    return QCoreApplication::translate("LeftView", "根节点不能删除!");
}

QString ConfirmDeleteText()
{
    return QCoreApplication::translate("LeftView", "删除后不可恢复哦，你真的要删除吗?");
}

QString ConfirmDeleteCaption()
{
    return QCoreApplication::translate("LeftView", "确认删除");
}

// Where a context menu asked for from the keyboard opens, from the client area's corner.
constexpr QPoint kKeyboardMenuOffset(5, 5);

} // namespace

CLeftView::CLeftView(CPlumaroDoc& doc, Prompts& prompts, QWidget* parent)
    : QTreeView(parent), m_doc(&doc), m_prompts(prompts), m_tree(new TreeModel(this)),
      m_nodeTree(*m_tree, doc), m_linkFollower(doc, prompts)
{
    setHeaderHidden(true);
    setUniformRowHeights(true); // rows are never measured one by one, whatever the size
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setRootIsDecorated(true);
    // A screen reader hears whether an item is folded from the tree view, and its level
    // from the model's description of it.
    setAccessibleName(tr("节点树"));
    setAccessibleDescription(tr("节点和它们的子节点"));

    setModel(m_tree);
    QItemSelectionModel* madeBySetModel = selectionModel();
    setSelectionModel(m_tree->selectionModel());
    delete madeBySetModel;
    connect(m_tree, &TreeModel::selectedItemChanged, this, &CLeftView::OnSelchanged);
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { m_expandedItems.insert(m_tree->itemAt(index)); });
    connect(m_tree, &QAbstractItemModel::modelReset, this, [this] { m_expandedItems.clear(); });

    BuildContextMenu();
    onCommand(ID_NODE_NEW, [this] { OnNodeNew(); });
    onCommand(ID_NODE_SET, [this] { OnNodeSet(); });
    onCommand(ID_NODE_DELETE, [this] { OnNodeDelete(); });
    RegisterShapeCommands();
    RegisterSortCommands();
    doc.SetNoteFileGiver(
        [this](CTreeNode& node, std::string file) { GiveNoteFile(node, std::move(file)); });
}

CLeftView::~CLeftView()
{
    if (m_doc)
        m_doc->SetNoteFileGiver({});
}

void CLeftView::BuildContextMenu()
{
    m_contextMenu = new QMenu(this);
    for (const MenuItem& item : NodeContextMenu().items) {
        if (item.id == ID_SEPARATOR) {
            m_contextMenu->addSeparator();
            continue;
        }
        QAction* action = m_contextMenu->addAction(item.text);
        action->setObjectName(QString::fromLatin1(SymbolOfId(item.id)));
        action->setStatusTip(CommandPrompt(item.id));
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { emit commandChosen(id); });
    }
    // The menu is a window of its own, where an item's prompt would stop: the pane passes
    // it on to the frame's status bar, and the idle text once the menu has gone.
    const auto showTip = [this](const QString& tip) {
        QStatusTipEvent event(tip);
        QCoreApplication::sendEvent(this, &event);
    };
    connect(m_contextMenu, &QMenu::hovered, this,
            [showTip](QAction* action) { showTip(action->statusTip()); });
    connect(m_contextMenu, &QMenu::aboutToHide, this,
            [this, showTip] { QTimer::singleShot(0, this, [showTip] { showTip(QString()); }); });
}

void CLeftView::OnInitialUpdate()
{
    // The nodes the changes name are gone with the list they were in.
    m_history.Clear();
    FillTree();
}

void CLeftView::ForgetDocument()
{
    m_history.Clear();
    m_linkFollower.Forget();
    QScopedValueRollback quiet(m_bQuietSelection, true);
    m_tree->DeleteAllItems();
}

void CLeftView::FillTree()
{
    if (!m_doc)
        return;
    // Rebuilding drops the old selection. The road is not taken for that: the nodes
    // it would offer to save into are gone, and the editor is refilled right after.
    QScopedValueRollback quiet(m_bQuietSelection, true);
    m_nodeTree.Rebuild(*m_doc);
}

void CLeftView::SelectNodeOfItem(HTREEITEM item)
{
    if (item) {
        auto* node = reinterpret_cast<CTreeNode*>(m_tree->GetItemData(item));
        if (node && node->m_hItem == item) {
            m_doc->m_pCurrent = node;
            return;
        }
    }
    // Items made after the tree was built (new nodes) are looked up once.
    if (m_doc->SelectNodeByItem(item) == 1 && item)
        m_tree->SetItemData(item, reinterpret_cast<std::uintptr_t>(m_doc->m_pCurrent));
}

void CLeftView::OnSelchanged()
{
    if (m_bQuietSelection || !m_doc)
        return;
    if (!OfferToSaveEditedNote()) {
        // The edits now live only in the editor: keep them with their node, and show that
        // node as selected again once the view is done with the click, which would
        // highlight its item still.
        QMetaObject::invokeMethod(
            this, [this] { SelectCurrentNode(); }, Qt::QueuedConnection);
        return;
    }
    SelectNodeOfItem(m_tree->GetSelectedItem());
    m_doc->ShowCurrentNote();
}

bool CLeftView::OfferToSaveEditedNote()
{
    CPlumaroDoc& doc = *m_doc;
    if (!doc.m_bNoteModified)
        return true;
    if (const UnaskedSaves::Outcome saved = doc.SaveNoteUnasked();
        saved != UnaskedSaves::Outcome::Ask)
        return saved == UnaskedSaves::Outcome::Saved;
    if (m_prompts.message(PromptMessage{NoteChangedText(), NoteChangedCaption(),
                                        PromptButtons::YesNo, PromptIcon::None, this}) ==
            PromptAnswer::Yes &&
        !doc.SaveEditedNote())
        return false;
    doc.m_bNoteModified = false;
    return true;
}

void CLeftView::GiveNoteFile(CTreeNode& node, std::string file)
{
    TreeChange change(*m_doc, m_nodeTree);
    change.Add(&node);
    ::GiveNoteFile(*m_doc, node, std::move(file));
    m_history.Commit(std::move(change));
}

bool CLeftView::GoToItem(HTREEITEM item)
{
    const QModelIndex index = m_tree->indexOf(item);
    if (!m_doc || !index.isValid())
        return false;
    if (m_doc->m_pCurrent && m_doc->m_pCurrent->m_hItem == item)
        SelectCurrentNode(); // its note is shown already, edits and all
    else if (m_tree->GetSelectedItem() == item)
        OnSelchanged(); // shown as selected while another node is current: no change to report
    else
        m_tree->Select(item);
    scrollTo(index);
    return true;
}

void CLeftView::OnNodeDelete()
{
    if (!m_doc)
        return;
    CPlumaroDoc& doc = *m_doc;
    CTreeNode* node = doc.m_pCurrent;
    if (!node) {
        m_prompts.message(PromptMessage{NoCurrentNodeText(), DeleteFailedCaption(),
                                        PromptButtons::Ok, PromptIcon::None, this});
        return;
    }
    if (!node->m_hParent) {
        m_prompts.message(PromptMessage{RootNodeText(), DeleteFailedCaption(), PromptButtons::Ok,
                                        PromptIcon::None, this});
        return;
    }
    if (!AskToDelete() || !OfferToSaveEditedNote())
        return;

    TreeChange change(doc, m_nodeTree);
    change.AddShownSubtree(node);
    {
        // The edited note is settled, and the successor is shown below: the selection
        // the removal moves has nothing to offer or show.
        QScopedValueRollback quiet(m_bQuietSelection, true);
        DeleteNode(doc, node, [this](HTREEITEM item) { m_tree->DeleteItem(item); });
    }
    m_history.Commit(std::move(change));
    doc.ShowCurrentNote();
    // The tree shows as selected the node the editor shows, or nothing when that node
    // has no item, so that a click on any item is a change and loads its note.
    SelectCurrentNode();
}

bool CLeftView::AskToDelete()
{
    return m_prompts.message(PromptMessage{ConfirmDeleteText(), ConfirmDeleteCaption(),
                                           PromptButtons::YesNo, PromptIcon::None, this}) ==
           PromptAnswer::Yes;
}

void CLeftView::SelectCurrentNode()
{
    if (!m_doc)
        return;
    QScopedValueRollback quiet(m_bQuietSelection, true);
    m_tree->Select(m_doc->m_pCurrent ? m_doc->m_pCurrent->m_hItem : nullptr);
}

void CLeftView::mousePressEvent(QMouseEvent* event)
{
    emit activated();
    // A right press opens the context menu (the context-menu event that follows it) and
    // must not move the selection: the node commands act on the current node.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CLeftView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CLeftView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        mousePressEvent(event);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CLeftView::contextMenuEvent(QContextMenuEvent* event)
{
    emit activated();
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(kKeyboardMenuOffset)
                          : event->globalPos();
    m_contextMenu->popup(at);
    event->accept();
}

void CLeftView::keyPressEvent(QKeyEvent* event)
{
    // Shift+F10 asks for the context menu as the Menu key does, as on other desktops.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint(),
                                  event->modifiers());
        contextMenuEvent(&request);
        event->accept();
        return;
    }
    // The keys every tree has: the node commands as the menu gives them, routed by the
    // frame with this pane active. Only here, so typing in the editor never fires them.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        const auto command = [key = event->key()] {
            switch (key) {
            case Qt::Key_Delete:
                return ID_NODE_DELETE;
            case Qt::Key_F2:
                return ID_NODE_SET;
            case Qt::Key_Insert:
                return ID_NODE_NEW;
            default:
                return 0;
            }
        }();
        if (command) {
            event->accept();
            emit commandChosen(command);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void CLeftView::focusInEvent(QFocusEvent* event)
{
    // The view makes its first item current when the focus finds none; only the user's
    // choice may change the current node, so the selection is put back quietly.
    const HTREEITEM selected = m_tree->GetSelectedItem();
    QScopedValueRollback quiet(m_bQuietSelection, true);
    QTreeView::focusInEvent(event);
    if (m_tree->GetSelectedItem() != selected)
        m_tree->Select(selected);
}
