// A tree pane and an editor pane on one document, shown in a window, with a notebook
// folder whose nodes each own a note "note of <name>" (unless their file is empty).
#pragma once

#include "LeftView.h"
#include "NotebookFolder.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "ScriptedPrompts.h"
#include "index/IndexFile.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

// One node of a test notebook: its position and its name. Its note file is
// "NoteDAT/<name>.dat" unless noFile is set.
struct NodeRow {
    std::string path;
    std::string name;
    bool noFile = false;
};

using Rows = std::vector<NodeRow>;
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(PromptAnswer)

class TreePaneFixture {
public:
    explicit TreePaneFixture(const std::vector<NodeRow>& rows)
    {
        std::string index;
        for (const NodeRow& row : rows) {
            const std::string file = row.noFile ? std::string() : NoteFileOf(row.name);
            index += row.path + '\t' + row.name + '\t' + file + "\r\n";
            if (!file.empty())
                m_folder.writeNote(file, "note of " + row.name);
        }
        m_doc = std::make_unique<CPlumaroDoc>(m_prompts);
        LoadIndex(*m_doc, index);

        auto* layout = new QHBoxLayout(&m_window);
        m_pane = new CLeftView(*m_doc, m_prompts);
        m_editor = new CPlumaroView(*m_doc);
        layout->addWidget(m_pane);
        layout->addWidget(m_editor);
        m_window.setGeometry(100, 100, 600, 400);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));

        m_pane->OnInitialUpdate();
        m_editor->OnInitialUpdate();
        m_pane->expandAll();
    }

    static std::string NoteFileOf(const std::string& name) { return "NoteDAT/" + name + ".dat"; }

    CPlumaroDoc& doc() { return *m_doc; }
    CLeftView& pane() { return *m_pane; }
    CPlumaroView& editor() { return *m_editor; }
    ScriptedPrompts& prompts() { return m_prompts; }
    const NotebookFolder& folder() const { return m_folder; }
    QWidget& window() { return m_window; }

    // The first node of the list with this name; null when none has it.
    CTreeNode* node(const std::string& name) const
    {
        for (CTreeNode* node = m_doc->m_pHead; node; node = node->m_pNext)
            if (node->m_strName == name)
                return node;
        return nullptr;
    }
    std::string currentName() const
    {
        return m_doc->m_pCurrent ? m_doc->m_pCurrent->m_strName.str() : "<none>";
    }
    std::vector<std::string> listNames() const
    {
        std::vector<std::string> names;
        for (CTreeNode* node = m_doc->m_pHead; node; node = node->m_pNext)
            names.emplace_back(node->m_strName);
        return names;
    }
    // The tree as shown: each item's text indented two spaces per level, one per line.
    QString shownTree() const
    {
        QString shown;
        showChildren(nullptr, 0, shown);
        return shown;
    }
    std::string selectedName() const
    {
        const HTREEITEM selected = m_pane->GetTreeCtrl().GetSelectedItem();
        return selected ? m_pane->GetTreeCtrl().GetItemText(selected) : "<none>";
    }

    QPoint centreOf(const std::string& name) const
    {
        const QModelIndex index = m_pane->GetTreeCtrl().indexOf(node(name)->m_hItem);
        return m_pane->visualRect(index).center();
    }
    void click(const std::string& name)
    {
        QTest::mouseClick(m_pane->viewport(), Qt::LeftButton, {}, centreOf(name));
    }
    // Through the window system, so that the press is followed by its context-menu event.
    void rightClick(const std::string& name)
    {
        const QPoint inWindow = m_pane->viewport()->mapTo(&m_window, centreOf(name));
        QTest::mouseClick(m_window.windowHandle(), Qt::RightButton, {}, inWindow);
    }
    // Types text at the end of the note, as the user would.
    void edit(const QString& text)
    {
        m_editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_editor, text);
    }
    // What the editor shows: its text, or the placeholder in its place while it is empty.
    QString editorShows() const
    {
        const QString text = m_editor->toPlainText();
        return text.isEmpty() ? m_editor->placeholderText() : text;
    }
    std::string noteOnDisk(const std::string& name) const
    {
        return m_folder.readNote(NoteFileOf(name));
    }

private:
    void showChildren(HTREEITEM parent, int depth, QString& shown) const
    {
        TreeModel& tree = m_pane->GetTreeCtrl();
        for (HTREEITEM item : tree.GetChildItems(parent)) {
            shown += QString(2 * depth, u' ') + FromCodePage(tree.GetItemText(item)) + u'\n';
            showChildren(item, depth + 1, shown);
        }
    }

    NotebookFolder m_folder;
    ScriptedPrompts m_prompts;
    std::unique_ptr<CPlumaroDoc> m_doc;
    QWidget m_window;
    CLeftView* m_pane = nullptr;
    CPlumaroView* m_editor = nullptr;
};
