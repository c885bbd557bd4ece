// The keys everyone knows in the tree pane (Delete, F2, Insert) and not in the editor,
// the key of 节点 › 保存, the pane that tells what is unsaved, and back and forward
// through the nodes visited: the commands, the keys and the mouse buttons, each step
// taking the selection road with its question about an edited note.
#include "FrameStatusBar.h"
#include "ProgramFixture.h"
#include "dialogs/NewNode.h"
#include "dialogs/NodeSet.h"

#include <QDialog>
#include <QMouseEvent>

// Each test starts the program on a small book in a fixture of its own, so no state passes from
// one test to the next. It sends keys, clicks or commands and then compares what the document, the
// panes, the list of nodes and the note files hold. Answers to questions and dialogs are queued
// before the step that raises them, and the fixture records what was shown for checking
// afterwards. The slots ending in _data give rows to the slot of the same name, which runs once
// for each row.
class TreeKeysTest : public QObject {
    Q_OBJECT

private slots:
    void treeKeysGiveTheNodeCommands_data();
    void treeKeysGiveTheNodeCommands();
    void theKeysTypeInTheEditor();
    void nodeSaveHasAKey();
    void theUnsavedPaneFollowsTheFlags();
    void backAndForward();
    void stepsAskAboutTheEditedNote_data();
    void stepsAskAboutTheEditedNote();
    void mouseButtonsAndDesktopKeys();
};

namespace {

// A with its children B and C (top-level nodes cannot be deleted).
const std::string kBook = "\tA\tNoteDAT/A.dat\r\n/A\tB\tNoteDAT/B.dat\r\n/A\tC\tNoteDAT/C.dat\r\n";

void StartBook(ProgramFixture& f)
{
    f.writeIndex(QStringLiteral("book.nid"), kBook);
    // The notes are written before the start, as A's is shown on opening. Each text holds its own
    // path, so B's is "note NoteDAT/B.dat" and a test can tell which note the editor shows.
    for (const char* file : {"NoteDAT/A.dat", "NoteDAT/B.dat", "NoteDAT/C.dat"})
        f.folder().writeNote(file, std::string("note ") + file);
    QVERIFY(f.start({QStringLiteral("book.nid")}));
    f.frame().activateWindow();
    // Qt matches shortcuts only in the active window, so keys sent before this could go unnoticed.
    QVERIFY(QTest::qWaitForWindowActive(&f.frame()));
}

// Visits A (opened), then B, then C.
void VisitAll(ProgramFixture& f)
{
    // Two moves leave A and B behind C: two steps back and none forward.
    QVERIFY(f.tree().GoToItem(ItemNamed(f.doc(), "B")));
    QVERIFY(f.tree().GoToItem(ItemNamed(f.doc(), "C")));
    QCOMPARE(CurrentName(f.doc()), std::string("C"));
}

} // namespace

void TreeKeysTest::treeKeysGiveTheNodeCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown"); // the box or dialog the command shows

    // For Delete the second value is the title of a message box; for the other two keys it is the
    // class name the dialog handler reports.
    QTest::newRow("nominal: Delete asks as 删除节点 does") << int(Qt::Key_Delete) << "确认删除";
    QTest::newRow("nominal: F2 is 更改") << int(Qt::Key_F2) << "CNodeSet";
    QTest::newRow("nominal: Insert is 新建") << int(Qt::Key_Insert) << "CNewNode";
}

void TreeKeysTest::treeKeysGiveTheNodeCommands()
{
    QFETCH(int, key);
    QFETCH(QString, shown);
    ProgramFixture f;
    StartBook(f);
    QString dialog;
    // Only the Delete row uses this answer; F2 and Insert open a dialog and leave it queued.
    f.prompts().answer(PromptAnswer::No);
    // The dialog is known by its class. If none opens, the name stays empty and the comparison
    // below fails.
    f.prompts().answerDialog([&dialog](QDialog& opened) {
        dialog = dynamic_cast<CNodeSet*>(&opened)   ? QStringLiteral("CNodeSet")
                 : dynamic_cast<CNewNode*>(&opened) ? QStringLiteral("CNewNode")
                                                    : QStringLiteral("other");
        return int(QDialog::Rejected);
    });
    QVERIFY(f.tree().GoToItem(ItemNamed(f.doc(), "B")));
    // The active pane decides what these keys mean, so it is set before the key is sent.
    f.frame().SetActivePane(&f.tree());
    QTest::keyClick(&f.tree(), Qt::Key(key));
    if (key == Qt::Key_Delete) {
        QCOMPARE(f.prompts().messages().size(), std::size_t(1));
        CompareBox(f.prompts().messages().front(),
                   QStringLiteral("删除后不可恢复哦，你真的要删除吗?"), shown, PromptButtons::YesNo,
                   PromptIcon::None, &f.tree());
        QCOMPARE(f.prompts().dialogsRun(), std::size_t(0));
    } else {
        QVERIFY(f.prompts().messages().empty());
        QCOMPARE(dialog, shown);
    }
    // Nothing was changed by a question answered No or a dialog cancelled.
    QCOMPARE(f.listNames(), std::string("A|B|C"));
    QCOMPARE(CurrentName(f.doc()), std::string("B"));
}

