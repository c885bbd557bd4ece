/*
 * Notes the list as three field references per node, then writes them as tab-separated lines
 * ending in CR LF. Retake replaces the arena pointer, the references and the copied bytes
 * together, and Store reads all three through Bytes, so the two must not overlap on one object.
 */
#include "recovery/ListSnapshot.h"

ListSnapshot::ListSnapshot(const DocumentState& doc, const CTreeNode* current)
{
    Retake(doc, current);
}

void ListSnapshot::Retake(const DocumentState& doc, const CTreeNode* current)
{
    m_arena = doc.ShareArena();
    m_fields.clear();
    m_copied.clear();
    m_currentPlace = -1;
    std::int64_t place = 0;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext, ++place) {
        if (node == current)
            m_currentPlace = place;
        m_fields.push_back(Take(node->m_strPath));
        m_fields.push_back(Take(node->m_strName));
        m_fields.push_back(Take(node->m_strFile));
    }
}

ListSnapshot::Field ListSnapshot::Take(const NodeText& text)
{
    const auto size = static_cast<std::uint32_t>(text.size());
    // Without an arena to hold, nothing here would keep a view's bytes alive, so they are copied.
    if (text.IsView() && m_arena)
        return {reinterpret_cast<std::uintptr_t>(text.data()), size, false};
    // An offset stays right when later appends move m_copied's buffer.
    const Field field{m_copied.size(), size, true};
    m_copied += text.view();
    return field;
}

std::string_view ListSnapshot::Bytes(const Field& field) const
{
    const char* data =
        field.copied ? m_copied.data() + field.where : reinterpret_cast<const char*>(field.where);
    return {data, field.size};
}

void ListSnapshot::Store(const ByteSink& write) const
{
    constexpr std::size_t kPiece = 1 << 20;
    std::string piece;
    // Room for the line that carries a piece past kPiece, since pieces end only after whole lines.
    piece.reserve(kPiece * 2);
    for (std::size_t at = 0; at < m_fields.size(); at += 3) {
        piece += Bytes(m_fields[at]);
        piece += '\t';
        piece += Bytes(m_fields[at + 1]);
        piece += '\t';
        piece += Bytes(m_fields[at + 2]);
        piece += "\r\n";
        if (piece.size() >= kPiece) {
            write(piece);
            piece.clear();
        }
    }
    if (!piece.empty())
        write(piece);
}
