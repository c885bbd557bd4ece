// Links that follow the tree: when full paths changed (a rename, a move of a node or of a
// node above it, a tree version put back), the notes that link to those nodes or below
// them are found and, once the user agrees, their links rewritten to the new paths, each
// note through the usual atomic save, every other byte as it was. The rewrite is undone
// and redone with the change.
#pragma once

#include "ProgressPane.h"
#include "links/LinkRewrite.h"
#include "links/LinkingNotes.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPlumaroDoc;
class Prompts;
class QString;
class QWidget;

// The links of the note being edited, as the editor holds it.
class EditedNoteLinks {
public:
    // How many the map changes.
    virtual std::size_t Count(const FullPathMap& map) = 0;
    // Makes those name their nodes' new paths, as one edit of the text.
    virtual void Rewrite(const FullPathMap& map) = 0;

protected:
    ~EditedNoteLinks() = default;
};

class LinkFollower {
public:
    LinkFollower(CPlumaroDoc& doc, Prompts& prompts) : m_doc(&doc), m_prompts(prompts) {}
    // The note being edited is not written: its links are rewritten in the editor, as
    // an edit the user saves, and left alone by undo and redo.
    void setEditedNoteLinks(EditedNoteLinks* edited) { m_edited = edited; }
    // Where the search of the notes and their rewrite show how far they have come.
    void setProgressPane(ProgressPane* pane) { m_progressPane = pane; }
    // Another notebook comes: the notes kept for finding links go.
    void Forget() { m_engine.reset(); }

    // Asks once, after the tree changed the map's full paths, for every link to any of
    // them, and rewrites them all on Yes. Gives what the change's undo and redo are to
    // run too; empty when no note was written.
    std::function<void(bool undo)> Follow(const FullPathMap& map, QWidget* owner);

private:
    struct Rewritten {
        std::string file;
        std::string before;
        std::string after;
    };

    // Runs work on another thread, told to the progress pane as what; returns when it is
    // done. Not stopped: a stop would leave some notes' links followed and not others.
    void RunBeside(const QString& what, const std::shared_ptr<WorkProgress>& progress,
                   const std::function<void()>& work);
    // Writes each note's bytes of one side where it still holds those of the other;
    // the notes that could not be written are named.
    void WriteBack(const std::vector<Rewritten>& notes, bool undo, QWidget* owner);
    // A box naming the files in text's place for them, when there are any.
    void TellFiles(const QString& text, const std::vector<std::string>& files, QWidget* owner);
    // The note shown, unedited, is shown again when its file was written.
    void ShowAgainIfWritten(const std::vector<std::string>& written);

    QPointer<CPlumaroDoc> m_doc;
    Prompts& m_prompts;
    EditedNoteLinks* m_edited = nullptr;
    QPointer<ProgressPane> m_progressPane;
    std::unique_ptr<FindEngine> m_engine; // made at the first change, keeps the notes read
};
