/*
 * Binds the two history commands to their dialogs, each enabled only while its CanShow() holds.
 */
#include "history/HistoryCommands.h"

#include "Resource.h"
#include "history/History.h"

HistoryCommands::HistoryCommands(CPlumaroDoc& doc, IndexDocumentManager& documents, CLeftView& tree,
                                 CPlumaroView& editor, Prompts& prompts, QWidget* owner)
    : m_notes(doc, editor, prompts), m_tree(doc, documents, tree, prompts), m_owner(owner),
      m_database(DefaultHistoryPath())
{
    // The path is read when the command runs, so one given to setDatabase later counts from the
    // next dialog on.
    onCommand(ID_NODE_HISTORY, [this] { m_notes.Show(m_database, m_owner); });
    onUpdate(ID_NODE_HISTORY, [this](CommandState& state) { state.enabled = m_notes.CanShow(); });
    onCommand(ID_FILE_HISTORY, [this] { m_tree.Show(m_database, m_owner); });
    onUpdate(ID_FILE_HISTORY, [this](CommandState& state) { state.enabled = m_tree.CanShow(); });
}
