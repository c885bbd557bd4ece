// A pane of the status bar for long work: what runs, how much of it is done and how
// much is to do, and a stop button for work that can stop. It shows only once the work
// has run half a second, so quick work shows nothing; while it shows, the pointer tells
// the user that the program is busy. The counts are read by a timer from the work's
// WorkProgress, never sent per item.
#pragma once

#include "threads/WorkProgress.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QToolButton;

class ProgressPane : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressPane)

public:
    static constexpr int kShowAfterMilliseconds = 500;
    static constexpr int kPollMilliseconds = 100;

    explicit ProgressPane(QWidget* parent = nullptr);
    ~ProgressPane() override;

    // Who shows the pointer while the pane shows: the pane (the busy pointer, for work
    // the window goes on beside), or the caller (the waiting pointer, from the start,
    // for work the window waits for).
    enum class Pointer { Busy, Caller };

    // Watches work that has begun, named by what. With stop, the stop button calls it.
    // Work watched before is no longer watched.
    void begin(const QString& what, std::shared_ptr<const WorkProgress> progress,
               std::function<void()> stop = {}, Pointer pointer = Pointer::Busy);
    // The work ended: the pane goes at once, or never comes.
    void end();
    bool watching() const { return m_progress != nullptr; }

    // What the pane says, as shown.
    QString text() const;

private:
    void appear();
    void poll();
    void setBusyPointer(bool busy);

    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QToolButton* m_stopButton = nullptr;
    QTimer m_showAfter;
    QTimer m_poll;
    QString m_what;
    std::shared_ptr<const WorkProgress> m_progress;
    std::function<void()> m_stop;
    Pointer m_pointer = Pointer::Busy;
    bool m_busyPointer = false;
};
