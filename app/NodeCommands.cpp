// The tree pane's commands New node and Change node: their dialogs, the node's note file,
// its place in the list and in the tree, and the messages they end with.
#include "AppMessage.h"
#include "CodePage.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "dialogs/NewNode.h"
#include "dialogs/NodeSet.h"
#include "tree/NodeEdit.h"
#include "tree/PlaceRefusalTexts.h"
#include "tree/TreeBuilder.h"

#include <QCoreApplication>
#include <cstdint>
#include <optional>
#include <string>

namespace {

QString NoParentText()
{
    return QCoreApplication::translate("NodeCommands", "没有这个父节点，节点不能创建！");
}

QString NothingToChangeText()
{
    return QCoreApplication::translate("NodeCommands", "没有节点可以更改!");
}

QString NothingToChangeCaption()
{
    return QCoreApplication::translate("NodeCommands", "无节点");
}

QString ReplaceText()
{
    return QCoreApplication::translate("NodeCommands",
                                       "你的操作不可撤消哦，你真的要放弃以前的文档吗?");
}

QString ReplaceCaption()
{
    return QCoreApplication::translate("NodeCommands", "确认替换");
}

PlaceRefusalTexts NewNodeRefusals()
{
    return {
        .pathTaken =
            QCoreApplication::translate("NodeCommands", "这个位置已经有同名的节点，节点不能创建！"),
        .pathHeldByHidden = QCoreApplication::translate(
            "NodeCommands", "有不在树中的节点用着这个位置，节点不能创建！"),
        .parentHasTwin = QCoreApplication::translate(
            "NodeCommands", "父节点与另一个节点同名同位置，节点不能创建在它下面！"),
    };
}

PlaceRefusalTexts RenameRefusals()
{
    return {
        .pathTaken = QCoreApplication::translate(
            "NodeCommands", "这个位置已经有同名的节点，节点不能改成这个名称！"),
        .pathHeldByHidden = QCoreApplication::translate(
            "NodeCommands", "有不在树中的节点用着这个位置，节点不能改成这个名称！"),
        .parentHasTwin = QCoreApplication::translate(
            "NodeCommands", "父节点与另一个节点同名同位置，节点不能改名！"),
    };
}

QString CreateFailedText(const std::string& notePath)
{
    return QCoreApplication::translate("NodeCommands", "创建文件") + FromCodePage(notePath) +
           QCoreApplication::translate("NodeCommands", "失败!");
}

QString ImportFailedText(const QString& what)
{
    return QCoreApplication::translate("NodeCommands", "导入文件") + what +
           QCoreApplication::translate("NodeCommands", "失败！");
}

// A field's bytes: those it was filled from when the user left it as shown, so that bytes
// the code page has no character for survive; else the text as it stands, in the code page.
std::string FieldBytes(const QString& text, const QString& shown, const std::string& shownBytes)
{
    return text == shown ? shownBytes : ToCodePage(text);
}

// The node a new node goes under: the current node when the new node's position is its
// full path, else the first node of that full path. None when that node is out of the
// tree: a child shown at the top level in its stead would not read back there.
CTreeNode* ParentOfNewNode(const CPlumaroDoc& doc, const CTreeNode& node)
{
    CTreeNode* current = doc.m_pCurrent;
    if (current && current->m_hItem && node.m_strPath == FullPath(*current))
        return current;
    return NodeHoldingItem(doc, FindParentItemAll(doc, &node));
}

// A new note file: the first free name, created empty (never over an existing file),
// then filled from the user's file when there is one. Each failure is told, the import's
// naming importName, and gives none; a file created before an import failed stays.
std::optional<std::string> MakeNoteFile(CPlumaroDoc& doc, Prompts& prompts, QWidget* owner,
                                        const std::optional<QString>& importSource,
                                        const QString& importName)
{
    std::optional<std::string> file = doc.FindFreeFileName();
    if (!file) {
        showPlainMessage(prompts, kFileFullText, owner);
        return std::nullopt;
    }
    try {
        doc.CreateNoteFile(*file);
    } catch (const FileError&) {
        showPlainMessage(prompts, CreateFailedText(doc.m_strHome + *file), owner);
        return std::nullopt;
    }
    if (importSource && !doc.ImportNoteFile(*importSource, *file, owner)) {
        showPlainMessage(prompts, ImportFailedText(importName), owner);
        return std::nullopt;
    }
    return file;
}

// What Change node does with the note once the user has agreed: false when it ended at
// once on a failure, leaving the node's note as it was.
bool ReplaceNote(CPlumaroDoc& doc, Prompts& prompts, QWidget* owner, CTreeNode& node,
                 const CNodeSet& dialog)
{
    if (dialog.action() == CNodeSet::ActionDetach) {
        node.m_strFile.clear(); // the old file stays on disk
        return true;
    }
    std::optional<QString> source;
    if (dialog.action() == CNodeSet::ActionImport)
        source = dialog.importFile();
    const std::optional<std::string> file =
        MakeNoteFile(doc, prompts, owner, source, FromCodePage(node.m_strName));
    if (!file)
        return false;
    node.m_strFile = *file;
    return true;
}

} // namespace

