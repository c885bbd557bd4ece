// Offers the work a program left unsaved when it ended (crashed, killed, or closed
// without saving) as its index is opened again: the question names when and what, and
// whether the files were changed since; 恢复 puts the tree and the note back as unsaved
// changes, 丢弃 sets the recovery file aside, 以后再说 leaves it for the next open.
#pragma once

#include "index/TreeNode.h"
#include "recovery/RecoveryFolder.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class CPlumaroDoc;
class IndexDocumentManager;
class Prompts;
class RecoveryKeeper;

class RecoveryOffer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecoveryOffer)

public:
    RecoveryOffer(CPlumaroDoc& document, IndexDocumentManager& documents, RecoveryKeeper& keeper,
                  Prompts& prompts, QObject* parent = nullptr);

    void setOwner(QWidget* owner) { m_owner = owner; }
    // A start from the desktop names no index: the newest work left for one that is still
    // there is offered, and 恢复 opens that index with the work put back.
    void offerNewestIndex();
    // How a node shown in the tree is made current again: selected as a click would.
    void setGoToItem(std::function<void(HTREEITEM)> goToItem) { m_goToItem = std::move(goToItem); }

private:
    // The index was read: asks about work left for it, and takes the tree back.
    void offer(const QString& path);
    // The newest work left by a program no longer running, for the index at indexPath
    // (any index with a name when indexPath is none); damaged files are told of.
    std::optional<RecoveryFolder::Entry> newestLeft(const std::optional<std::string>& indexPath);
    // Puts back the tree of the entry's record; false (told) when it is damaged.
    bool takeTree(const RecoveryFolder::Entry& entry);
    // Sets the file aside, as the user asked.
    void drop(const std::filesystem::path& file);
    // The panes show the document: the current node and the note's text come back.
    void putBackNote();
    QString question(const RecoveryRecord& record, const std::string& indexPath) const;
    // The question's box: 恢复 / 丢弃 / 以后再说, Esc the last.
    int ask(const QString& text);
    void tellDamaged(const std::filesystem::path& file, const std::string& why);
    CTreeNode* nodeAt(std::int64_t place) const;
    // Makes the node current and shows its note.
    void goTo(CTreeNode* node);

    CPlumaroDoc& m_document;
    IndexDocumentManager& m_documents;
    RecoveryKeeper& m_keeper;
    Prompts& m_prompts;
    QPointer<QWidget> m_owner;
    std::function<void(HTREEITEM)> m_goToItem;
    QSet<QString> m_toldDamaged; // each damaged file is named once a run

    struct PuttingBack {
        std::filesystem::path file;
        std::int64_t currentNode;
        std::optional<RecoveryRecord::Note> note;
    };
    std::optional<PuttingBack> m_puttingBack;
    bool m_answeredAtStart = false; // the next open puts back without asking
};
