// The tree pane's commands that reshape the tree: moving the current node up, down, into
// its previous sibling and out of its parent, dragging nodes, undoing and redoing the
// tree's changes, and the hidden nodes brought back or removed.
#include "CodePage.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "Resource.h"
#include "WaitPointer.h"
#include "notes/NoteStorage.h"
#include "tree/HiddenNodes.h"
#include "tree/HiddenNodesDialog.h"
#include "tree/PlaceRefusalTexts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

QString MoveFailedCaption()
{
    return QCoreApplication::translate("TreeShapeCommands", "移动失败");
}

QString AttachFailedCaption()
{
    return QCoreApplication::translate("TreeShapeCommands", "挂接失败");
}

QString RemoveCaption()
{
    return QCoreApplication::translate("TreeShapeCommands", "移除节点");
}

QString UnreadableNote()
{
    return QCoreApplication::translate("TreeShapeCommands", "(无法读取)");
}
// A first line shown is cut to this many characters.
constexpr int kFirstLineLength = 60;

PlaceRefusalTexts MoveRefusals()
{
    return {
        .pathTaken = QCoreApplication::translate("TreeShapeCommands",
                                                 "那里已经有同名的节点，节点不能移到那里！"),
        .pathHeldByHidden = QCoreApplication::translate(
            "TreeShapeCommands", "有不在树中的节点用着那里的位置，节点不能移到那里！"),
        .parentHasTwin = QCoreApplication::translate(
            "TreeShapeCommands", "那里的父节点与另一个节点同名同位置，节点不能移到它下面！"),
        .intoOwnSubtree =
            QCoreApplication::translate("TreeShapeCommands", "节点不能移到它自己的下面！"),
    };
}

PlaceRefusalTexts AttachRefusals()
{
    return {
        .pathTaken = QCoreApplication::translate(
            "TreeShapeCommands", "当前节点下已经有同名的节点，这组节点不能挂到那里！"),
        .pathHeldByHidden = QCoreApplication::translate(
            "TreeShapeCommands", "有别的不在树中的节点用着那里的位置，这组节点不能挂到那里！"),
        .parentHasTwin = QCoreApplication::translate(
            "TreeShapeCommands", "当前节点与另一个节点同名同位置，这组节点不能挂到它下面！"),
    };
}

QString RemoveQuestion(std::size_t nodes)
{
    return QCoreApplication::translate(
               "TreeShapeCommands",
               "要把这组 %1 个节点从索引中移除吗？它们的笔记文件仍留在磁盘上。")
        .arg(nodes);
}

} // namespace

void CLeftView::RegisterShapeCommands()
{
    const auto moveCommand = [this](int id, PlaceOf placeOf) {
        onCommand(id, [this, placeOf] {
            if (const std::optional<TreePlace> place = CurrentNodePlace(placeOf))
                MoveNodeTo(m_doc->m_pCurrent, *place, false);
        });
        onUpdate(id, [this, placeOf](CommandState& state) {
            state.enabled = CurrentNodePlace(placeOf).has_value();
        });
    };
    moveCommand(ID_NODE_MOVE_UP, &PlaceAbove);
    moveCommand(ID_NODE_MOVE_DOWN, &PlaceBelow);
    moveCommand(ID_NODE_DEMOTE, &PlaceInPrevious);
    moveCommand(ID_NODE_PROMOTE, &PlaceAfterParent);
    onCommand(ID_NODE_HIDDEN, [this] { OnNodeHidden(); });
    // While this pane is the active one, undo and redo are the tree's.
    onCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    onUpdate(ID_EDIT_UNDO, [this](CommandState& state) { state.enabled = m_history.CanUndo(); });
    onCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
    onUpdate(ID_EDIT_REDO, [this](CommandState& state) { state.enabled = m_history.CanRedo(); });

    // The context menu offers the commands as the route enables them.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : m_contextMenu->actions()) {
            CommandState state;
            if (updateCommand(IdOfSymbol(action->objectName().toStdString()), state))
                action->setEnabled(state.enabled);
        }
    });

    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    m_tree->setDropHandler(TreeModel::DropHandler{
        .accepts =
            [this](HTREEITEM item, HTREEITEM target, int row) {
                CTreeNode* node = m_nodeTree.NodeOf(item);
                CTreeNode* parent = target ? m_nodeTree.NodeOf(target) : nullptr;
                return node && PlaceOfDrop(m_nodeTree, *node, parent, row).has_value();
            },
        .drop = [this](HTREEITEM item, HTREEITEM target,
                       int row) { return DropNode(item, target, row); },
    });
}

