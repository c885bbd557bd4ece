// Coming back where the user left off: the current node, the expanded items and the
// place in each note, put back when a notebook is opened again (by a later start or
// after another notebook); a node that has gone, a file that is not ours, the option
// turned off; and the start from the desktop entry that opens the most recent notebook.
#include "ProgramFixture.h"
#include "session/SessionKeeper.h"
#include "session/SessionStore.h"

#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>

class SessionRestoreTest : public QObject {
    Q_OBJECT

private slots:
    void putsBackWhereTheUserWas_data();
    void putsBackWhereTheUserWas();
    void scrollPositionsComeBack();
    void anotherNotebookInBetween();
    void aDamagedSessionFileIsPassedOver();
    void theOptionIsKeptInTheProfile();
    void desktopStartOpensTheMostRecentNotebook_data();
    void desktopStartOpensTheMostRecentNotebook();
};

namespace {

// A with child C, B with child D; every node but D has a note of a few lines.
const std::string kBook = "\tA\tNoteDAT/A.dat\r\n/A\tC\tNoteDAT/C.dat\r\n"
                          "\tB\tNoteDAT/B.dat\r\n/B\tD\t\r\n";
const std::string kNote = "line one\r\nline two\r\nline three\r\n";
const QSize kWindowSize(640, 420);
constexpr int kTreeWidth = 150;

void WriteBook(ProgramFixture& f, const std::string& index = kBook)
{
    f.writeIndex(QStringLiteral("book.nid"), index);
    for (const char* file : {"NoteDAT/A.dat", "NoteDAT/B.dat", "NoteDAT/C.dat"})
        f.folder().writeNote(file, kNote);
}

void PutCursor(CPlumaroView& editor, int position)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
}

bool Expanded(CLeftView& tree, HTREEITEM item)
{
    return tree.isExpanded(tree.GetTreeCtrl().indexOf(item));
}

void SetRestoring(bool on)
{
    Profile profile;
    profile.setRestorePlace(on);
    profile.sync();
}

// The user opens the book, expands A, reads B at position 12, then C at position 3,
// and the program ends.
void LeaveOff(ProgramFixture& f)
{
    QVERIFY(f.start({QStringLiteral("book.nid")}));
    f.frame().resize(kWindowSize);
    f.frame().splitter()->setSizes({kTreeWidth, kWindowSize.width() - kTreeWidth});
    CLeftView& tree = f.tree();
    tree.expand(tree.GetTreeCtrl().indexOf(ItemNamed(f.doc(), "A")));
    QVERIFY(tree.GoToItem(ItemNamed(f.doc(), "B")));
    PutCursor(f.editor(), 12);
    QVERIFY(tree.GoToItem(ItemNamed(f.doc(), "C")));
    PutCursor(f.editor(), 3);
    f.app().session()->keepNow();
    // The window lets go of the index, as a program that ended would.
    QVERIFY(f.documents().OnFileNew());
    f.app().session()->keepNow();
}

} // namespace

void SessionRestoreTest::putsBackWhereTheUserWas_data()
{
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<QString>("index"); // the book as the next start finds it
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("cursor"); // -1: where a load leaves it, at the end

    const QString book = QString::fromStdString(kBook);
    QTest::newRow("nominal: node, expanded item and cursor come back")
        << true << book << "C" << true << 3;
    QTest::newRow("nominal: turned off, the book opens as always")
        << false << book << "A" << false << -1;
    QTest::newRow("robustness: the node left has gone: the first node, A still expanded")
        << true
        << QStringLiteral("\tA\tNoteDAT/A.dat\r\n/A\tE\tNoteDAT/C.dat\r\n\tB\tNoteDAT/B.dat\r\n")
        << "A" << true << -1;
}

void SessionRestoreTest::putsBackWhereTheUserWas()
{
    QFETCH(bool, restoring);
    QFETCH(QString, index);
    QFETCH(QString, current);
    QFETCH(bool, expanded);
    QFETCH(int, cursor);
    ProgramFixture f;
    WriteBook(f);
    SetRestoring(restoring);
    LeaveOff(f);

    f.writeIndex(QStringLiteral("book.nid"), index.toStdString());
    CPlumaroApp next(f.prompts(), f.print());
    QVERIFY(next.InitInstance({QStringLiteral("book.nid")}));
    CPlumaroDoc& doc = *next.document();
    CLeftView& tree = *next.mainFrame()->leftView();
    CPlumaroView& editor = *next.mainFrame()->editView();
    QCOMPARE(QString::fromStdString(CurrentName(doc)), current);
    QCOMPARE(Expanded(tree, ItemNamed(doc, "A")), expanded);
    const int end = int(editor.toPlainText().size());
    QCOMPARE(editor.textCursor().position(), cursor < 0 ? end : cursor);
    if (restoring && current != u"A")
        QCOMPARE(tree.GetTreeCtrl().GetSelectedItem(), doc.m_pCurrent->m_hItem);
    QCOMPARE(editor.toPlainText(), QStringLiteral("line one\nline two\nline three\n"));
    // The window as it was left: the program's own, whichever notebook is opened.
    QCOMPARE(next.mainFrame()->size() == kWindowSize, restoring);
    QCOMPARE(next.mainFrame()->splitter()->sizes().constFirst() == kTreeWidth, restoring);
    // Every note has its own place.
    QVERIFY(tree.GoToItem(ItemNamed(doc, "B")));
    QCOMPARE(editor.textCursor().position(), restoring ? 12 : end);
    QVERIFY(f.prompts().messages().empty());
    QVERIFY(!doc.m_bTreeModified && !doc.m_bNoteModified);
}

