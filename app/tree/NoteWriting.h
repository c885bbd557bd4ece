// What writing many notes from the window takes, for the changes that rewrite notes
// along with them (links that follow the tree, a replace across the notebook): the work
// on a thread of its own while the window waits and shows how far it has come, the notes
// that could not be written named in a box, the note shown read again when its file was
// written, and the notes' bytes of one side written back on undo and redo.
#pragma once

#include "ProgressPane.h"
#include "notes/NoteRewrites.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPlumaroDoc;
class Prompts;
class QWidget;

class NoteWriting {
public:
    NoteWriting(CPlumaroDoc& doc, Prompts& prompts) : m_doc(&doc), m_prompts(prompts) {}
    void setProgressPane(ProgressPane* pane) { m_progressPane = pane; }
    CPlumaroDoc* doc() const { return m_doc; }

    // Runs work on another thread, told to the progress pane as what; returns when it is
    // done, with what it threw. Not stopped: a stop would leave some notes rewritten and
    // not others.
    void RunBeside(const QString& what, const std::shared_ptr<WorkProgress>& progress,
                   const std::function<void()>& work);
    // A warning box under caption naming the files in text's place for them (%1), when
    // there are any.
    void TellFiles(const QString& text, const QString& caption,
                   const std::vector<std::string>& files, QWidget* owner);
    // The note shown, unedited, is shown again when its file was written.
    void ShowAgainIfWritten(const std::vector<std::string>& written);

    // What undo (true) and redo (false) of the change run for its notes: each note's
    // bytes of one side written where it still holds the other's (WriteSide), the note
    // being edited left alone; those not written are named by notPutBack.
    struct UndoTexts {
        QString work;       // for the progress pane
        QString notPutBack; // with %1 for the files
        QString caption;
    };
    std::function<void(bool undo)> UndoAlong(std::shared_ptr<const std::vector<NoteRewrite>> notes,
                                             UndoTexts texts, QWidget* owner);

private:
    QPointer<CPlumaroDoc> m_doc;
    Prompts& m_prompts;
    QPointer<ProgressPane> m_progressPane;
};
