// Marks the index this window has open, and asks before opening one that another window
// has open: on this computer "此索引已在另一个 Plumaro 窗口中打开。" (切换到该窗口 raises that
// window instead), from another computer "此索引正在 user@host 上编辑（自 …）。". A mark left
// by a program that no longer runs here is taken over without a word. The window
// listens on a local socket of its own, named in its marks, to be raised.
#pragma once

#include "sharing/IndexMark.h"

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class IndexDocumentManager;
class Prompts;

class IndexMarkKeeper : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndexMarkKeeper)

public:
    IndexMarkKeeper(IndexDocumentManager& documents, Prompts& prompts, QObject* parent = nullptr);
    // Takes this window's mark away.
    ~IndexMarkKeeper() override;

    void setOwner(QWidget* owner) { m_owner = owner; }
    // Whether the last index asked about was left to the window that has it open, by the
    // user's choice: a start then ends.
    bool leftToOtherWindow() const { return m_leftToOther; }

signals:
    // Another window asked this one to come to the front.
    void raiseRequested();

private:
    // Asked before the index is read: false when the user keeps away from it.
    bool mayOpen(const QString& path);
    void markIndex(const QString& path);
    void unmark();
    void askOtherWindowToRise(const QString& raiseAt) const;

    IndexDocumentManager& m_documents;
    Prompts& m_prompts;
    QPointer<QWidget> m_owner;
    QLocalServer m_raiseServer;
    IndexMark m_mark;                // this window's, but for its time
    std::optional<QString> m_marked; // the index marked now
    bool m_leftToOther = false;
};
