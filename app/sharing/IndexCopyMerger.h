// The sync tools' conflict copies of the open index: the status bar tells when they are
// found ("发现 N 个冲突副本。"), and 树 › 合并冲突副本... merges each into the tree as one
// change that undo takes back, then offers to move it to the desktop's trash. A copy that
// is not an index is named in a box and left alone.
#pragma once

#include "ConflictCopyWatcher.h"
#include "ProgressPane.h"
#include "Prompts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

class CLeftView;
class CPlumaroDoc;
class FrameStatusBar;
class IndexDocumentManager;

class IndexCopyMerger : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndexCopyMerger)

public:
    // Kept versions the common version of a copy is looked for among, newest first.
    static constexpr std::size_t kVersionsLookedAt = 20;

    IndexCopyMerger(CPlumaroDoc& document, IndexDocumentManager& documents, CLeftView& tree,
                    FrameStatusBar& statusBar, Prompts& prompts, QObject* parent = nullptr);

    void setOwner(QWidget* owner) { m_owner = owner; }
    // Whether the open index has copies to merge.
    bool hasCopies() const { return !m_copies.empty(); }
    // A merge is under way (its kept versions are being read).
    bool busy() const { return m_busy; }
    // The index's folder is being looked through for copies.
    bool looking() const { return m_watcher.looking(); }

    // 树 › 合并冲突副本...
    void OnMergeCopies();

signals:
    // The copies came or went: the command's state changes.
    void copiesChanged();

private:
    // Watches the folder of the index open now.
    void Follow();
    // Takes the copies of the index as the folder has them now; how many came.
    int TakeCopies();
    // Merges one copy; false when the user is to be asked nothing more.
    bool MergeCopy(const std::filesystem::path& copy);
    // The copy's common version with the index (named index) among the kept versions,
    // found off the GUI thread while its events go on.
    std::string FindBase(const std::string& copy, const QString& index);
    void OfferTrash(const std::filesystem::path& copy, const QString& merged);
    PromptAnswer Tell(const QString& text, PromptButtons buttons, PromptIcon icon);

    CPlumaroDoc& m_document;
    IndexDocumentManager& m_documents;
    CLeftView& m_tree;
    FrameStatusBar& m_statusBar;
    QPointer<ProgressPane> m_progressPane; // while the kept versions are read
    Prompts& m_prompts;
    QPointer<QWidget> m_owner;
    ConflictCopyWatcher m_watcher;
    std::string m_index; // the index's file name, as the OS names it
    std::vector<std::filesystem::path> m_copies;
    bool m_busy = false;
};
