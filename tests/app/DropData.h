// Drags data onto a widget as the window system does, for the tests of what a drop does.
#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

// Sends a drag entering the widget, a move over it and the drop that follows, as the
// window system does (an event a widget ignores goes on to its parents); true when all
// were taken.
inline bool DropData(QWidget& target, const QMimeData& data)
{
    const QPoint at(target.width() / 2, target.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return false;
    // A move after an accepted entry comes accepted: a widget that took the entry need
    // not take each move.
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    move.accept();
    QCoreApplication::sendEvent(&target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(&target, &drop);
    return move.isAccepted() && drop.isAccepted();
}

inline bool Drop(QWidget& target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    return DropData(target, data);
}
