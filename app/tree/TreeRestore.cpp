// Putting a kept version of the index in place of the tree, as one change to undo.
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "index/IndexFile.h"
#include "tree/ListReplace.h"

#include <QScopedValueRollback>

bool CLeftView::ReplaceTree(std::string_view indexBytes)
{
    if (!m_doc)
        return false;
    CPlumaroDoc& doc = *m_doc;
    // Every node becomes another one: the note shown goes, after the offer to save it.
    if (!OfferToSaveEditedNote())
        return false;
    DocumentState version;
    LoadIndex(version, indexBytes);
    {
        // The rebuild drops the selection: the note is settled, and shown below.
        QScopedValueRollback quiet(m_bQuietSelection, true);
        ReplaceList(doc, m_nodeTree, m_history, version);
    }
    ShowNodeItem(doc.m_pCurrent);
    doc.ShowCurrentNote();
    return true;
}
