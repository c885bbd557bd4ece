// Drives a real message box from inside the event loop that waits for it: what it
// showed, and the user's action on it. A box the action leaves open is ended with a
// button afterwards, so that a failing test never waits for ever.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <functional>

class MessageBoxDriver : public QObject {
public:
    // What the box looked like when it came up, and whether it stayed up after the action.
    struct Seen {
        bool shown = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QString text;
        QString caption;
        QWidget* parent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        bool stayed = false;
    };

    // action runs on the next box shown; a box still open after it ends with fallback.
    MessageBoxDriver(std::function<void(QMessageBox&)> action, QMessageBox::StandardButton fallback)
        : m_action(std::move(action)), m_fallback(fallback)
    {
        connect(&m_poll, &QTimer::timeout, this, &MessageBoxDriver::look);
        m_poll.start(10);
    }

    const Seen& seen() const { return m_seen; }

private:
    void look()
    {
        QMessageBox* box = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<QMessageBox*>(widget);
                candidate && candidate->isVisible())
                box = candidate;
        }
        if (!box)
            return;
        m_poll.stop();
        m_seen = {true,
                  box->icon(),
                  box->standardButtons(),
                  box->text(),
                  box->windowTitle(),
                  box->parentWidget(),
                  box->windowModality(),
                  false};
        m_action(*box);
        QApplication::processEvents();
        m_seen.stayed = box->isVisible();
        if (!m_seen.stayed)
            return;
        QAbstractButton* end = box->button(m_fallback);
        (end ? end : box->buttons().constFirst())->click();
    }

    std::function<void(QMessageBox&)> m_action;
    QMessageBox::StandardButton m_fallback;
    QTimer m_poll;
    Seen m_seen;
};
