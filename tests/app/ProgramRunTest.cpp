// A run of the program from start to end: files dropped on the window, the recent files
// kept in the profile from one run to the next, the About command, the exit code.
#include "ProgramFixture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

class ProgramRunTest : public QObject {
    Q_OBJECT

private slots:
    void droppedFilesOpenInTurn();
    void droppedDataWithoutLocalFilesIsRefused();
    void recentFilesLastFromOneRunToTheNext();
    void aboutCommandShowsTheAboutBox();
    void exitCommandEndsWithCodeOne();
};

namespace {

// Sends a drag entering the window and the drop that follows; true when both were taken.
bool Drop(QWidget& window, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(window.width() / 2, window.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

} // namespace

void ProgramRunTest::droppedFilesOpenInTurn()
{
    ProgramFixture f;
    const QString first = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    const QString second = f.writeIndex(QStringLiteral("other.nid"), "\tX\t\r\n");
    QVERIFY(f.start());
    f.doc().m_bTreeModified = true;
    // Unsaved work is asked about before the first file replaces it, and only then.
    f.prompts().answer(PromptAnswer::No);

    QVERIFY(Drop(f.frame(), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second),
                             QUrl(QStringLiteral("https://example.org/remote.nid"))}));

    QTRY_COMPARE(f.listNames(), std::string("X"));
    QCOMPARE(f.frame().windowTitle(), QStringLiteral("other.nid - Plumaro"));
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    QCOMPARE(f.prompts().messages().front().text, QStringLiteral("将改动保存到 无标题？"));
    QVERIFY(f.prompts().allAnswersUsed());
    QCOMPARE(f.app().recentFiles().files(), (QStringList{second, first}));
}

void ProgramRunTest::droppedDataWithoutLocalFilesIsRefused()
{
    ProgramFixture f;
    QVERIFY(f.start());
    QVERIFY(!Drop(f.frame(), {QUrl(QStringLiteral("https://example.org/remote.nid"))}));
    QVERIFY(!Drop(f.frame(), {}));
    QCOMPARE(f.frame().windowTitle(), QStringLiteral("无标题 - Plumaro"));
}

void ProgramRunTest::recentFilesLastFromOneRunToTheNext()
{
    ProgramFixture f;
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << f.writeIndex(QStringLiteral("tree%1.nid").arg(i), kSmallIndex);
    QVERIFY(f.start());
    for (const QString& path : paths)
        QCOMPARE(f.documents().OpenDocumentFile(path), IndexDocumentManager::OpenResult::Opened);
    // Opened again, an entry moves to the top; at most four are kept.
    QCOMPARE(f.documents().OpenDocumentFile(paths[2]), IndexDocumentManager::OpenResult::Opened);
    const QStringList kept{paths[2], paths[4], paths[3], paths[1]};
    QCOMPARE(f.app().recentFiles().files(), kept);

    QCOMPARE(f.app().ExitInstance(), 1);
    QCOMPARE(Profile().recentFiles(), kept);

    // The next run starts with them, in the same order.
    CPlumaroApp next(f.prompts(), f.print());
    QVERIFY(next.InitInstance({}));
    QCOMPARE(next.recentFiles().files(), kept);
    QCOMPARE(next.ExitInstance(), 1);
}

void ProgramRunTest::aboutCommandShowsTheAboutBox()
{
    ProgramFixture f;
    QVERIFY(f.start());
    bool shown = false;
    f.prompts().answerDialog([&](QDialog& dialog) {
        shown = qobject_cast<CAboutDlg*>(&dialog) && dialog.parentWidget() == &f.frame();
        return int(QDialog::Accepted);
    });
    f.trigger(ID_APP_ABOUT);
    QVERIFY(shown);
    QVERIFY(f.prompts().allAnswersUsed());
}

void ProgramRunTest::exitCommandEndsWithCodeOne()
{
    ProgramFixture f;
    QVERIFY(f.start());
    QSignalSpy quit(&f.app(), &CPlumaroApp::quitRequested);
    f.trigger(ID_APP_EXIT);
    QCOMPARE(quit.size(), 1);
    QCOMPARE(quit.constFirst().constFirst().toInt(), 1);
    QCOMPARE(f.app().ExitInstance(), 1);
}

QTEST_MAIN(ProgramRunTest)
#include "ProgramRunTest.moc"
