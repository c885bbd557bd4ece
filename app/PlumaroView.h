// The editor pane: a plain-text editor that shows the current node's note, wraps lines
// at its width, and marks the note as changed at every change of its text.
#pragma once

#include "notes/NoteEditor.h"

#include <QPlainTextEdit>
#include <QPointer>

class CPlumaroDoc;
class PictureInserter;

class CPlumaroView : public QPlainTextEdit, public NoteEditor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPlumaroView)

public:
    // Typing and pasting never take the text beyond this many characters.
    static constexpr int kTextLimit = 0xFFFFF;

    // Becomes the document's editor.
    explicit CPlumaroView(CPlumaroDoc& doc, QWidget* parent = nullptr);
    ~CPlumaroView() override;

    CPlumaroDoc* GetDocument() const { return m_doc; }
    // Fills the pane with the current node's note, once the tree has chosen it.
    void OnInitialUpdate();

    std::string ReadAll(std::string_view lineBreak) const override;
    std::function<std::string()> ReadAllLater(std::string_view lineBreak) const override;
    void Empty() override;
    void ShowPlaceholder(std::string_view text) override;
    void InsertAtCaret(std::string_view bytes) override;
    void ApplyNoteFont() override;
    // Replaces the whole text as one edit: it marks the note changed, and undo takes it
    // back.
    void ReplaceAllAsEdit(const QString& text);
    // Room above the text for a bar about the note.
    void SetTopMargin(int height) { setViewportMargins(0, height, 0, 0); }

    // Pictures pasted or dropped here go into the note through inserter; without one,
    // dropped files go to the window.
    void setPictureInserter(PictureInserter* inserter) { m_pictures = inserter; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // Files dragged here are left to the window, which opens them as indexes; text
    // dragged here goes into the note.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnChange();
    // Whether text of this many characters may replace the selection.
    bool Fits(qsizetype added) const;

    // Whether the drag brings pictures this pane takes.
    bool TakesPictures(const QMimeData* data) const;

    QPointer<CPlumaroDoc> m_doc;
    PictureInserter* m_pictures = nullptr;
};