void CLeftView::OnNodeNew()
{
    if (!m_doc)
        return;
    CPlumaroDoc& doc = *m_doc;
    const std::string offeredBytes = doc.m_pCurrent ? FullPath(*doc.m_pCurrent) : std::string();
    const QString offered = FromCodePage(offeredBytes);
    const auto takeFields = [&](CTreeNode& node, const QString& name, const QString& position) {
        node.m_strPath = FieldBytes(position, offered, offeredBytes);
        node.m_strName = ToCodePage(name);
    };
    CNewNode dialog(m_prompts, offered, window());
    // The first node of a notebook goes anywhere, and a position no node of the tree has
    // is told once the dialog is closed; a node the index would read back elsewhere is
    // refused while the user can still change its name.
    dialog.setPlaceCheck([&](const QString& name, const QString& position) {
        CTreeNode probe; // the node as it would be made, outside the list
        takeFields(probe, name, position);
        const CTreeNode* parent =
            !doc.m_pCurrent && !doc.m_pHead ? nullptr : ParentOfNewNode(doc, probe);
        return parent ? NewNodeRefusals().textOf(SurveyNewChild(doc, *parent, probe.m_strName))
                      : std::nullopt;
    });
    if (m_prompts.exec(dialog) != QDialog::Accepted)
        return;

    // From here the tree counts as changed, also when the node is not added after all.
    doc.m_bTreeModified = true;
    CTreeNode* node = doc.NewNode();
    takeFields(*node, dialog.nodeName(), dialog.nodePath());
    const QString content = dialog.nodeFile();
    if (!content.isEmpty()) {
        std::optional<QString> source;
        if (content != CNewNode::kNewNoteFile)
            source = content;
        const std::optional<std::string> file = MakeNoteFile(doc, m_prompts, this, source, content);
        if (!file)
            return;
        node->m_strFile = *file;
    }

    TreeChange change(doc, m_nodeTree);
    change.Add(node);
    if (!doc.m_pCurrent && !doc.m_pHead) {
        // The first node starts the tree wherever its position says; it is shown, not
        // selected.
        doc.m_pHead = doc.m_pCurrent = node;
        FillTree();
        m_history.Commit(std::move(change));
        // Text typed while there was no node can be kept by this one.
        if (OfferToSaveEditedNote())
            doc.ShowCurrentNote();
        return;
    }

    CTreeNode* parent = ParentOfNewNode(doc, *node);
    if (!parent) {
        showPlainMessage(m_prompts, NoParentText(), this);
        return;
    }
    node->m_hParent = parent->m_hItem;

    LinkAfter(NewChildAnchor(parent), node);
    node->m_hItem = m_tree->InsertItem(node->m_strName, node->m_hParent);
    if (node->m_hItem) {
        // The item remembers its node, as those of a built tree do. The selection road
        // then offers to save the note the editor holds into the node still current,
        // makes the new node current and shows its note.
        m_tree->SetItemData(node->m_hItem, reinterpret_cast<std::uintptr_t>(node));
        m_tree->Select(node->m_hItem);
    }
    m_history.Commit(std::move(change));
}

void CLeftView::OnNodeSet()
{
    if (!m_doc)
        return;
    CPlumaroDoc& doc = *m_doc;
    CTreeNode* node = doc.m_pCurrent;
    if (!node) {
        m_prompts.message(PromptMessage{NothingToChangeText(), NothingToChangeCaption(),
                                        PromptButtons::Ok, PromptIcon::None, this});
        return;
    }

    const QString shownName = FromCodePage(node->m_strName);
    const std::string oldName(node->m_strName);
    CNodeSet dialog(m_prompts, FromCodePage(node->m_strPath), shownName, window());
    dialog.setNameCheck([&](const QString& name) {
        return RenameRefusals().textOf(
            SurveyRename(doc, m_nodeTree, node, FieldBytes(name, shownName, oldName)));
    });
    if (m_prompts.exec(dialog) == QDialog::Accepted) {
        // The editor is filled anew after an agreed action on the note: the edited text is
        // offered first, and a failed save of it ends the command before anything changed.
        const bool reloads =
            dialog.action() != CNodeSet::ActionRenameOnly &&
            (node->m_strFile.empty() ||
             m_prompts.message(PromptMessage{ReplaceText(), ReplaceCaption(), PromptButtons::YesNo,
                                             PromptIcon::None, this}) == PromptAnswer::Yes);
        if (reloads && !OfferToSaveEditedNote())
            return;

        // The rename and the new note file are one change to undo, whatever ends it.
        TreeChange change(doc, m_nodeTree);
        change.AddShownSubtree(node);
        const std::string oldFullPath = FullPath(*node);
        RenameNode(node, FieldBytes(dialog.nodeName(), shownName, oldName));
        change.NotePathPrefix(oldFullPath, FullPath(*node));
        if (node->m_hItem)
            m_tree->SetItemText(node->m_hItem, node->m_strName);
        const bool renamed = node->m_strName != oldName;

        bool failed = false;
        if (reloads) {
            failed = !ReplaceNote(doc, m_prompts, this, *node, dialog);
            if (!failed)
                doc.ShowCurrentNote();
        }
        m_history.Commit(std::move(change));
        // Marked before the links are looked for: the window takes events while that
        // runs, and a tree without unsaved changes would be loaded again in place when
        // another program writes the index, the rename with it. Nor may the rename be
        // lost unasked when leaving after a failure.
        if (renamed) {
            doc.m_bTreeModified = true;
            FollowLinks(oldFullPath, FullPath(*node), false);
        }
        if (failed)
            return;
    }
    doc.m_bTreeModified = true;
}