void TreeKeysTest::theKeysTypeInTheEditor()
{
    ProgramFixture f;
    StartBook(f);
    f.frame().SetActivePane(&f.editor());
    // At the start Delete has a character to take, the "n" of "note"; at the end it would change
    // nothing and prove nothing.
    f.editor().moveCursor(QTextCursor::Start);
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_F2, Qt::Key_Insert})
        QTest::keyClick(&f.editor(), key);
    // The editor's own Delete took the first character; no command ran.
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("ote NoteDAT/A.dat"));
    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.prompts().dialogsRun(), std::size_t(0));
    QCOMPARE(f.listNames(), std::string("A|B|C"));
}

void TreeKeysTest::nodeSaveHasAKey()
{
    ProgramFixture f;
    StartBook(f);
    f.frame().SetActivePane(&f.editor());
    f.editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.editor(), QStringLiteral("!"));
    // The flag must be set first, or finding it clear after the key would prove nothing.
    QVERIFY(f.doc().m_bNoteModified);
    QTest::keyClick(&f.editor(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(!f.doc().m_bNoteModified);
    // A cleared flag alone does not show that the note was written, so the file is read too.
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("note NoteDAT/A.dat!"));
}

void TreeKeysTest::theUnsavedPaneFollowsTheFlags()
{
    ProgramFixture f;
    StartBook(f);
    FrameStatusBar& bar = *f.frame().frameStatusBar();
    // Asking for the update directly lets the text be compared at once, without waiting for the
    // pane's own look.
    f.frame().UpdateUnsavedPane();
    QCOMPARE(bar.unsavedText(), QStringLiteral("笔记已保存 树已保存"));
    f.frame().SetActivePane(&f.editor());
    QTest::keyClicks(&f.editor(), QStringLiteral("x"));
    f.frame().UpdateUnsavedPane();
    QCOMPARE(bar.unsavedText(), QStringLiteral("笔记未保存 树已保存"));
    // Set by hand and with no update asked for, so that only the pane's own look can show it.
    f.doc().m_bTreeModified = true;
    // It looks again by itself.
    QTRY_COMPARE(bar.unsavedText(), QStringLiteral("笔记未保存 树未保存"));
    // Saving the note clears the note's half only; the tree stays unsaved.
    f.trigger(ID_NODE_SAVE);
    QTRY_COMPARE(bar.unsavedText(), QStringLiteral("笔记已保存 树未保存"));
}

