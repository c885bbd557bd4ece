#include "PlumaroView.h"

#include "CodePage.h"
#include "DroppedFiles.h"
#include "PlumaroDoc.h"
#include "markdown/PictureInserter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Tab stops every 32 dialog units: eight average characters.
constexpr int kTabStopCharacters = 8;

// Characters a key press would insert; 0 when it inserts nothing.
qsizetype InsertedByKey(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return 1;
    const QString text = event.text();
    if (text.isEmpty() || !(text.at(0).isPrint() || text.at(0) == u'\t'))
        return 0;
    return text.size();
}

// A drag of files is not the note's: ignored here, it goes on to the window. True then.
bool PassFilesOn(QDropEvent* event)
{
    if (LocalFiles(event->mimeData()).isEmpty())
        return false;
    event->ignore();
    return true;
}

} // namespace

CPlumaroView::CPlumaroView(CPlumaroDoc& doc, QWidget* parent) : QPlainTextEdit(parent), m_doc(&doc)
{
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so that the wrapping does not change when a note grows past a page.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAccessibleName(tr("节点文件"));
    setAccessibleDescription(tr("当前节点的节点文件"));
    connect(this, &QPlainTextEdit::textChanged, this, &CPlumaroView::OnChange);
    doc.SetEditor(this);
}

CPlumaroView::~CPlumaroView()
{
    if (m_doc && m_doc->Editor() == this)
        m_doc->SetEditor(nullptr);
}

void CPlumaroView::OnInitialUpdate()
{
    if (m_doc)
        m_doc->ShowCurrentNote();
}

void CPlumaroView::OnChange()
{
    // The first edit takes the placeholder's place; it does not come back when the text
    // is emptied again, as the text may be a note by then.
    setPlaceholderText(QString());
    if (m_doc)
        m_doc->m_bNoteModified = true;
}

namespace {

// The raw text keeps every character as it is, the lone surrogates that hold bytes of no
// character included; only the block breaks need turning into line breaks.
std::string NoteBytesFromRawText(QString text, std::string_view lineBreak)
{
    text.replace(QChar::ParagraphSeparator, u'\n');
    return NoteBytesFromText(text, lineBreak);
}

} // namespace

std::string CPlumaroView::ReadAll(std::string_view lineBreak) const
{
    return NoteBytesFromRawText(document()->toRawText(), lineBreak);
}

std::function<std::string()> CPlumaroView::ReadAllLater(std::string_view lineBreak) const
{
    return [text = document()->toRawText(), lineBreak = std::string(lineBreak)] {
        return NoteBytesFromRawText(text, lineBreak);
    };
}

void CPlumaroView::Empty()
{
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    document()->setUndoRedoEnabled(false);
    cursor.removeSelectedText();
    document()->setUndoRedoEnabled(true);
    setPlaceholderText(QString());
}

void CPlumaroView::ShowPlaceholder(std::string_view text)
{
    // Drawn in the empty editor, never part of its text.
    setPlaceholderText(NoteTextFromBytes(text));
}

void CPlumaroView::InsertAtCaret(std::string_view bytes)
{
    QTextCursor cursor = textCursor();
    document()->setUndoRedoEnabled(false);
    cursor.insertText(NoteTextFromBytes(bytes));
    document()->setUndoRedoEnabled(true);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CPlumaroView::ReplaceAllAsEdit(const QString& text)
{
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

void CPlumaroView::ApplyNoteFont()
{
    if (!m_doc)
        return;
    setFont(m_doc->m_font);
    setTabStopDistance(kTabStopCharacters * QFontMetricsF(font()).averageCharWidth());
}

void CPlumaroView::setCompleter(QCompleter* completer)
{
    m_completer = completer;
}

bool CPlumaroView::Fits(qsizetype added) const
{
    const QTextCursor cursor = textCursor();
    // The document counts one more character than its text: the closing block break.
    const qsizetype length = document()->characterCount() - 1;
    const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
    return length - selected + added <= kTextLimit;
}

void CPlumaroView::keyPressEvent(QKeyEvent* event)
{
    if (m_completer && m_completer->popup()->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            event->ignore();
            return;
        default:
            break;
        }
    }
    const qsizetype added = InsertedByKey(*event);
    if (added > 0 && !Fits(added)) {
        event->accept();
        QApplication::beep();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter breaks the line like Enter: the note stores CR LF either way.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CPlumaroView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !Fits(event->commitString().size())) {
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QApplication::beep();
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool CPlumaroView::TakesPictures(const QMimeData* data) const
{
    return m_pictures && m_pictures->CanInsert() && PictureInserter::HoldsPictures(data);
}

bool CPlumaroView::canInsertFromMimeData(const QMimeData* source) const
{
    return TakesPictures(source) || QPlainTextEdit::canInsertFromMimeData(source);
}

void CPlumaroView::insertFromMimeData(const QMimeData* source)
{
    if (TakesPictures(source)) {
        m_pictures->InsertFrom(source);
        return;
    }
    if (source && source->hasText()) {
        const QString text = source->text();
        // A CR LF pair becomes one block break.
        if (!Fits(text.size() - text.count(QStringLiteral("\r\n")))) {
            QApplication::beep();
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void CPlumaroView::dragEnterEvent(QDragEnterEvent* event)
{
    if (TakesPictures(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    if (!PassFilesOn(event))
        QPlainTextEdit::dragEnterEvent(event);
}

void CPlumaroView::dragMoveEvent(QDragMoveEvent* event)
{
    if (TakesPictures(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    if (!PassFilesOn(event))
        QPlainTextEdit::dragMoveEvent(event);
}

void CPlumaroView::dropEvent(QDropEvent* event)
{
    if (TakesPictures(event->mimeData())) {
        // Each picture goes where it was dropped.
        setTextCursor(cursorForPosition(event->position().toPoint()));
        event->acceptProposedAction();
        m_pictures->InsertFrom(event->mimeData());
        return;
    }
    if (!PassFilesOn(event))
        QPlainTextEdit::dropEvent(event);
}