std::optional<TreePlace> CLeftView::CurrentNodePlace(PlaceOf placeOf)
{
    if (!m_doc || !m_doc->m_pCurrent)
        return std::nullopt;
    return placeOf(m_nodeTree, *m_doc->m_pCurrent);
}

bool CLeftView::MoveNodeTo(CTreeNode* node, const TreePlace& place, bool tellLater)
{
    CPlumaroDoc& doc = *m_doc;
    TreeChange change(doc, m_nodeTree);
    change.AddShownSubtree(node);
    const std::string oldFullPath = FullPath(*node);
    PlaceRefusal refusal = PlaceRefusal::None;
    {
        QScopedValueRollback quiet(m_bQuietSelection, true);
        refusal = MoveNode(doc, m_nodeTree, node, place);
    }
    if (refusal != PlaceRefusal::None) {
        const auto tell = [this, refusal] {
            m_prompts.message(PromptMessage{*MoveRefusals().textOf(refusal), MoveFailedCaption(),
                                            PromptButtons::Ok, PromptIcon::None, this});
        };
        if (tellLater)
            QMetaObject::invokeMethod(this, tell, Qt::QueuedConnection);
        else
            tell();
        return false;
    }
    change.NotePathPrefix(oldFullPath, FullPath(*node));
    m_history.Commit(std::move(change));
    ShowNodeItem(node);
    FollowLinks(oldFullPath, FullPath(*node), tellLater);
    return true;
}

void CLeftView::FollowLinks(std::string oldPath, std::string newPath, bool tellLater)
{
    if (oldPath == newPath)
        return;
    const auto follow = [this, oldPath = std::move(oldPath), newPath = std::move(newPath)] {
        if (auto alongside = m_linkFollower.Follow(FullPathMap(oldPath, newPath), this))
            m_history.AlongWithLast(std::move(alongside));
    };
    if (tellLater)
        QMetaObject::invokeMethod(this, follow, Qt::QueuedConnection);
    else
        follow();
}

bool CLeftView::DropNode(HTREEITEM item, HTREEITEM target, int row)
{
    CTreeNode* node = m_nodeTree.NodeOf(item);
    CTreeNode* parent = target ? m_nodeTree.NodeOf(target) : nullptr;
    const std::optional<TreePlace> place =
        node ? PlaceOfDrop(m_nodeTree, *node, parent, row) : std::nullopt;
    // A refusal is told once the drop is over: the program that dragged waits for it.
    return place && MoveNodeTo(node, *place, true);
}

void CLeftView::OnEditUndo()
{
    UndoOrRedo(true);
}

void CLeftView::OnEditRedo()
{
    UndoOrRedo(false);
}

void CLeftView::UndoOrRedo(bool undo)
{
    if (!m_doc || !(undo ? m_history.CanUndo() : m_history.CanRedo()))
        return;
    CPlumaroDoc& doc = *m_doc;
    // The note shown goes when another node becomes current or the node gets another
    // note file: first the offer to save it, as for a click on another node.
    const bool noteChanges = m_history.WouldChangeNote(undo, doc.m_pCurrent);
    const CTreeNode* current = doc.m_pCurrent;
    const bool withoutNote = current && current->m_strFile.empty();
    if (noteChanges && !OfferToSaveEditedNote())
        return;
    // Saving gave the node a note file: a change of its own, the last one now, which an
    // undo would take back at once; it ends what could be redone.
    if (withoutNote && !current->m_strFile.empty())
        return;
    {
        // Done here, on the window's thread, as the tree's items change with the list;
        // the largest take a few tenths of a second.
        const WaitPointer waiting;
        QScopedValueRollback quiet(m_bQuietSelection, true);
        if (undo)
            m_history.Undo(doc, m_nodeTree);
        else
            m_history.Redo(doc, m_nodeTree);
    }
    ShowNodeItem(doc.m_pCurrent);
    if (noteChanges)
        doc.ShowCurrentNote();
}