void SessionRestoreTest::scrollPositionsComeBack()
{
    ProgramFixture f;
    std::string index;
    for (int node = 0; node < 300; ++node)
        index += "\tN" + std::to_string(node) + (node == 150 ? "\tNoteDAT/LONG.dat\r\n" : "\t\r\n");
    f.writeIndex(QStringLiteral("book.nid"), index);
    std::string note;
    for (int line = 0; line < 500; ++line)
        note += "line " + std::to_string(line) + "\r\n";
    f.folder().writeNote("NoteDAT/LONG.dat", note);
    SetRestoring(true);
    QVERIFY(f.start({QStringLiteral("book.nid")}));
    QVERIFY(f.tree().GoToItem(ItemNamed(f.doc(), "N150")));
    // The cursor where the user reads, on a line in view.
    const int reading = f.editor().document()->findBlockByNumber(205).position() + 2;
    PutCursor(f.editor(), reading);
    f.editor().verticalScrollBar()->setValue(200);
    f.tree().verticalScrollBar()->setValue(120);
    QTest::qWait(20);
    QCOMPARE(f.editor().verticalScrollBar()->value(), 200);
    f.app().session()->keepNow();
    QVERIFY(f.documents().OnFileNew());
    f.app().session()->keepNow();

    CPlumaroApp next(f.prompts(), f.print());
    QVERIFY(next.InitInstance({QStringLiteral("book.nid")}));
    QCOMPARE(CurrentName(*next.document()), std::string("N150"));
    QVERIFY(QTest::qWaitForWindowExposed(next.mainFrame()));
    QTRY_COMPARE(next.mainFrame()->leftView()->verticalScrollBar()->value(), 120);
    QTRY_COMPARE(next.mainFrame()->editView()->verticalScrollBar()->value(), 200);
    QCOMPARE(next.mainFrame()->editView()->textCursor().position(), reading);
}

void SessionRestoreTest::anotherNotebookInBetween()
{
    ProgramFixture f;
    WriteBook(f);
    f.writeIndex(QStringLiteral("other.nid"), "\tX\t\r\n");
    SetRestoring(true);
    QVERIFY(f.start({QStringLiteral("book.nid")}));
    QVERIFY(f.tree().GoToItem(ItemNamed(f.doc(), "D")));
    QCOMPARE(f.documents().OpenDocumentFile(QStringLiteral("other.nid")),
             IndexDocumentManager::OpenResult::Opened);
    QCOMPARE(CurrentName(f.doc()), std::string("X"));
    QCOMPARE(f.documents().OpenDocumentFile(QStringLiteral("book.nid")),
             IndexDocumentManager::OpenResult::Opened);
    QCOMPARE(CurrentName(f.doc()), std::string("D"));
    // D's parent is opened to show it.
    QVERIFY(Expanded(f.tree(), ItemNamed(f.doc(), "B")));
}

void SessionRestoreTest::aDamagedSessionFileIsPassedOver()
{
    ProgramFixture f;
    WriteBook(f);
    SetRestoring(true);
    LeaveOff(f);
    const SessionStore store = SessionStore::ForUser();
    const std::string index = QFile::encodeName(f.folder().path() + "/book.nid").toStdString();
    QFile file(QString::fromStdString(store.NotebookFile(index).string()));
    QVERIFY(file.exists());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("plumaro-notebook-session 1\nindex \\", 35) + QByteArray(100, '\xff'));
    file.close();

    CPlumaroApp next(f.prompts(), f.print());
    QVERIFY(next.InitInstance({QStringLiteral("book.nid")}));
    QCOMPARE(CurrentName(*next.document()), std::string("A"));
    QVERIFY(f.prompts().messages().empty());
}

void SessionRestoreTest::theOptionIsKeptInTheProfile()
{
    ProgramFixture f;
    QVERIFY(f.start());
    // Off for a start of the program's own, until the user turns it on.
    QCOMPARE(f.frame().router().actions(ID_VIEW_RESTORE_PLACE).size(), 1);
    QAction* item = f.frame().router().actions(ID_VIEW_RESTORE_PLACE).constFirst();
    f.frame().router().refresh();
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    f.trigger(ID_VIEW_RESTORE_PLACE);
    f.frame().router().refresh();
    QVERIFY(item->isChecked());
    QCOMPARE(Profile().restorePlace(), std::optional<bool>(true));
    f.trigger(ID_VIEW_RESTORE_PLACE);
    QCOMPARE(Profile().restorePlace(), std::optional<bool>(false));
}

void SessionRestoreTest::desktopStartOpensTheMostRecentNotebook_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("profile"); // the option as kept; empty: never chosen
    QTest::addColumn<QString>("title");

    QTest::newRow("nominal: the most recent one still there") << QStringList{"--desktop"} << ""
                                                              << "book.nid - Plumaro";
    QTest::newRow("nominal: turned off by the user") << QStringList{"--desktop"} << "false"
                                                     << "无标题 - Plumaro";
    QTest::newRow("nominal: a start of its own opens nothing") << QStringList{} << ""
                                                               << "无标题 - Plumaro";
    QTest::newRow("nominal: ...even with the option on") << QStringList{} << "true"
                                                         << "无标题 - Plumaro";
}

void SessionRestoreTest::desktopStartOpensTheMostRecentNotebook()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, profile);
    QFETCH(QString, title);
    ProgramFixture f;
    WriteBook(f);
    {
        Profile kept;
        kept.setRecentFiles({f.folder().path() + "/gone.nid", f.folder().path() + "/book.nid"});
        if (!profile.isEmpty())
            kept.setRestorePlace(profile == u"true");
        kept.sync();
    }
    QVERIFY(f.start(arguments));
    QCOMPARE(f.frame().windowTitle(), title);
    QVERIFY(f.prompts().messages().empty());
}

QTEST_MAIN(SessionRestoreTest)
#include "SessionRestoreTest.moc"
