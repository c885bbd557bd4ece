/*
 * Moves note text between the editor and the note files, and keeps the unshown rest of a long note
 * from being lost on the way. Showing a note that was cut short records its node, its file name
 * and the byte offset where the rest begins. Saving reads that rest from the file and writes it
 * back behind the editor's text. The record counts while the current node and its file name both
 * still match it.
 */
#include "NoteKeeper.h"

#include "FileError.h"

namespace {

// Failures that mean the file could not be opened at all, as opposed to a read that
// failed after the open.
bool IsOpenFailure(FileErrorCause cause)
{
    switch (cause) {
    case FileErrorCause::FileNotFound:
    case FileErrorCause::BadPath:
    case FileErrorCause::AccessDenied:
    case FileErrorCause::TooManyOpenFiles:
    case FileErrorCause::SharingViolation:
    case FileErrorCause::LockViolation:
        return true;
    default:
        return false;
    }
}

} // namespace

NoteKeeper::NoteKeeper(DocumentState& doc, const NoteStorage& storage)
    : m_doc(doc), m_storage(storage)
{}

bool NoteKeeper::ShowCurrentNote(const std::function<void()>& onTooLarge)
{
    // Dropped before anything can throw or return, so that a tail of the note shown earlier never
    // outlives it.
    m_tail.reset();
    if (!m_editor) {
        m_doc.m_bNoteModified = false;
        return true;
    }
    m_editor->ApplyNoteFont();
    m_editor->Empty();

    const CTreeNode* node = m_doc.m_pCurrent;
    bool found = true;
    if (!node) {
        m_editor->InsertAtCaret(kNoSelectText);
    } else if (node->m_strFile.empty()) {
        m_editor->InsertAtCaret(kNoFileText);
    } else {
        try {
            NoteHead head = m_storage.ReadHead(node->m_strFile);
            if (head.TooLarge() && onTooLarge)
                onTooLarge();
            m_editor->InsertAtCaret(head.shown);
            if (head.CutShort())
                m_tail = KeptTail{node, node->m_strFile, head.shown.size()};
        } catch (const FileError& error) {
            // Neither the placeholder nor an emptied editor is a change of the note.
            m_doc.m_bNoteModified = false;
            if (!IsOpenFailure(error.cause()))
                throw;
            m_editor->InsertAtCaret(kFileNotFoundText);
            found = false;
        }
    }
    m_doc.m_bNoteModified = false;
    return found;
}

bool NoteKeeper::TailApplies(const CTreeNode& node) const
{
    return m_tail && m_tail->node == &node && m_tail->file == node.m_strFile;
}

bool NoteKeeper::SaveCurrentNote()
{
    if (!m_doc.m_bNoteModified || !m_editor)
        return false;
    const CTreeNode* node = m_doc.m_pCurrent;
    if (!node || node->m_strFile.empty())
        return false;

    std::string bytes = m_editor->ReadAll();
    const std::size_t textSize = bytes.size();
    const bool withTail = TailApplies(*node);
    // The tail has to be read before Write replaces the file that holds it.
    if (withTail)
        bytes += m_storage.ReadTail(node->m_strFile, m_tail->offset);
    m_storage.Write(node->m_strFile, bytes);
    // The file now holds the text, then the tail.
    if (withTail)
        m_tail->offset = textSize;
    return true;
}

std::optional<std::uint64_t> NoteKeeper::UnshownPartFrom() const
{
    if (!m_doc.m_pCurrent || !TailApplies(*m_doc.m_pCurrent))
        return std::nullopt;
    return m_tail->offset;
}
