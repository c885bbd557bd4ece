#include "tree/LinkFollower.h"

#include "CodePage.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "WaitPointer.h"
#include "files/FileError.h"
#include "links/LinkRewrite.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>
#include <memory>
#include <thread>

namespace {

QString Question()
{
    return QCoreApplication::translate(
        "LinkFollower", "有 %1 个节点文件中的 %2 处链接指向此节点，是否更新这些链接？");
}

QString Caption()
{
    return QCoreApplication::translate("LinkFollower", "更新链接");
}

QString Unwritten()
{
    return QCoreApplication::translate("LinkFollower",
                                       "以下节点文件无法写入，其中的链接没有更新：\n%1");
}

QString NotPutBack()
{
    return QCoreApplication::translate(
        "LinkFollower", "以下节点文件无法写入，或在更新链接后又被改变，其中的链接没有还原：\n%1");
}

QString LookingWork()
{
    return QCoreApplication::translate("LinkFollower", "查找链接");
}

QString RewritingWork()
{
    return QCoreApplication::translate("LinkFollower", "更新链接");
}

} // namespace

std::function<void(bool undo)> LinkFollower::Follow(const std::string& oldPath,
                                                    const std::string& newPath, QWidget* owner)
{
    if (!m_doc || oldPath == newPath)
        return {};
    CPlumaroDoc& doc = *m_doc;
    const CTreeNode* current = doc.m_pCurrent;
    // A note being edited is not read: the editor holds its text.
    const bool editing = doc.m_bNoteModified && current && !current->m_strFile.empty();
    if (!m_engine)
        m_engine = std::make_unique<FindEngine>([](std::string_view path) { return OsPath(path); });
    const FindSnapshot snapshot(doc);
    const std::string_view edited = editing ? current->m_strFile.view() : "";
    LinkingNotes found;
    auto looked = std::make_shared<WorkProgress>();
    RunBeside(LookingWork(), looked, [&] {
        // The notes that mention the path are found fast; they alone are read again
        // and looked at link by link.
        const std::vector<std::string> files =
            NotesMentioning(*m_engine, snapshot, oldPath, edited, looked);
        found = FindLinkingNotes(files, doc.Storage(), oldPath);
    });
    std::vector<Rewritten> notes;
    for (LinkingNote& note : found.notes)
        notes.push_back({std::move(note.file), std::move(note.bytes), {}});
    const std::size_t editedLinks = editing && m_edited ? m_edited->Count(oldPath) : 0;
    const std::size_t noteCount = notes.size() + (editedLinks > 0 ? 1 : 0);
    if (noteCount == 0)
        return {};
    const PromptAnswer answer = m_prompts.message(
        PromptMessage{Question().arg(noteCount).arg(found.links + editedLinks), Caption(),
                      PromptButtons::YesNo, PromptIcon::Question, owner});
    if (answer != PromptAnswer::Yes)
        return {};
    if (editedLinks > 0)
        m_edited->Rewrite(oldPath, newPath);

    auto written = std::make_shared<std::vector<Rewritten>>();
    std::vector<std::string> unwritten;
    std::vector<std::string> files;
    auto rewritten = std::make_shared<WorkProgress>();
    rewritten->SetTotal(notes.size());
    RunBeside(RewritingWork(), rewritten, [&] {
        for (Rewritten& note : notes) {
            rewritten->Advance();
            note.after = RewriteLinks(note.before, oldPath, newPath).bytes;
            try {
                doc.Storage().Write(note.file, note.after);
                files.push_back(note.file);
                written->push_back(std::move(note));
            } catch (const FileError&) {
                unwritten.push_back(note.file);
            }
        }
    });
    ShowAgainIfWritten(files);
    TellFiles(Unwritten(), unwritten, owner);
    if (written->empty())
        return {};
    return [this, written, owner = QPointer<QWidget>(owner)](bool undo) {
        WriteBack(*written, undo, owner);
    };
}

void LinkFollower::RunBeside(const QString& what, const std::shared_ptr<WorkProgress>& progress,
                             const std::function<void()>& work)
{
    // Every note may be read or written: on a thread of its own, while the window is
    // drawn and takes no input, as what comes next waits for it.
    QEventLoop wait;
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
            QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
        });
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (m_progressPane)
        m_progressPane->end();
    if (failure)
        std::rethrow_exception(failure);
}

void LinkFollower::WriteBack(const std::vector<Rewritten>& notes, bool undo, QWidget* owner)
{
    if (!m_doc)
        return;
    std::vector<std::string> files;
    std::vector<std::string> notPutBack;
    const NoteStorage& storage = m_doc->Storage();
    const CTreeNode* current = m_doc->m_pCurrent;
    const std::string edited =
        m_doc->m_bNoteModified && current ? current->m_strFile.str() : std::string();
    auto putBack = std::make_shared<WorkProgress>();
    putBack->SetTotal(notes.size());
    RunBeside(RewritingWork(), putBack, [&] {
        for (const Rewritten& note : notes) {
            putBack->Advance();
            const std::string& from = undo ? note.after : note.before;
            const std::string& to = undo ? note.before : note.after;
            try {
                // A note changed since, or being edited, is the user's now: it is left
                // as it is.
                if (note.file != edited && storage.Read(note.file) == from) {
                    storage.Write(note.file, to);
                    files.push_back(note.file);
                    continue;
                }
            } catch (const FileError&) {
            }
            notPutBack.push_back(note.file);
        }
    });
    ShowAgainIfWritten(files);
    TellFiles(NotPutBack(), notPutBack, owner);
}

void LinkFollower::TellFiles(const QString& text, const std::vector<std::string>& files,
                             QWidget* owner)
{
    if (files.empty())
        return;
    QStringList names;
    for (const std::string& file : files)
        names << FromCodePage(file);
    m_prompts.message(PromptMessage{text.arg(names.join(u'\n')), Caption(), PromptButtons::Ok,
                                    PromptIcon::Warning, owner});
}

void LinkFollower::ShowAgainIfWritten(const std::vector<std::string>& written)
{
    const CTreeNode* current = m_doc ? m_doc->m_pCurrent : nullptr;
    if (!current || m_doc->m_bNoteModified || current->m_strFile.empty())
        return;
    for (const std::string& file : written) {
        if (file == current->m_strFile.view()) {
            m_doc->ShowCurrentNote();
            return;
        }
    }
}
