// A run of the program from start to end: files dropped on the window, the recent files
// kept in the profile from one run to the next, the About command, the exit code.
#include "ProgramFixture.h"
#include "app/DropData.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QUrl>

// Where a drop lands.
enum class DropTarget { Editor, Tree, Toolbar };
// Lets QTest keep the enum in a test table: addColumn and QFETCH below find it through its
// metatype.
Q_DECLARE_METATYPE(DropTarget)

class ProgramRunTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs the slots in this order; one whose name ends in _data fills the table for its
    // namesake and is not a test itself.
    void droppedFilesOpenInTurn();
    void droppedDataWithoutLocalFilesIsRefused();
    void filesDroppedOnAnyPartOpenAsIndexes_data();
    void filesDroppedOnAnyPartOpenAsIndexes();
    void textDroppedOnTheEditorGoesIntoTheNote();
    void recentFilesLastFromOneRunToTheNext();
    void aboutCommandShowsTheAboutBox();
    void exitCommandEndsWithCodeOne();
};

// Each local file of a drop opens in place of the one before, so the last one stays open.
void ProgramRunTest::droppedFilesOpenInTurn()
{
    ProgramFixture f;
    const QString first = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    const QString second = f.writeIndex(QStringLiteral("other.nid"), "\tX\t\r\n");
    QVERIFY(f.start());
    f.doc().m_bTreeModified = true;
    // Unsaved work is asked about before the first file replaces it, and only then.
    f.prompts().answer(PromptAnswer::No);

    // The web address is passed over without spoiling the drop; alone it would be refused, as the
    // next test checks.
    QVERIFY(Drop(f.frame(), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second),
                             QUrl(QStringLiteral("https://example.org/remote.nid"))}));

    // Polled, since the files may open after Drop has returned. Of the two files, just other.nid
    // has a node X.
    QTRY_COMPARE(f.listNames(), std::string("X"));
    QCOMPARE(f.frame().windowTitle(), QStringLiteral("other.nid - Plumaro"));
    // small.nid was unchanged when other.nid replaced it, so no second question came.
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    QCOMPARE(f.prompts().messages().front().text, QStringLiteral("将改动保存到 无标题？"));
    QVERIFY(f.prompts().allAnswersUsed());
    // Newest first: small.nid, opened before other.nid, has moved down to second place.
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

void ProgramRunTest::filesDroppedOnAnyPartOpenAsIndexes_data()
{
    QTest::addColumn<DropTarget>("target");
    // Whether text is typed into A's note before the drop; the one row with true has a question
    // and a saved note to show for it.
    QTest::addColumn<bool>("edited");
    QTest::newRow("nominal: on the editor") << DropTarget::Editor << false;
    QTest::newRow("nominal: on the editor holding an edited note, which is asked about")
        << DropTarget::Editor << true;
    QTest::newRow("nominal: on the tree") << DropTarget::Tree << false;
    QTest::newRow("nominal: on the toolbar") << DropTarget::Toolbar << false;
}

