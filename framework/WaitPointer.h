// The waiting pointer, shown for as long as the window waits for work to end (on its own
// thread or beside it), and taken back however the wait ends.
#pragma once

#include <QGuiApplication>

class WaitPointer {
public:
    WaitPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QGuiApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};
