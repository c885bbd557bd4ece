/*
 * Finds the links that a change of full paths has left behind, asks once about all of them and
 * rewrites them. Follow runs the search and the rewrite on a worker through NoteWriting, with the
 * question between them, and hands back a function that undoes or redoes the files it wrote. The
 * note being edited goes its own way, through EditedNoteLinks.
 */
#include "tree/LinkFollower.h"

#include "CodePage.h"
#include "PlumaroDoc.h"
#include "Prompts.h"

#include <QCoreApplication>
#include <memory>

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

std::function<void(bool undo)> LinkFollower::Follow(const FullPathMap& map, QWidget* owner)
{
    if (!m_doc || map.Empty())
        return {};
    CPlumaroDoc& doc = *m_doc;
    const CTreeNode* current = doc.m_pCurrent;
    // A note being edited is not read: the editor holds its text.
    const bool editing = doc.m_bNoteModified && current && !current->m_strFile.empty();
    // Made once and kept for later changes, until Forget drops it.
    if (!m_engine)
        m_engine = std::make_unique<FindEngine>([](std::string_view path) { return OsPath(path); });
    // Taken before the worker starts, so the search works from it and not from the live list of
    // nodes.
    const FindSnapshot snapshot(doc);
    const std::string_view edited = editing ? current->m_strFile.view() : "";
    LinkingNotes found;
    auto looked = std::make_shared<WorkProgress>();
    m_writing.RunBeside(LookingWork(), looked, [&] {
        // The notes that mention the path are found fast; they alone are read again
        // and looked at link by link.
        const std::vector<std::string> files =
            NotesMentioning(*m_engine, snapshot, map, edited, looked);
        found = FindLinkingNotes(files, doc.Storage(), map);
    });
    std::vector<NoteRewrite> notes;
    // Takes the file name and bytes out of found, whose link count is still needed for the
    // question. The new bytes stay empty until the user has agreed.
    for (LinkingNote& note : found.notes)
        notes.push_back({std::move(note.file), std::move(note.bytes), {}});
    const std::size_t editedLinks = editing && m_edited ? m_edited->Count(map) : 0;
    // The edited note counts as one more file: two files with 5 links and an edited note with 1
    // make the question say 3 and 6.
    const std::size_t noteCount = notes.size() + (editedLinks > 0 ? 1 : 0);
    if (noteCount == 0)
        return {};
    const PromptAnswer answer = m_prompts.message(
        PromptMessage{Question().arg(noteCount).arg(found.links + editedLinks), Caption(),
                      PromptButtons::YesNo, PromptIcon::Question, owner});
    if (answer != PromptAnswer::Yes)
        return {};
    if (editedLinks > 0)
        m_edited->Rewrite(map);

    auto rewritten = std::make_shared<WorkProgress>();
    rewritten->SetTotal(notes.size());
    RewritesWritten outcome;
    m_writing.RunBeside(RewritingWork(), rewritten, [&] {
        // The old bytes stay beside the new ones, so that undo and redo can each write their side.
        for (NoteRewrite& note : notes)
            note.after = RewriteLinks(note.before, map).bytes;
        outcome = WriteRewrites(doc.Storage(), std::move(notes), rewritten.get());
    });
    std::vector<std::string> files;
    for (const NoteRewrite& note : outcome.written)
        files.push_back(note.file);
    // The list of written files must be taken first, as outcome.written is moved away below.
    m_writing.ShowAgainIfWritten(files);
    m_writing.TellFiles(Unwritten(), Caption(), outcome.notWritten, owner);
    auto written = std::make_shared<const std::vector<NoteRewrite>>(std::move(outcome.written));
    // Empty when only the edited note had links or when no file could be written; there is then
    // nothing on disk to put back.
    if (written->empty())
        return {};
    return m_writing.UndoAlong(written, {RewritingWork(), NotPutBack(), Caption()}, owner);
}
