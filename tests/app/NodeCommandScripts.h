// Scripted answers for the new-node and change-node dialogs, and checks of the boxes
// their commands show, for tests that drive the commands on a tree pane.
#pragma once

#include "ScriptedPrompts.h"
#include "TreePaneFixture.h"
#include "app/DialogTestHelpers.h"
#include "dialogs/NewNode.h"
#include "dialogs/NodeSet.h"
#include "index/IndexFile.h"

#include <QLineEdit>
#include <QTest>
#include <optional>

// What a dialog showed when it opened, and the window it belongs to.
struct DialogSeen {
    QString path;
    QString name;
    QWidget* parent = nullptr;
};

struct NewNodeInput {
    QString name;
    std::optional<QString> path; // none: the offered position is kept
    int radio = 0;               // the content radio button to choose; 0: none
    QString file;                // the text of the file field
};

// The next dialog is the new-node dialog: filled with input, then OK.
inline void AnswerNewNode(ScriptedPrompts& prompts, const NewNodeInput& input,
                          DialogSeen* seen = nullptr)
{
    prompts.answerDialog([input, seen](QDialog& dialog) {
        auto& newNode = dynamic_cast<CNewNode&>(dialog);
        if (seen)
            *seen = {newNode.nodePath(), newNode.nodeName(), newNode.parentWidget()};
        newNode.setNodeName(input.name);
        if (input.path)
            newNode.setNodePath(*input.path);
        newNode.setNodeFile(input.file);
        newNode.checkRadioButton(input.radio);
        newNode.OnOK();
        return newNode.result();
    });
}

struct NodeSetInput {
    QString name;
    int radio = 0; // the action radio button to choose; 0: none
    QString importFile;
};

// The next dialog is the change-node dialog: filled with input, then OK.
inline void AnswerNodeSet(ScriptedPrompts& prompts, const NodeSetInput& input,
                          DialogSeen* seen = nullptr)
{
    prompts.answerDialog([input, seen](QDialog& dialog) {
        auto& nodeSet = dynamic_cast<CNodeSet&>(dialog);
        if (seen)
            *seen = {nodeSet.nodePath(), nodeSet.nodeName(), nodeSet.parentWidget()};
        nodeSet.setNodeName(input.name);
        nodeSet.setImportFile(input.importFile);
        nodeSet.checkRadioButton(input.radio);
        nodeSet.OnOK();
        return nodeSet.result();
    });
}

// What a node dialog showed when its OK was refused.
struct RefusedOk {
    const QDialog* dialog = nullptr;
    bool stayedOpen = false;
    QString nameShown;
};

// The next dialog, a new-node or change-node dialog, gets name, the radio button and OK,
// which it refuses; then mended (empty: Cancel instead) and OK again.
template <class NodeDialog>
void AnswerRefusedName(ScriptedPrompts& prompts, const QString& name, int radio,
                       const QString& mended, RefusedOk& seen)
{
    prompts.answerDialog([name, radio, mended, &seen](QDialog& dialog) {
        auto& nodeDialog = dynamic_cast<NodeDialog&>(dialog);
        seen.dialog = &nodeDialog;
        nodeDialog.setNodeName(name);
        nodeDialog.checkRadioButton(radio);
        nodeDialog.OnOK();
        seen.stayedOpen = nodeDialog.result() != QDialog::Accepted;
        seen.nameShown =
            static_cast<QLineEdit*>(nodeDialog.control(NodeDialog::IdNodeName))->text();
        if (mended.isEmpty()) {
            nodeDialog.reject();
        } else {
            nodeDialog.setNodeName(mended);
            nodeDialog.OnOK();
        }
        return nodeDialog.result();
    });
}

// The next dialog, whichever it is, is cancelled.
inline void CancelDialog(ScriptedPrompts& prompts, DialogSeen* seen = nullptr)
{
    prompts.answerDialog([seen](QDialog& dialog) {
        if (auto* newNode = dynamic_cast<CNewNode*>(&dialog); newNode && seen)
            *seen = {newNode->nodePath(), newNode->nodeName(), dialog.parentWidget()};
        if (auto* nodeSet = dynamic_cast<CNodeSet*>(&dialog); nodeSet && seen)
            *seen = {nodeSet->nodePath(), nodeSet->nodeName(), dialog.parentWidget()};
        dialog.reject();
        return dialog.result();
    });
}

// A box of the plain kind: the program's name as caption, OK, no icon, the pane as owner.
inline void ExpectPlainBox(const PromptMessage& box, const QString& text, const QWidget* pane)
{
    expectOkBox(box, text, QStringLiteral("Plumaro"), pane);
}

// The selection road's question about an edited note, owned by the pane.
inline void ExpectSaveQuestion(const PromptMessage& box, const QWidget* pane)
{
    QCOMPARE(box.text, QStringLiteral("节点文件已经改变，是否保存？"));
    QCOMPARE(box.caption, QStringLiteral("保存文件"));
    QCOMPARE(box.buttons, PromptButtons::YesNo);
    QCOMPARE(box.icon, PromptIcon::None);
    QCOMPARE(box.owner, pane);
}

// The box shown when a note or an imported file is cut to its first part.
inline void ExpectTooLargeBox(const PromptMessage& box, const QWidget* owner)
{
    QCOMPARE(box.text, QStringLiteral("文件太大，只截取前面部分！"));
    QCOMPARE(box.caption, QStringLiteral("文件错误"));
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(box.icon, PromptIcon::None);
    QCOMPARE(box.owner, owner);
}

// Stores the index and reads it back into the same document and panes, as saving and
// opening the file again does.
inline void StoreAndReopen(TreePaneFixture& f)
{
    const std::string stored = StoreIndex(f.doc());
    LoadIndex(f.doc(), stored);
    f.pane().OnInitialUpdate();
    f.editor().OnInitialUpdate();
    f.pane().expandAll();
}

// A file of the user's, outside the notebook, holding bytes; returns its path.
inline QString UserFile(const TreePaneFixture& f, const QString& name, const std::string& bytes)
{
    const QString path = f.folder().path() + u'/' + name;
    NotebookFolder::write(path, bytes);
    return path;
}

// Whether the pane's route would enable the command: its update handler says, else a
// command it handles is enabled.
inline bool Enabled(CLeftView& pane, int id)
{
    CommandState state;
    return pane.updateCommand(id, state) ? state.enabled : pane.handlesCommand(id);
}

// The first names FindFreeFileName hands out in a note folder without such names.
inline const std::string kFirstFreeNote = "NoteDAT/AAAAAAAA.dat";
inline const std::string kSecondFreeNote = "NoteDAT/AAAAAAAB.dat";
