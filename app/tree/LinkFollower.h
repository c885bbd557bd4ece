// Links that follow the tree: when full paths changed (a rename, a move of a node or of a
// node above it, a tree version put back), the notes that link to those nodes or below
// them are found and, once the user agrees, their links rewritten to the new paths, each
// note through the usual atomic save, every other byte as it was. The rewrite is undone
// and redone with the change.
#pragma once

#include "ProgressPane.h"
#include "links/LinkRewrite.h"
#include "links/LinkingNotes.h"
#include "tree/NoteWriting.h"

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
    LinkFollower(CPlumaroDoc& doc, Prompts& prompts)
        : m_doc(&doc), m_prompts(prompts), m_writing(doc, prompts)
    {}
    // The note being edited is not written: its links are rewritten in the editor, as
    // an edit the user saves, and left alone by undo and redo.
    void setEditedNoteLinks(EditedNoteLinks* edited) { m_edited = edited; }
    // Where the search of the notes and their rewrite show how far they have come.
    void setProgressPane(ProgressPane* pane) { m_writing.setProgressPane(pane); }
    // Another notebook comes: the notes kept for finding links go.
    void Forget() { m_engine.reset(); }

    // Asks once, after the tree changed the map's full paths, for every link to any of
    // them, and rewrites them all on Yes. Gives what the change's undo and redo are to
    // run too; empty when no note was written.
    std::function<void(bool undo)> Follow(const FullPathMap& map, QWidget* owner);

private:
    QPointer<CPlumaroDoc> m_doc;
    Prompts& m_prompts;
    EditedNoteLinks* m_edited = nullptr;
    NoteWriting m_writing;
    std::unique_ptr<FindEngine> m_engine; // made at the first change, keeps the notes read
};
