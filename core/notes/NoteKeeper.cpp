/*
 * Fills the editor with the current node's note and writes changed text back. Showing a note sets
 * two things that a later save relies on: the line break to write and, for a note shown in part,
 * the offset in its file where the unshown bytes begin. A node without a note file gets one on its
 * first save, and only once the text is in it.
 */
#include "notes/NoteKeeper.h"

#include "files/FileError.h"

namespace {

// A note whose lines all end in LF alone keeps that; any other, one with no line break
// or with CR in its line ends, gets CR LF.
std::string_view LineBreakOf(std::string_view shown)
{
    // "a\nb\n" gives LF, while "a\r\nb\n" gives CR LF, since a single CR is enough to rule LF out.
    const bool lf = shown.find('\n') != std::string_view::npos;
    return lf && shown.find('\r') == std::string_view::npos ? kNoteLf : kNoteCrLf;
}

} // namespace

void GiveNoteFile(DocumentState& doc, CTreeNode& node, std::string file)
{
    node.m_strFile = std::move(file);
    doc.m_bTreeModified = true;
}

NoteKeeper::NoteKeeper(DocumentState& doc, const NoteStorage& storage)
    : m_doc(doc), m_storage(storage)
{}

bool NoteKeeper::ShowCurrentNote(const std::function<void()>& onTooLarge)
{
    // Dropped before any path can return or throw, so that the tail of the note shown earlier is
    // not taken for this one's.
    m_tail.reset();
    m_lineBreak = kNoteCrLf;
    if (!m_editor) {
        m_doc.m_bNoteModified = false;
        return true;
    }
    m_editor->ApplyNoteFont();
    m_editor->Empty();

    const CTreeNode* node = m_doc.m_pCurrent;
    bool found = true;
    if (!node) {
        m_editor->ShowPlaceholder(kNoSelectText);
    } else if (node->m_strFile.empty()) {
        m_editor->ShowPlaceholder(kNoFileText);
    } else {
        try {
            NoteHead head = m_storage.ReadHead(node->m_strFile);
            if (head.TooLarge() && onTooLarge)
                onTooLarge();
            m_editor->InsertAtCaret(head.shown);
            m_lineBreak = LineBreakOf(head.shown);
            if (head.CutShort())
                m_tail = KeptTail{node, std::string(node->m_strFile), head.shown.size()};
        } catch (const FileOpenError&) {
            m_editor->ShowPlaceholder(kFileNotFoundText);
            found = false;
        } catch (const FileError&) {
            // An emptied editor is no change of the note.
            m_doc.m_bNoteModified = false;
            throw;
        }
    }
    m_doc.m_bNoteModified = false;
    return found;
}

bool NoteKeeper::TailApplies(const CTreeNode& node) const
{
    // Both must match: once another node is current, or the node names another file, the offset
    // says nothing about the file to be written.
    return m_tail && m_tail->node == &node && m_tail->file == node.m_strFile;
}

bool NoteKeeper::SaveCurrentNote()
{
    if (!m_doc.m_bNoteModified || !m_editor)
        return false;
    CTreeNode* node = m_doc.m_pCurrent;
    if (!node)
        return false;

    std::string bytes = m_editor->ReadAll(m_lineBreak);
    if (node->m_strFile.empty()) {
        SaveIntoNewNote(*node, bytes);
        return true;
    }
    const std::size_t textSize = bytes.size();
    const bool withTail = TailApplies(*node);
    // The tail is read from the old file before Write replaces it. With 1000 of 1500 bytes shown
    // and the text grown to 1200, the file becomes 1200 + 500 bytes and the offset moves to 1200;
    // left at 1000, the next save would repeat 200 bytes of text. When Write throws, the offset
    // stays as it was and still fits the old file.
    if (withTail)
        bytes += m_storage.ReadTail(node->m_strFile, m_tail->offset);
    m_storage.Write(node->m_strFile, bytes);
    // The file now holds the text, then the tail.
    if (withTail)
        m_tail->offset = textSize;
    return true;
}

void NoteKeeper::SaveIntoNewNote(CTreeNode& node, std::string_view bytes)
{
    std::optional<std::string> file = m_storage.FindFreeFileName();
    if (!file)
        throw NoteNamesTaken(m_storage.NotePath(kNoteFolder));
    m_storage.CreateEmpty(*file);
    try {
        m_storage.Write(*file, bytes);
    } catch (const FileError&) {
        m_storage.RemoveMade(*file);
        throw;
    }
    if (m_giveFile)
        m_giveFile(node, std::move(*file));
    else
        GiveNoteFile(m_doc, node, std::move(*file));
}

bool NoteKeeper::TextWithoutNode() const
{
    return m_doc.m_bNoteModified && m_editor && !m_doc.m_pCurrent;
}

std::string NoteKeeper::EditedText() const
{
    return m_editor ? m_editor->ReadAll(m_lineBreak) : std::string();
}

std::function<std::string()> NoteKeeper::EditedTextLater() const
{
    if (!m_editor)
        return [] { return std::string(); };
    // The line break is passed now, so showing another note before the function runs does not
    // change it.
    return m_editor->ReadAllLater(m_lineBreak);
}

std::optional<std::uint64_t> NoteKeeper::UnshownPartFrom() const
{
    if (!m_doc.m_pCurrent || !TailApplies(*m_doc.m_pCurrent))
        return std::nullopt;
    return m_tail->offset;
}
