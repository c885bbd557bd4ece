// The editor's node links: it shows them (and the note's Markdown when 查看 › Markdown
// is on), goes to the node a link names on Ctrl+click or Ctrl+Enter through the tree
// pane's selection road, and copies the current node's link (节点 › 复制链接). The full
// paths of the tree's nodes are gathered once each time the tree has changed.
#pragma once

#include "CommandTarget.h"
#include "links/NodePathTable.h"
#include "tree/LinkFollower.h"

#include <QObject>
#include <memory>
#include <string>

class CLeftView;
class CPlumaroDoc;
class CPlumaroView;
class LinkCompleter;
class NoteHighlighter;

class EditorLinks : public QObject, public CommandMap, public EditedNoteLinks {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditorLinks)

public:
    // Handles ID_VIEW_MARKDOWN and ID_NODE_COPY_LINK.
    EditorLinks(CPlumaroDoc& doc, CLeftView& tree, CPlumaroView& editor, QObject* parent = nullptr);
    ~EditorLinks() override;

    NoteHighlighter& highlighter() { return *m_highlighter; }
    LinkCompleter& completer() { return *m_completer; }
    // The tree's nodes as they are now.
    const NodePathTable& paths();

    // Goes to the node of this full path (code-page bytes), or says there is none.
    void GoToLink(const std::string& fullPath);
    // The link under the editor's caret, gone to; false when the caret is in none.
    bool GoToLinkAtCaret();

    std::size_t Count(const FullPathMap& map) override;
    void Rewrite(const FullPathMap& map) override;

signals:
    // For the status bar.
    void message(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TreeChanged();
    void CopyCurrentLink();

    CPlumaroDoc& m_doc;
    CLeftView& m_tree;
    CPlumaroView& m_editor;
    std::unique_ptr<NodePathTable> m_paths; // null: to be gathered again
    std::unique_ptr<NoteHighlighter> m_highlighter;
    std::unique_ptr<LinkCompleter> m_completer;
};
