// 树 › 历史版本...: the versions of the open index file, newest first, each with its time,
// its number of nodes, and the nodes restoring it would add, remove and rename against
// the tree now (worked out on a thread of their own: a version of a large index takes a
// while to read and compare). 恢复 puts the chosen version in place of the tree as one
// change that 撤消 takes back (the user saves); 另存为 writes it to a new index file.
#pragma once

#include "history/HistoryVersion.h"

#include <filesystem>
#include <string>

class CLeftView;
class CPlumaroDoc;
class IndexDocumentManager;
class Prompts;
class QWidget;

class TreeVersions {
public:
    TreeVersions(CPlumaroDoc& doc, IndexDocumentManager& documents, CLeftView& tree,
                 Prompts& prompts);

    // An index with a file name.
    bool CanShow() const;
    // The dialog, on the versions kept in database; boxes modal to owner.
    void Show(const std::filesystem::path& database, QWidget* owner);

private:
    // Writes the version to a file the user names; false when nothing was written.
    bool SaveAs(const std::string& bytes, HistoryTime time, QWidget& dialog);

    CPlumaroDoc& m_doc;
    IndexDocumentManager& m_documents;
    CLeftView& m_tree;
    Prompts& m_prompts;
};
