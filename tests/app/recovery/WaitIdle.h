// Waiting in a test as the user waits between keystrokes: the event loop runs and falls
// idle, so that what is done then (the recovery file, autosave) gets done.
#pragma once

#include "recovery/RecoveryKeeper.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// Lets the event loop run and fall idle for ms, or until done says so.
inline bool WaitIdle(
    int ms = RecoveryKeeper::kKeepDelayMs * 2,
    const std::function<bool()>& done = [] { return false; })
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}
#define QVERIFY_SOON(condition) QVERIFY(WaitIdle(5000, [&] { return bool(condition); }))
