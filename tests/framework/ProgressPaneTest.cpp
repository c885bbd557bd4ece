// The status bar's pane for long work: nothing for work that ends within half a second,
// the counts and the busy pointer for work that goes on, and the stop button only for
// work that can stop.
#include "ProgressPane.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

// Runs a ProgressPane through real time in a shown window and watches its visibility, its text and
// the application's override cursor. Work is reported through a shared WorkProgress: the test
// changes its counts and the pane picks them up by itself between begin() and end(). Checks that
// depend on the pane's timing retry until a timeout, while those made right after begin() or end()
// expect the effect at once. A test has to leave the override cursor stack empty, since the stack
// belongs to the whole application.
class ProgressPaneTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so each one starts with a
    // new window and a pane that has watched nothing.
    void init();
    void quickWorkShowsNothing();
    void longWorkShowsItsCountsAndTheBusyPointer_data();
    void longWorkShowsItsCountsAndTheBusyPointer();
    void stopButtonStopsWorkThatCanStop();
    void workTheWindowWaitsForLeavesThePointerToTheCaller();

private:
    std::unique_ptr<QWidget> m_window;
    // Not an owning pointer: it is set again by init() along with the window it belongs to.
    ProgressPane* m_pane = nullptr;
};

namespace {

Qt::CursorShape PointerShape()
{
    // Null means that nobody has set an override cursor, which is reported as the plain arrow.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

void ProgressPaneTest::init()
{
    m_window = std::make_unique<QWidget>();
    m_pane = new ProgressPane(m_window.get());
    // isVisible() is true for a child only while its window is shown, so the tests that wait for
    // the pane need this.
    m_window->show();
}

void ProgressPaneTest::quickWorkShowsNothing()
{
    auto progress = std::make_shared<WorkProgress>();
    progress->SetTotal(10);
    m_pane->begin(QStringLiteral("导出"), progress);
    // Ends the work halfway through the delay, then waits a whole delay more. By then one and a
    // half delays have passed, so a timer left running by end() would have shown the pane.
    QTest::qWait(ProgressPane::kShowAfterMilliseconds / 2);
    progress->SetDone(10);
    m_pane->end();
    QTest::qWait(ProgressPane::kShowAfterMilliseconds);
    QVERIFY(m_pane->isHidden());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ProgressPaneTest::longWorkShowsItsCountsAndTheBusyPointer_data()
{
    QTest::addColumn<std::size_t>("total");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("barAfter");
    // 1,500 of 2,000 is three quarters, which the bar gives as 750, so its value is a share of the
    // work and not the raw count.
    QTest::newRow("nominal: done of to do, the bar in step")
        << std::size_t(2000) << QStringLiteral("导出：已完成 3，共 2,000")
        << QStringLiteral("导出：已完成 1,500，共 2,000") << 750;
    // The -1 is a filler: the bar's value is not compared when there is no total.
    QTest::newRow("edge: no total yet, the bar only moves")
        << std::size_t(0) << QStringLiteral("导出：已完成 3")
        << QStringLiteral("导出：已完成 1,500") << -1;
}

void ProgressPaneTest::longWorkShowsItsCountsAndTheBusyPointer()
{
    QFETCH(std::size_t, total);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, barAfter);
    // The expected texts have commas between thousands, so the locale is fixed rather than taken
    // from the machine.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto progress = std::make_shared<WorkProgress>();
    progress->SetTotal(total);
    progress->SetDone(3);
    m_pane->begin(QStringLiteral("导出"), progress);
    QVERIFY(m_pane->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(m_pane->isVisible(), 5000);
    QCOMPARE(m_pane->text(), before);
    QCOMPARE(PointerShape(), Qt::BusyCursor);

    // Nothing is called on the pane here, so the new text can only come from the pane reading the
    // progress again.
    progress->SetDone(1500);
    QTRY_COMPARE_WITH_TIMEOUT(m_pane->text(), after, 5000);
    // Without a total the bar runs to and fro, as Qt's bar does with no range.
    const QProgressBar* bar = m_pane->findChild<QProgressBar*>();
    // A maximum of 0 is how QProgressBar is told to show a busy indicator.
    QCOMPARE(bar->maximum() == 0, total == 0);
    if (total != 0)
        QCOMPARE(bar->value(), barAfter);
    // begin() was given no stop handler, so there must be no button to press.
    QVERIFY(m_pane->findChild<QToolButton*>()->isHidden());

    m_pane->end();
    QVERIFY(m_pane->isHidden());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ProgressPaneTest::stopButtonStopsWorkThatCanStop()
{
    auto progress = std::make_shared<WorkProgress>();
    int stops = 0;
    // As the find bar does: the stop ends the watch from inside the button's click.
    m_pane->begin(QStringLiteral("查找"), progress, [&] {
        ++stops;
        progress->RequestStop();
        m_pane->end();
    });
    QTRY_VERIFY_WITH_TIMEOUT(m_pane->isVisible(), 5000);
    auto* stop = m_pane->findChild<QToolButton*>(QStringLiteral("IDS_PROGRESS_STOP"));
    QCOMPARE(stop->text(), QStringLiteral("停止"));
    QVERIFY(stop->isVisible());
    // The click is delivered before mouseClick() returns, so the handler has run by the next line.
    QTest::mouseClick(stop, Qt::LeftButton);
    QCOMPARE(stops, 1);
    QVERIFY(progress->StopRequested());
    QVERIFY(m_pane->isHidden());
    QVERIFY(!m_pane->watching());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ProgressPaneTest::workTheWindowWaitsForLeavesThePointerToTheCaller()
{
    // The caller's cursor goes on the stack first. If the pane pushed its own, the shape would
    // change, and if end() popped one too many, this cursor would be gone.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_pane->begin(QStringLiteral("更新链接"), std::make_shared<WorkProgress>(), {},
                  ProgressPane::Pointer::Caller);
    QTRY_VERIFY_WITH_TIMEOUT(m_pane->isVisible(), 5000);
    QCOMPARE(PointerShape(), Qt::WaitCursor);
    m_pane->end();
    QCOMPARE(PointerShape(), Qt::WaitCursor);
    // One restore empties the stack, which shows that the pane left nothing on it.
    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(ProgressPaneTest)
#include "ProgressPaneTest.moc"