void ProgramRunTest::filesDroppedOnAnyPartOpenAsIndexes()
{
    QFETCH(DropTarget, target);
    QFETCH(bool, edited);
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    f.folder().writeNote("NoteDAT/A.dat", "note A");
    const QString other = f.writeIndex(QStringLiteral("other.nid"), "\tX\t\r\n");
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    if (edited) {
        f.frame().SetActivePane(&f.editor());
        f.editor().moveCursor(QTextCursor::End);
        QTest::keyClicks(&f.editor(), QStringLiteral(" edited"));
        f.prompts().answer(PromptAnswer::Yes);
    }
    const QString note = f.editor().toPlainText();
    // The editor and the tree are scroll areas, which take drops on their viewport; the toolbar
    // takes them itself.
    QWidget* on = target == DropTarget::Editor ? f.editor().viewport()
                  : target == DropTarget::Tree ? f.tree().viewport()
                                               : static_cast<QWidget*>(f.frame().toolBar());
    // File managers offer the file's address as text, too.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(other)});
    data.setText(QUrl::fromLocalFile(other).toString());

    QVERIFY(DropData(*on, data));

    // Nothing went into the note.
    QCOMPARE(f.editor().toPlainText(), note);
    // In the edited row the flag is still set here: the save that clears it comes with the
    // opening, which the polled check below waits for.
    QCOMPARE(f.doc().m_bNoteModified, edited);
    QTRY_COMPARE(f.listNames(), std::string("X"));
    QCOMPARE(f.frame().windowTitle(), QStringLiteral("other.nid - Plumaro"));
    QCOMPARE(f.prompts().messages().size(), std::size_t(edited ? 1 : 0));
    if (edited)
        CompareBox(f.prompts().messages().front(), QStringLiteral("节点文件已经改变，是否保存？"),
                   QStringLiteral("保存文件"), PromptButtons::YesNoCancel, PromptIcon::None,
                   &f.frame());
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"),
             std::string(edited ? "note A edited" : "note A"));
}

// Text without file addresses is left to the editor, which takes it as an edit of the open note.
void ProgramRunTest::textDroppedOnTheEditorGoesIntoTheNote()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    f.folder().writeNote("NoteDAT/A.dat", "note A");
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    QMimeData data;
    data.setText(QStringLiteral("dragged"));

    QVERIFY(DropData(*f.editor().viewport(), data));

    // Dropped below the note's one line: at its end.
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note Adragged"));
    QVERIFY(f.doc().m_bNoteModified);
    QCOMPARE(f.frame().windowTitle(), QStringLiteral("small.nid - Plumaro"));
}

void ProgramRunTest::recentFilesLastFromOneRunToTheNext()
{
    ProgramFixture f;
    QStringList paths;
    // One file more than the list holds, so tree0.nid has to fall out.
    for (int i = 0; i < 5; ++i)
        paths << f.writeIndex(QStringLiteral("tree%1.nid").arg(i), kSmallIndex);
    QVERIFY(f.start());
    for (const QString& path : paths)
        QCOMPARE(f.documents().OpenDocumentFile(path), IndexDocumentManager::OpenResult::Opened);
    // Opened again, an entry moves to the top; at most four are kept.
    QCOMPARE(f.documents().OpenDocumentFile(paths[2]), IndexDocumentManager::OpenResult::Opened);
    // After five files the list is tree4, tree3, tree2, tree1. Opening tree2 again takes it out of
    // third place and puts it first, and tree1 keeps its place at the end.
    const QStringList kept{paths[2], paths[4], paths[3], paths[1]};
    QCOMPARE(f.app().recentFiles().files(), kept);

    QCOMPARE(f.app().ExitInstance(), 1);
    QCOMPARE(Profile().recentFiles(), kept);

    // The next run starts with them, in the same order.
    CPlumaroApp next(f.prompts(), f.print());
    // A bare application object, not a second ProgramFixture: the fixture's constructor would wipe
    // the profile this run has to read.
    QVERIFY(next.InitInstance({}));
    QCOMPARE(next.recentFiles().files(), kept);
    QCOMPARE(next.ExitInstance(), 1);
}

void ProgramRunTest::aboutCommandShowsTheAboutBox()
{
    ProgramFixture f;
    QVERIFY(f.start());
    bool shown = false;
    // The callback gets the dialog the command opens and answers it with the result code of OK.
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
    // Made before the command is given, as a spy records only the signals sent after its creation.
    QSignalSpy quit(&f.app(), &CPlumaroApp::quitRequested);
    f.trigger(ID_APP_EXIT);
    QCOMPARE(quit.size(), 1);
    // The signal's first argument is the exit code; ExitInstance returns the same number on its
    // own.
    QCOMPARE(quit.constFirst().constFirst().toInt(), 1);
    QCOMPARE(f.app().ExitInstance(), 1);
}

QTEST_MAIN(ProgramRunTest)
#include "ProgramRunTest.moc"
