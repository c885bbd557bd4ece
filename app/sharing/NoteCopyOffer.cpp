/*
 * Offers the shown note's conflict copy for comparing, taking over, merging or trashing, through a
 * bar at the top of the editor. A change of the shown note or of the copies in its folder leads to
 * Update, which sets m_copy and shows or hides the bar; each button's handler starts from m_copy.
 * Comparing, using and merging read the copy through ReadCopy and work with the editor's text,
 * while OnTrash moves the copy's file.
 */
#include "NoteCopyOffer.h"

#include "CodePage.h"
#include "CopyTrash.h"
#include "FileErrorText.h"
#include "NoteCompareDialog.h"
#include "NoteCopyBar.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "files/FileIo.h"
#include "text/CopyTextMerge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTextCursor>

namespace {

QString Caption()
{
    return QCoreApplication::translate("NoteCopyOffer", "冲突副本");
}
// The lines around what only the copy has, in a merged text.
QString CopyBegins()
{
    return QCoreApplication::translate("NoteCopyOffer", "======== 冲突副本 ========");
}

QString CopyEnds()
{
    return QCoreApplication::translate("NoteCopyOffer", "======== 冲突副本结束 ========");
}

} // namespace

NoteCopyOffer::NoteCopyOffer(CPlumaroDoc& document, CPlumaroView& editor, Prompts& prompts,
                             QObject* parent)
    : QObject(parent), m_document(document), m_editor(editor), m_prompts(prompts),
      m_bar(new NoteCopyBar(&editor))
{
    m_bar->hide();
    // The bar is a child of the editor outside any layout, so it has to be placed again on each
    // resize.
    editor.installEventFilter(this);
    connect(&document, &CPlumaroDoc::shownNoteFileChanged, this, [this] {
        // The new folder is set first, because Update asks the watcher for the copies in it.
        m_watcher.watch(m_document.ShownNoteFile().parent_path());
        Update();
    });
    connect(&m_watcher, &ConflictCopyWatcher::copiesChanged, this, &NoteCopyOffer::Update);
    connect(m_bar, &NoteCopyBar::compareClicked, this, &NoteCopyOffer::OnCompare);
    connect(m_bar, &NoteCopyBar::useCopyClicked, this, &NoteCopyOffer::OnUseCopy);
    connect(m_bar, &NoteCopyBar::mergeClicked, this, &NoteCopyOffer::OnMerge);
    connect(m_bar, &NoteCopyBar::trashClicked, this, &NoteCopyOffer::OnTrash);
}

void NoteCopyOffer::Update()
{
    const std::filesystem::path& note = m_document.ShownNoteFile();
    const std::vector<std::filesystem::path> copies =
        note.empty() ? std::vector<std::filesystem::path>()
                     : m_watcher.copiesOf(note.filename().string());
    // Only the first copy is offered; when it is gone, the next Update takes the one that follows.
    m_copy = copies.empty() ? std::nullopt : std::optional(copies.front());
    m_bar->setVisible(m_copy.has_value());
    PlaceBar();
}

void NoteCopyOffer::PlaceBar()
{
    // Without a copy the height is 0, which gives the editor its top margin back.
    const int height = m_copy ? m_bar->sizeHint().height() : 0;
    m_editor.SetTopMargin(height);
    const QRect inside = m_editor.contentsRect();
    m_bar->setGeometry(inside.left(), inside.top(), inside.width(), height);
}

bool NoteCopyOffer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_editor && event->type() == QEvent::Resize && m_copy)
        PlaceBar();
    // The event is passed on, so the editor still handles its own resize.
    return QObject::eventFilter(watched, event);
}

std::optional<std::string> NoteCopyOffer::ReadCopy()
{
    try {
        // Turned into text and back so that the line ends come out as CR LF, the form in which the
        // editor's text is read for comparing and merging.
        return NoteBytesFromText(NoteTextFromBytes(ReadWholeFile(*m_copy)), "\r\n");
    } catch (const FileError& error) {
        Tell(FileErrorMessage(error.cause(), ShownCopyName(*m_copy)));
        // The user has been told by now, so callers just stop on an empty result.
        return std::nullopt;
    }
}

void NoteCopyOffer::OnCompare()
{
    if (!m_copy)
        return;
    if (const std::optional<std::string> copy = ReadCopy()) {
        // The left side is the text in the editor now, edits not yet saved included.
        NoteCompareDialog dialog(m_editor.ReadAll("\r\n"), *copy, m_editor.window());
        m_prompts.exec(dialog);
    }
}

void NoteCopyOffer::OnUseCopy()
{
    if (!m_copy)
        return;
    if (const std::optional<std::string> copy = ReadCopy())
        m_editor.ReplaceAllAsEdit(NoteTextFromBytes(*copy));
}

void NoteCopyOffer::OnMerge()
{
    if (!m_copy)
        return;
    // The merge works on bytes, so the two marker lines are turned into the code page first and
    // the result back into text for the editor.
    if (const std::optional<std::string> copy = ReadCopy())
        m_editor.ReplaceAllAsEdit(NoteTextFromBytes(MergeCopyText(
            m_editor.ReadAll("\r\n"), *copy, ToCodePage(CopyBegins()), ToCodePage(CopyEnds()))));
}

void NoteCopyOffer::OnTrash()
{
    if (!m_copy)
        return;
    if (const std::optional<QString> failed = MoveCopyToTrash(*m_copy))
        Tell(*failed);
    // Done after a failed move too. m_copy is not cleared here: it changes in Update, once the
    // watcher reports the folder's copies.
    m_watcher.recheck();
}

void NoteCopyOffer::Tell(const QString& text)
{
    m_prompts.message(
        PromptMessage{text, Caption(), PromptButtons::Ok, PromptIcon::Warning, m_editor.window()});
}
