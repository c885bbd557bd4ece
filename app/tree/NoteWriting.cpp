/*
 * Runs note work on a worker thread while the caller waits in a local event loop, then reports
 * files that failed and refreshes the shown note. UndoAlong packs these steps into a function that
 * can be run again for each undo and redo.
 */
#include "tree/NoteWriting.h"

#include "CodePage.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "WaitPointer.h"

#include <QEventLoop>
#include <QStringList>
#include <exception>
#include <thread>

void NoteWriting::RunBeside(const QString& what, const std::shared_ptr<WorkProgress>& progress,
                            const std::function<void()>& work)
{
    // Every note may be read or written: on a thread of its own, while the window is
    // drawn and takes no input, as what comes next waits for it.
    QEventLoop wait;
    // An exception leaving the thread's function would end the program, so it is carried over and
    // thrown again in the caller.
    std::exception_ptr failure;
    const WaitPointer waiting;
    if (m_progressPane)
        m_progressPane->begin(what, progress, {}, ProgressPane::Pointer::Caller);
    {
        std::jthread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            // Queued, so that quit runs on the waiting thread. If the work ends before exec
            // starts, the call stays in the queue and still ends the loop.
            QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // The worker is joined at the end of this block, so failure and whatever work filled in
        // can be read after it.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (m_progressPane)
        m_progressPane->end();
    if (failure)
        std::rethrow_exception(failure);
}

void NoteWriting::TellFiles(const QString& text, const QString& caption,
                            const std::vector<std::string>& files, QWidget* owner)
{
    if (files.empty())
        return;
    QStringList names;
    for (const std::string& file : files)
        names << FromCodePage(file);
    m_prompts.message(PromptMessage{text.arg(names.join(u'\n')), caption, PromptButtons::Ok,
                                    PromptIcon::Warning, owner});
}

void NoteWriting::ShowAgainIfWritten(const std::vector<std::string>& written)
{
    const CTreeNode* current = m_doc ? m_doc->m_pCurrent : nullptr;
    // Showing the note again would replace text the user has not saved.
    if (!current || m_doc->m_bNoteModified || current->m_strFile.empty())
        return;
    for (const std::string& file : written) {
        if (file == current->m_strFile.view()) {
            m_doc->ShowCurrentNote();
            return;
        }
    }
}

std::function<void(bool undo)>
NoteWriting::UndoAlong(std::shared_ptr<const std::vector<NoteRewrite>> notes, UndoTexts texts,
                       QWidget* owner)
{
    // The function holds this object by plain pointer, so it must not be run after the object is
    // gone. The owner may be closed before an undo comes, hence the QPointer.
    return [this, notes = std::move(notes), texts = std::move(texts),
            owner = QPointer<QWidget>(owner)](bool undo) {
        if (!m_doc)
            return;
        const CTreeNode* current = m_doc->m_pCurrent;
        // Worked out at each run, since another note may be in editing by then; empty when none
        // is. WriteSide is given the name because the edited note's links belong to the editor.
        const std::string edited =
            m_doc->m_bNoteModified && current ? current->m_strFile.str() : std::string();
        const NoteStorage& storage = m_doc->Storage();
        NotesWritten outcome;
        auto progress = std::make_shared<WorkProgress>();
        RunBeside(texts.work, progress,
                  [&] { outcome = WriteSide(storage, *notes, undo, edited, progress.get()); });
        // Uses the files written in this run, so a shown note that was left alone is not loaded
        // again.
        ShowAgainIfWritten(outcome.written);
        TellFiles(texts.notPutBack, texts.caption, outcome.notWritten, owner);
    };
}
