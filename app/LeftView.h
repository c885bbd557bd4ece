// The tree pane: shows the document's nodes as a tree, keeps the current node in step
// with the selection, offers the node context menu and handles the node commands.
#pragma once

#include "CommandTarget.h"
#include "TreeModel.h"
#include "tree/ChildSort.h"
#include "tree/HiddenNodes.h"
#include "tree/LinkFollower.h"
#include "tree/NodeTree.h"
#include "tree/RenameBatch.h"
#include "tree/TreeHistory.h"
#include "tree/TreeMove.h"

#include <QPointer>
#include <QTreeView>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class CPlumaroDoc;
class Prompts;
class QMenu;

class CLeftView : public QTreeView, public CommandMap {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLeftView)

public:
    // Handles ID_NODE_NEW, ID_NODE_SET and ID_NODE_DELETE when the frame routes them here,
    // and the commands that reshape the tree, undo and redo its changes and bring hidden
    // nodes back.
    CLeftView(CPlumaroDoc& doc, Prompts& prompts, QWidget* parent = nullptr);
    ~CLeftView() override;

    CPlumaroDoc* GetDocument() const { return m_doc; }
    // The items, as the node commands insert, rename, select and remove them.
    TreeModel& GetTreeCtrl() { return *m_tree; }
    // The context menu; its actions are named by their command symbols.
    QMenu* contextMenu() const { return m_contextMenu; }

    // After every new or opened document: fills the tree from the node list and forgets
    // the changes of the document before. Nothing is selected and no note is loaded here.
    void OnInitialUpdate();
    // Selects the item as a click would, taking the selection road unless its node is
    // current already, and scrolls it into view. False when the item is gone.
    bool GoToItem(HTREEITEM item);

    // The editor's side of links that follow the tree.
    void setEditedNoteLinks(EditedNoteLinks* edited) { m_linkFollower.setEditedNoteLinks(edited); }
    void setLinkProgressPane(ProgressPane* pane) { m_linkFollower.setProgressPane(pane); }
    // The tree's changes, as undo and redo see them.
    const TreeHistory& history() const { return m_history; }
    // Replaces the node list with the one the index bytes hold (a kept version) as one
    // change of the tree, which undo takes back; the node of the same place, name and
    // note file stays current. The edited note is offered to be saved first: false when
    // that failed, and nothing changed.
    bool ReplaceTree(std::string_view indexBytes);
    // Before the list is replaced: the nodes the changes hold go with the old list, and
    // so do the items, which keep the old list's names until the tree is emptied.
    void ForgetDocument();

    // The node an item shows; null when the item is gone.
    CTreeNode* NodeOfItem(HTREEITEM item) const;
    // A replace across the notebook as one step of undo. First the nodes renamed, in the
    // order given (parents before the nodes below them), each as 节点 › 更改 renames it,
    // all as one change of the tree; a name that the index cannot hold or that the place
    // rule refuses is left out, and those nodes are given back. renamed tells whether any
    // node was.
    using NodeRename = NameChange;
    std::vector<CTreeNode*> RenameAsOneChange(const std::vector<NodeRename>& renames,
                                              bool& renamed);
    // When the notes were left as they were: the links to the renamed nodes offered to
    // follow them, in one question, undone and redone with the renames.
    void FollowRenamedLinks(std::vector<FullPathChange> moved, QWidget* owner);
    // Then what the notes' undo and redo run: with the renames when there were any, else
    // as a step of its own.
    void AlongWithReplace(std::function<void(bool undo)> alongside, bool renamed);

    // What the user sees of the tree, by full paths, to be found again in another list.
    struct ViewState {
        std::string current; // empty: no current node
        std::vector<std::string> expanded;
        int scroll = 0;
    };
    ViewState CaptureViewState() const;
    // After a list was loaded again: the current node, the expanded items and the scroll
    // position as far as their nodes are still there; the note of a node that became
    // current is shown.
    void RestoreViewState(const ViewState& state);
    // Replaces the list with the merged one (its stored form) as a change one undo takes
    // back, with no question: the note shown stays while its node is still current.
    void ShowMergedIndex(std::string_view bytes);

    // The selection road's question about an edited note, asked before the editor is
    // filled anew, unless autosave saves the note instead. False when a save met a
    // failure (its box shown): the caller then changes nothing, and the text stays with
    // its node.
    bool OfferToSaveEditedNote();

public slots:
    // The selection road: offers to save a changed note, then makes the selected
    // item's node current and shows its note.
    void OnSelchanged();
    void OnNodeNew();
    void OnNodeSet();
    void OnNodeDelete();
    void OnEditUndo();
    void OnEditRedo();
    // The hidden-nodes dialog: groups of nodes out of the tree, attached under the current
    // node or removed from the index.
    void OnNodeHidden();

signals:
    // A mouse button went down in the pane, or its context menu was asked for: the
    // frame makes it the active pane.
    void activated();
    // A command chosen from the context menu, for the frame to route (its actions are
    // bound to nothing else).
    void commandChosen(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    using PlaceOf = std::optional<TreePlace> (*)(const EditableTree&, const CTreeNode&);

    void BuildContextMenu();
    // Empties the tree and fills it from the node list.
    void FillTree();
    // SelectNodeByItem, answered from the item's memory when it has one.
    void SelectNodeOfItem(HTREEITEM item);
    // Selects the current node's item (none when it has none) without taking the road.
    void SelectCurrentNode();
    bool AskToDelete();
    // A save made a note file for a node that had none: a change of the tree, to undo.
    void GiveNoteFile(CTreeNode& node, std::string file);

    // The commands of TreeShapeCommands.cpp and dragging nodes.
    void RegisterShapeCommands();
    std::optional<TreePlace> CurrentNodePlace(PlaceOf placeOf);
    // Moves node with its subtree; a refusal is told, at once or once the events at hand
    // are handled. False when nothing moved.
    bool MoveNodeTo(CTreeNode* node, const TreePlace& place, bool tellLater);
    bool DropNode(HTREEITEM item, HTREEITEM target, int row);
    void UndoOrRedo(bool undo);
    // The hidden-nodes dialog's buttons; dialog owns their boxes. False when nothing changed.
    bool AttachGroup(const HiddenGroup& group, QWidget& dialog);
    bool RemoveGroup(const HiddenGroup& group, QWidget& dialog);
    // After the change just committed took a node from oldPath to newPath: the links of
    // other notes may follow, as one step of undo with it. Asked once the events at hand
    // are handled when tellLater (a drop).
    void FollowLinks(std::string oldPath, std::string newPath, bool tellLater);
    // The commands of ChildSortCommands.cpp.
    void RegisterSortCommands();
    void SortCurrentChildren(const NodeOrder& before);
    // After a change of the tree: its node is shown, the current one selected quietly.
    void ShowNodeItem(const CTreeNode* node);

    QPointer<CPlumaroDoc> m_doc;
    Prompts& m_prompts;
    TreeModel* m_tree = nullptr; // a child, so that it outlives the view's own teardown
    NodeTree m_nodeTree;
    TreeHistory m_history;
    LinkFollower m_linkFollower;
    QMenu* m_contextMenu = nullptr;
    bool m_bQuietSelection = false; // selection changes of our own making: no road
    // The items expanded since the tree was filled, some perhaps gone or folded since: the
    // view can only be asked item by item.
    std::unordered_set<HTREEITEM> m_expandedItems;
};
