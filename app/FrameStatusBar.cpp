/*
 * Builds the status bar from labels: a message that stretches on the left, and panes with a fixed
 * minimum width on the right. The constructor makes all the labels, so the later setters use them
 * without a null check. The message label is its own store: message() reads back what was last
 * set, and setStandingMessage relies on that. The lock-key panes are refreshed by a timer through
 * updateKeyPanes, which blanks or restores their text.
 */
#include "FrameStatusBar.h"

#include "KeyLocks.h"
#include "ProgressPane.h"
#include "Resource.h"
#include "StringTable.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>

namespace {

// The lock keys can change while another program has the keyboard, and the window
// system sends no event for that, so their panes look again this often.
constexpr int kKeyPollMilliseconds = 300;

QString UnsavedText(bool note, bool tree)
{
    return (note ? QCoreApplication::translate("FrameStatusBar", "笔记未保存")
                 : QCoreApplication::translate("FrameStatusBar", "笔记已保存")) +
           u' ' +
           (tree ? QCoreApplication::translate("FrameStatusBar", "树未保存")
                 : QCoreApplication::translate("FrameStatusBar", "树已保存"));
}

} // namespace

FrameStatusBar::FrameStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("AFX_IDW_STATUS_BAR"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("ID_SEPARATOR"));
    // Without this a long message would set the label's minimum width, and with it how narrow the
    // window can get.
    m_message->setMinimumWidth(1);
    addWidget(m_message, 1);
    // Permanent widgets line up in the order they are added, so this call and the three below fix
    // the panes' order from left to right.
    m_unsaved = addPane(UnsavedText(true, true), "IDS_UNSAVED_PANE");
    // The text given to addPane only sets the width; the pane stays blank until this call.
    setUnsaved(false, false);
    m_caps = addKeyPane(LoadString(ID_INDICATOR_CAPS), "ID_INDICATOR_CAPS");
    m_num = addKeyPane(LoadString(ID_INDICATOR_NUM), "ID_INDICATOR_NUM");
    m_scroll = addKeyPane(LoadString(ID_INDICATOR_SCRL), "ID_INDICATOR_SCRL");
    showIdleMessage();
    DescribePanes();

    updateKeyPanes();
    // Polling starts only if the lock keys can be read now; otherwise the panes stay as the call
    // above left them.
    if (ReadKeyLocks()) {
        connect(&m_keyPoll, &QTimer::timeout, this, &FrameStatusBar::updateKeyPanes);
        m_keyPoll.start(kKeyPollMilliseconds);
    }
}

void FrameStatusBar::DescribePanes()
{
    setAccessibleName(tr("状态栏"));
    m_message->setAccessibleDescription(tr("提示"));
    m_unsaved->setAccessibleDescription(tr("笔记和树是否已保存"));
    m_caps->setAccessibleDescription(tr("大写锁定"));
    m_num->setAccessibleDescription(tr("数字锁定"));
    m_scroll->setAccessibleDescription(tr("滚动锁定"));
}

// Each new pane goes in at index 1, so a later one stands to the left of those added before it.
ProgressPane* FrameStatusBar::addProgressPane(const char* name)
{
    auto* pane = new ProgressPane(this);
    pane->setObjectName(QString::fromLatin1(name));
    // Right after the message pane, before the unsaved pane and the lock keys.
    insertWidget(1, pane);
    return pane;
}

QLabel* FrameStatusBar::addKeyPane(const QString& text, const char* name)
{
    QLabel* pane = addPane(text, name);
    // The label's own text is emptied while the lock is off, so updateKeyPanes takes the wording
    // from this property.
    pane->setProperty("indicatorText", text);
    return pane;
}

QLabel* FrameStatusBar::addPane(const QString& widest, const char* name)
{
    auto* pane = new QLabel(this);
    pane->setObjectName(QString::fromLatin1(name));
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    // Wide enough for its text whether shown or not, so the panes never move.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(widest) + 12);
    addPermanentWidget(pane);
    return pane;
}

void FrameStatusBar::setMessage(const QString& text)
{
    m_message->setText(text);
}

void FrameStatusBar::setUnsaved(bool note, bool tree)
{
    m_unsaved->setText(UnsavedText(note, tree));
}

QString FrameStatusBar::unsavedText() const
{
    return m_unsaved->text();
}

void FrameStatusBar::showIdleMessage()
{
    m_message->setText(m_standing.isEmpty() ? LoadString(IDS_IDLE_MESSAGE) : m_standing);
}

void FrameStatusBar::setStandingMessage(const QString& text)
{
    // Another message that took its place meanwhile stays.
    const bool shown = !m_standing.isEmpty() && message() == m_standing;
    // Replaced only after the comparison above, which needs the old text: clearing a warning while
    // a command's prompt is shown leaves the prompt.
    m_standing = text;
    if (!text.isEmpty())
        setMessage(text);
    else if (shown)
        showIdleMessage();
}

QString FrameStatusBar::message() const
{
    return m_message->text();
}

QString FrameStatusBar::capsText() const
{
    return m_caps->text();
}

QString FrameStatusBar::numText() const
{
    return m_num->text();
}

QString FrameStatusBar::scrollText() const
{
    return m_scroll->text();
}

void FrameStatusBar::updateKeyPanes()
{
    const KeyLocks locks = ReadKeyLocks().value_or(KeyLocks{});
    const auto show = [](QLabel* pane, bool on) {
        pane->setText(on ? pane->property("indicatorText").toString() : QString());
    };
    show(m_caps, locks.caps);
    show(m_num, locks.num);
    show(m_scroll, locks.scroll);
}
