// Replacing what the find bar found: 替换 takes the matches of one result, 全部替换 those
// of every result after a question saying how many there are in how many notes and
// names. Matching is the find bar's own, on what the nodes hold now. The notes are
// written all at once on a thread of their own (each atomically, kept in the history of
// versions), the note being edited is changed in the editor as an edit, the names as one
// change of the tree; one 撤消 of the tree takes all of it back and 重做 does it again.
#pragma once

#include "ProgressPane.h"
#include "index/TreeNode.h"
#include "tree/NoteWriting.h"

#include <QObject>
#include <string>
#include <vector>

class CLeftView;
class CPlumaroDoc;
class CPlumaroView;
class FindBar;
class FindPattern;
class NotebookFinder;
class Prompts;

class NotebookReplacer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotebookReplacer)

public:
    NotebookReplacer(CPlumaroDoc& doc, CLeftView& tree, CPlumaroView& editor, FindBar& bar,
                     NotebookFinder& finder, Prompts& prompts, QObject* parent = nullptr);

    void setProgressPane(ProgressPane* pane) { m_writing.setProgressPane(pane); }

    // The matches of the result row (-1: the first that can be gone to), at once.
    void ReplaceRow(int row);
    // The matches of every result, once the user agrees.
    void ReplaceAll();

signals:
    // For the status bar.
    void message(const QString& text);

private:
    struct NamePlan {
        CTreeNode* node;
        std::string name;
        std::size_t matches;
    };
    // What a replace found to change, before anything is.
    struct Plan {
        std::vector<NoteRewrite> notes;
        std::size_t noteMatches = 0;
        std::vector<std::string> unreadable;
        // The note in the editor, with its unsaved changes.
        std::size_t editedMatches = 0;
        std::vector<NamePlan> names;
        std::size_t nameMatches = 0;
        std::size_t Matches() const { return noteMatches + editedMatches + nameMatches; }
        std::size_t Notes() const { return notes.size() + (editedMatches > 0 ? 1 : 0); }
    };

    void Replace(const std::vector<int>& rows, bool ask);
    void PlanFor(const std::vector<int>& rows, const std::string& replacement, Plan& plan);
    bool Agreed(const Plan& plan);
    // Every match in the editor's text, as an edit of its own that the editor's undo takes.
    void ReplaceInEditor(const FindPattern& pattern, const QString& replacement);
    std::size_t MatchesInEditor(const FindPattern& pattern) const;
    void UpdateButtons();

    CPlumaroDoc& m_doc;
    CLeftView& m_tree;
    CPlumaroView& m_editor;
    FindBar& m_bar;
    NotebookFinder& m_finder;
    Prompts& m_prompts;
    NoteWriting m_writing;
};
