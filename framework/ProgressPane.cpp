/*
 * Shows the name and counts of running work by polling a shared progress object, with two timers
 * to drive it. begin() drops any earlier watch and starts the one-shot delay; when that fires,
 * appear() fills in the text, shows the pane and starts the repeating poll. end() stops both
 * timers and takes back the pointer, whether or not the pane ever appeared. Counts that reach
 * their total do not end the watch, so the caller must call end().
 */
#include "ProgressPane.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QToolButton>

namespace {

QString CountsText()
{
    return QCoreApplication::translate("ProgressPane", "%1：已完成 %2，共 %3");
}

QString DoneOnlyText()
{
    return QCoreApplication::translate("ProgressPane", "%1：已完成 %2");
}

QString StopText()
{
    return QCoreApplication::translate("ProgressPane", "停止");
}
// The bar counts in thousandths: a count of items may not fit its int.
constexpr int kBarSteps = 1000;

} // namespace

ProgressPane::ProgressPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IDS_PROGRESS_PANE"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(160);
    m_bar->setAccessibleName(tr("进度"));
    m_stopButton = new QToolButton(this);
    m_stopButton->setObjectName(QStringLiteral("IDS_PROGRESS_STOP"));
    m_stopButton->setText(StopText());
    m_stopButton->setAutoRaise(true);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_stopButton);
    connect(m_stopButton, &QToolButton::clicked, this, [this] {
        // Disabled before the call, so a second click cannot ask again; begin() enables it for the
        // next work.
        m_stopButton->setEnabled(false);
        // A copy: the work stopped may end its watch, and this function with it.
        if (const std::function<void()> stop = m_stop)
            stop();
    });
    m_showAfter.setSingleShot(true);
    m_showAfter.setInterval(kShowAfterMilliseconds);
    connect(&m_showAfter, &QTimer::timeout, this, &ProgressPane::appear);
    m_poll.setInterval(kPollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &ProgressPane::poll);
    hide();
}

ProgressPane::~ProgressPane()
{
    // The override cursor belongs to the whole application and would outlive a pane destroyed
    // while showing.
    setBusyPointer(false);
}

void ProgressPane::begin(const QString& what, std::shared_ptr<const WorkProgress> progress,
                         std::function<void()> stop, Pointer pointer)
{
    // Ending the earlier watch first hides the pane, so the new work gets its own full delay.
    end();
    m_pointer = pointer;
    m_what = what;
    m_progress = std::move(progress);
    m_stop = std::move(stop);
    m_stopButton->setVisible(static_cast<bool>(m_stop));
    m_stopButton->setEnabled(true);
    m_showAfter.start();
}

void ProgressPane::end()
{
    m_showAfter.stop();
    m_poll.stop();
    m_progress.reset();
    m_stop = nullptr;
    hide();
    setBusyPointer(false);
}

QString ProgressPane::text() const
{
    // isVisible() is also false while a parent is hidden, and the text is then empty too.
    return isVisible() ? m_label->text() : QString();
}

void ProgressPane::appear()
{
    // Polled before showing, so the pane does not come up with the text of earlier work.
    poll();
    show();
    setBusyPointer(m_pointer == Pointer::Busy);
    m_poll.start();
}

void ProgressPane::poll()
{
    if (!m_progress)
        return;
    const std::size_t done = m_progress->Done();
    const std::size_t total = m_progress->Total();
    const QLocale locale;
    if (total == 0) {
        // Work that does not count its steps is only named.
        m_label->setText(done == 0 ? m_what
                                   : DoneOnlyText().arg(m_what, locale.toString(qulonglong(done))));
        // An empty range makes QProgressBar show a moving busy indicator instead of a share done.
        m_bar->setRange(0, 0);
        return;
    }
    m_label->setText(CountsText().arg(m_what, locale.toString(qulonglong(done)),
                                      locale.toString(qulonglong(total))));
    m_bar->setRange(0, kBarSteps);
    // Multiplied before dividing, as whole-number division would otherwise give 0 until the end:
    // 250 of 2000 is 250 * 1000 / 2000 = 125 steps. The minimum keeps a count that has run past
    // its total at a full bar.
    m_bar->setValue(int(std::min(done, total) * kBarSteps / total));
}

// The busy pointer, not the waiting one: the window still takes input meanwhile.
void ProgressPane::setBusyPointer(bool busy)
{
    // Qt stacks override cursors. This check pairs each set with one restore, so calling end()
    // twice does not take off a cursor that somebody else has set.
    if (busy == m_busyPointer)
        return;
    m_busyPointer = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}
