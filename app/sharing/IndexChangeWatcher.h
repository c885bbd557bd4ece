// Watches the open index for what other windows and programs (a sync tool among them)
// write to it. A change found while the tree has no unsaved change is loaded again in
// place, the view kept as far as its nodes are still there; with unsaved changes the
// next save merges. A file that went away, or a folder put in its place, is told: the
// tree stays as it is. Every outcome is told in the status bar.
#pragma once

#include "FileWatcher.h"

#include <QObject>
#include <QString>
#include <QTimer>

class CLeftView;
class CPlumaroDoc;
class IndexDocumentManager;

class IndexChangeWatcher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndexChangeWatcher)

public:
    // While a box or a note's load or save is under way a change waits this long.
    static constexpr int kBusyRetryMs = 300;

    IndexChangeWatcher(CPlumaroDoc& document, IndexDocumentManager& documents, CLeftView& tree,
                       QObject* parent = nullptr);

    // Takes the file as it is now for another program's version, unless it is the one
    // this window knows already: where the watcher's reports end.
    void takeChange();

signals:
    // The status bar's text for what was found.
    void told(const QString& text);

private:
    void changedOutside();
    void gone();

    CPlumaroDoc& m_document;
    IndexDocumentManager& m_documents;
    CLeftView& m_tree;
    FileWatcher m_watcher;
    QString m_watchedPath;
    QTimer m_busyRetry;
};
