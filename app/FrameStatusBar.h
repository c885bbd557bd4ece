// The main window's status bar: the message pane ("就绪" when idle, else the prompt of
// the command under the pointer), the pane that tells whether the note and the tree
// have unsaved changes, and the three lock-key panes.
#pragma once

#include <QStatusBar>
#include <QTimer>

class ProgressPane;
class QLabel;

class FrameStatusBar : public QStatusBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrameStatusBar)

public:
    explicit FrameStatusBar(QWidget* parent = nullptr);

    // What the message pane shows now; a command without a prompt shows nothing.
    void setMessage(const QString& text);
    // "就绪", or the standing message while there is one.
    void showIdleMessage();
    // A warning that must not be missed: shown now, and again instead of "就绪" until it
    // is taken back with an empty text.
    void setStandingMessage(const QString& text);
    QString message() const;

    // Whether the editor's note and the tree have changes not yet saved.
    void setUnsaved(bool note, bool tree);
    QString unsavedText() const;

    // The texts of the lock-key panes, left to right; blank while the lock is off or
    // the window system does not tell.
    QString capsText() const;
    QString numText() const;
    QString scrollText() const;

    // A pane of its own for one kind of long work, beside the message pane, hidden
    // while that work does not run.
    ProgressPane* addProgressPane(const char* name);

    // Reads the lock keys' states again.
    void updateKeyPanes();

private:
    // What each pane tells, for screen readers: the panes' own texts come and go.
    void DescribePanes();
    QLabel* addKeyPane(const QString& text, const char* name);
    // A pane as wide as its widest text, so that the panes never move.
    QLabel* addPane(const QString& widest, const char* name);

    QLabel* m_message = nullptr;
    QLabel* m_unsaved = nullptr;
    QLabel* m_caps = nullptr;
    QLabel* m_num = nullptr;
    QLabel* m_scroll = nullptr;
    QString m_standing;
    QTimer m_keyPoll;
};