void CLeftView::ShowNodeItem(const CTreeNode* node)
{
    SelectCurrentNode();
    if (node && node->m_hItem)
        scrollTo(m_tree->indexOf(node->m_hItem));
}

void CLeftView::OnNodeHidden()
{
    if (!m_doc)
        return;
    CPlumaroDoc& doc = *m_doc;
    const NoteStorage notes(doc, [](std::string_view path) { return OsPath(path); });
    HiddenNodesDialog dialog(
        [&notes](const CTreeNode& node) {
            if (node.m_strFile.empty())
                return QString();
            try {
                const std::string shown = notes.ReadHead(node.m_strFile).shown;
                const std::string line = shown.substr(0, shown.find_first_of("\r\n"));
                return FromCodePage(line).left(kFirstLineLength);
            } catch (const FileError&) {
                return UnreadableNote();
            }
        },
        window());
    // The groups stay as found while the dialog is open: attaching or removing one changes
    // no other (an attach is refused where a hidden node waits for the new paths).
    std::vector<HiddenGroup> groups = FindHiddenGroups(doc);
    dialog.setGroups(groups);
    const auto showAttachPlace = [&doc, &dialog] {
        CTreeNode* current = doc.m_pCurrent;
        dialog.setAttachPlace(current && current->m_hItem ? FromCodePage(FullPath(*current))
                                                          : QString());
    };
    const auto forget = [&groups, &dialog](int index) {
        groups.erase(groups.begin() + index);
        dialog.removeGroup(index);
    };
    showAttachPlace();

    connect(&dialog, &HiddenNodesDialog::attachRequested, this, [&](int index) {
        if (AttachGroup(groups[static_cast<std::size_t>(index)], dialog))
            forget(index);
    });
    connect(&dialog, &HiddenNodesDialog::removeRequested, this, [&](int index) {
        if (!RemoveGroup(groups[static_cast<std::size_t>(index)], dialog))
            return;
        forget(index);
        showAttachPlace(); // the current node may have gone with the group
    });
    m_prompts.exec(dialog);
}

bool CLeftView::AttachGroup(const HiddenGroup& group, QWidget& dialog)
{
    CPlumaroDoc& doc = *m_doc;
    CTreeNode* parent = doc.m_pCurrent;
    if (!parent || !parent->m_hItem)
        return false;
    TreeChange change(doc, m_nodeTree);
    for (CTreeNode* node : group.nodes)
        change.Add(node);
    const PlaceRefusal refusal = [&] {
        const WaitPointer waiting;
        return AttachHiddenGroup(doc, m_nodeTree, group, parent);
    }();
    if (refusal != PlaceRefusal::None) {
        m_prompts.message(PromptMessage{*AttachRefusals().textOf(refusal), AttachFailedCaption(),
                                        PromptButtons::Ok, PromptIcon::None, &dialog});
        return false;
    }
    m_history.Commit(std::move(change));
    ShowNodeItem(group.nodes.front());
    return true;
}

bool CLeftView::RemoveGroup(const HiddenGroup& group, QWidget& dialog)
{
    if (m_prompts.message(PromptMessage{RemoveQuestion(group.nodes.size()), RemoveCaption(),
                                        PromptButtons::YesNo, PromptIcon::None, &dialog}) !=
        PromptAnswer::Yes)
        return false;
    CPlumaroDoc& doc = *m_doc;
    // The current node may be one of them (the one after a deleted node can be): its note
    // goes from the editor.
    const bool currentGoes = std::ranges::find(group.nodes, doc.m_pCurrent) != group.nodes.end();
    if (currentGoes && !OfferToSaveEditedNote())
        return false;
    TreeChange change(doc, m_nodeTree);
    for (CTreeNode* node : group.nodes)
        change.Add(node);
    RemoveHiddenGroup(doc, group);
    m_history.Commit(std::move(change));
    if (currentGoes) {
        doc.ShowCurrentNote();
        SelectCurrentNode();
    }
    return true;
}
