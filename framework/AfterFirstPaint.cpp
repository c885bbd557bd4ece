/*
 * Hangs an event filter on the widget that queues the work at the first paint event and then
 * removes itself. The filter is the widget's child, so it is deleted along with a widget that
 * never paints.
 */
#include "AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>

namespace {

class FirstPaintHook : public QObject {
public:
    FirstPaintHook(QWidget& widget, std::function<void()> work)
        : QObject(&widget), m_work(std::move(work))
    {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the rest of this paint, the children's included, comes first.
            QTimer::singleShot(0, watched, std::move(m_work));
            deleteLater();
        }
        // The event still goes on to the widget.
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void RunAfterFirstPaint(QWidget& widget, std::function<void()> work)
{
    new FirstPaintHook(widget, std::move(work));
}