void TreeKeysTest::backAndForward()
{
    ProgramFixture f;
    StartBook(f);
    QVERIFY(!f.enabled(ID_GO_BACK));
    VisitAll(f);
    QVERIFY(f.enabled(ID_GO_BACK));
    QVERIFY(!f.enabled(ID_GO_FORWARD));
    f.trigger(ID_GO_BACK);
    QCOMPARE(CurrentName(f.doc()), std::string("B"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note NoteDAT/B.dat"));
    // The document, the editor and the tree's selection must all agree after a step.
    QCOMPARE(f.tree().GetTreeCtrl().GetSelectedItem(), ItemNamed(f.doc(), "B"));
    f.trigger(ID_GO_BACK);
    QCOMPARE(CurrentName(f.doc()), std::string("A"));
    QVERIFY(!f.enabled(ID_GO_BACK));
    f.trigger(ID_GO_FORWARD);
    QCOMPARE(CurrentName(f.doc()), std::string("B"));
    // A node deleted is passed over.
    QVERIFY(f.tree().GoToItem(ItemNamed(f.doc(), "C")));
    // C is current here, so it is the node the command deletes.
    f.prompts().answer(PromptAnswer::Yes);
    f.trigger(ID_NODE_DELETE);
    QCOMPARE(f.listNames(), std::string("A|B"));
    // The loop goes back until the command is off, wherever the delete left the selection. The
    // limit of 5 ends it even if the command never goes off.
    for (int steps = 0; f.enabled(ID_GO_BACK) && steps < 5; ++steps) {
        f.trigger(ID_GO_BACK);
        QVERIFY(CurrentName(f.doc()) != "C");
    }
    QCOMPARE(CurrentName(f.doc()), std::string("A"));
    // From the keyboard, whichever pane is active.
    f.frame().SetActivePane(&f.editor());
    // With C gone, the step forward from A is B.
    QTest::keyClick(&f.editor(), Qt::Key_BracketRight, Qt::AltModifier);
    QCOMPARE(CurrentName(f.doc()), std::string("B"));
    // Back was off while A was current, and the next key must find it on.
    f.frame().router().refresh(); // as the event loop does before the next key
    QTest::keyClick(&f.editor(), Qt::Key_BracketLeft, Qt::AltModifier);
    QCOMPARE(CurrentName(f.doc()), std::string("A"));
    QVERIFY(f.prompts().allAnswersUsed());
}

void TreeKeysTest::stepsAskAboutTheEditedNote_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<QString>("saved"); // B's note afterwards

    // The edit adds "+" to B's note: Yes leaves it in the file, No leaves the file as it was.
    QTest::newRow("nominal: Yes saves and goes back") << PromptAnswer::Yes << "note NoteDAT/B.dat+";
    QTest::newRow("nominal: No drops the edit and goes back")
        << PromptAnswer::No << "note NoteDAT/B.dat";
}

void TreeKeysTest::stepsAskAboutTheEditedNote()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(QString, saved);
    ProgramFixture f;
    StartBook(f);
    // Moving from A to B gives the command a node to go back to.
    QVERIFY(f.tree().GoToItem(ItemNamed(f.doc(), "B")));
    f.frame().SetActivePane(&f.editor());
    f.editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.editor(), QStringLiteral("+"));
    f.prompts().answer(answer);
    f.trigger(ID_GO_BACK);
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    CompareBox(f.prompts().messages().front(), QStringLiteral("节点文件已经改变，是否保存？"),
               QStringLiteral("保存文件"), PromptButtons::YesNo, PromptIcon::None, &f.tree());
    // Both answers let the step go on; they differ only in what is saved.
    QCOMPARE(CurrentName(f.doc()), std::string("A"));
    QCOMPARE(QString::fromStdString(f.folder().readNote("NoteDAT/B.dat")), saved);
    // And forward again: B as it is on disk.
    f.trigger(ID_GO_FORWARD);
    QCOMPARE(CurrentName(f.doc()), std::string("B"));
    // After No the "+" must be gone here too: the dropped edit may not come back with the node.
    QCOMPARE(f.editor().toPlainText(), saved);
}

void TreeKeysTest::mouseButtonsAndDesktopKeys()
{
    ProgramFixture f;
    StartBook(f);
    VisitAll(f);
    // In a scroll area the viewport is the widget that receives the mouse, so the click goes
    // there.
    QTest::mouseClick(f.tree().viewport(), Qt::BackButton, {}, QPoint(5, 5));
    QCOMPARE(CurrentName(f.doc()), std::string("B"));
    // The editor goes on from where the tree's click ended, B to A: both panes step through one
    // history.
    QTest::mouseClick(f.editor().viewport(), Qt::BackButton, {}, QPoint(5, 5));
    QCOMPARE(CurrentName(f.doc()), std::string("A"));
    QTest::mouseClick(f.editor().viewport(), Qt::ForwardButton, {}, QPoint(5, 5));
    QCOMPARE(CurrentName(f.doc()), std::string("B"));
    f.frame().SetActivePane(&f.tree());
    f.frame().router().refresh(); // as the event loop does before the next key
    QTest::keyClick(&f.tree(), Qt::Key_Back);
    QCOMPARE(CurrentName(f.doc()), std::string("A"));
    f.frame().router().refresh();
    QTest::keyClick(&f.tree(), Qt::Key_Forward);
    QCOMPARE(CurrentName(f.doc()), std::string("B"));
    // No note was edited, so no step had a reason to ask.
    QVERIFY(f.prompts().messages().empty());
}

QTEST_MAIN(TreeKeysTest)
#include "TreeKeysTest.moc"
