// Reshaping the tree in the whole program: the menu items and keys of the new commands,
// Undo and Redo in the Edit menu for the pane that is active, the history across Save,
// Open and New, and the status bar's count of hidden nodes after an open.
#include "FrameStatusBar.h"
#include "StringTable.h"
#include "app/ProgramFixture.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

// A and B at the top, A with the children C and D; a node waiting for a deleted /A/gone.
const std::string kIndex = "\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n/A\tD\t\r\n\tB\tNoteDAT/B.dat\r\n"
                           "/A/gone\tlost\t\r\n";

} // namespace

class TreeShapeProgramTest : public QObject {
    Q_OBJECT

private slots:
    void theNewCommandsFollowTheCurrentNodeAndThePane();
    void keysMoveAndUndoInTheTreePane();
    void theEditorKeepsItsOwnUndo();
    void saveKeepsTheHistoryOpenAndNewForgetIt();
    void theStatusBarCountsHiddenNodesAfterAnOpen();
    void filesDroppedOnTheTreePaneStillOpen();
};

void TreeShapeProgramTest::theNewCommandsFollowTheCurrentNodeAndThePane()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("shape.nid"), kIndex);
    QVERIFY(f.start({QStringLiteral("shape.nid")}));
    const QList<int> ids{ID_NODE_MOVE_UP, ID_NODE_MOVE_DOWN, ID_NODE_DEMOTE,
                         ID_NODE_PROMOTE, ID_NODE_HIDDEN,    ID_EDIT_REDO};
    const auto enabling = [&f, &ids] {
        QString states;
        for (const int id : ids)
            states += f.enabled(id) ? u'1' : u'0';
        return states;
    };

    // A, current after the open, is the first of the top level.
    QCOMPARE(enabling(), QStringLiteral("010010"));
    Select(f, "D");
    QTRY_COMPARE(enabling(), QStringLiteral("101110"));
    Select(f, "C");
    QTRY_COMPARE(enabling(), QStringLiteral("010110"));

    QTest::mouseClick(f.editor().viewport(), Qt::LeftButton);
    QCOMPARE(enabling(), QStringLiteral("000000"));
}

void TreeShapeProgramTest::keysMoveAndUndoInTheTreePane()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("shape.nid"), kIndex);
    QVERIFY(f.start({QStringLiteral("shape.nid")}));
    const QString start = ShownTree(f);
    Select(f, "D");
    f.frame().router().refresh();
    QVERIFY(!f.enabled(ID_EDIT_UNDO));

    QTest::keyClick(&f.tree(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  D\n  C\nB\n"));
    f.frame().router().refresh();
    QTest::keyClick(&f.tree(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  C\nD\nB\n"));
    QVERIFY(f.doc().m_bTreeModified);

    // Undo in the Edit menu and its two keys, then Redo.
    QVERIFY(f.enabled(ID_EDIT_UNDO));
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  D\n  C\nB\n"));
    f.frame().router().refresh();
    QTest::keyClick(&f.tree(), Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(ShownTree(f), start);
    f.frame().router().refresh();
    QTest::keyClick(&f.tree(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  D\n  C\nB\n"));
    f.frame().router().refresh();
    QTest::keyClick(&f.tree(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ShownTree(f), start);
    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("D"));
    QVERIFY(f.prompts().messages().empty());
}

void TreeShapeProgramTest::theEditorKeepsItsOwnUndo()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("shape.nid"), kIndex);
    f.folder().writeNote("NoteDAT/A.dat", "note A");
    QVERIFY(f.start({QStringLiteral("shape.nid")}));
    f.trigger(ID_NODE_MOVE_DOWN);
    const QString moved = ShownTree(f);

    QTest::mouseClick(f.editor().viewport(), Qt::LeftButton);
    QVERIFY(!f.enabled(ID_EDIT_UNDO));
    f.editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.editor(), QStringLiteral("xy"));
    QVERIFY(f.enabled(ID_EDIT_UNDO));
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note A"));
    QVERIFY(f.enabled(ID_EDIT_REDO));
    f.trigger(ID_EDIT_REDO);
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note Axy"));
    QCOMPARE(ShownTree(f), moved);
}

void TreeShapeProgramTest::saveKeepsTheHistoryOpenAndNewForgetIt()
{
    ProgramFixture f;
    const QString path = f.writeIndex(QStringLiteral("shape.nid"), kIndex);
    QVERIFY(f.start({QStringLiteral("shape.nid")}));
    f.trigger(ID_NODE_MOVE_DOWN);
    f.trigger(ID_FILE_SAVE);
    QVERIFY(!f.doc().m_bTreeModified);
    QCOMPARE(ProgramFixture::readFile(path),
             std::string("\tB\tNoteDAT/B.dat\r\n/A/gone\tlost\t\r\n\tA\tNoteDAT/A.dat\r\n"
                         "/A\tC\t\r\n/A\tD\t\r\n"));

    QVERIFY(f.enabled(ID_EDIT_UNDO));
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  C\n  D\nB\n"));
    QVERIFY(f.doc().m_bTreeModified);

    // New asks about the changed tree, then starts with nothing to undo or redo.
    f.prompts().answer(PromptAnswer::No);
    f.trigger(ID_FILE_NEW);
    QVERIFY(!f.enabled(ID_EDIT_UNDO));
    QVERIFY(!f.enabled(ID_EDIT_REDO));

    // The saved index opens with B first and A, after the hidden node, current.
    f.prompts().answerOpen(path);
    f.trigger(ID_FILE_OPEN);
    QCOMPARE(ShownTree(f), QStringLiteral("B\nA\n  C\n  D\n"));
    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("A"));
    f.trigger(ID_NODE_MOVE_UP);
    QVERIFY(f.enabled(ID_EDIT_UNDO));
    f.prompts().answer(PromptAnswer::No);
    f.prompts().answerOpen(path);
    f.trigger(ID_FILE_OPEN);
    QVERIFY(!f.enabled(ID_EDIT_UNDO));
    QVERIFY(f.prompts().allAnswersUsed());
}

void TreeShapeProgramTest::theStatusBarCountsHiddenNodesAfterAnOpen()
{
    ProgramFixture f;
    const QString hidden = f.writeIndex(QStringLiteral("shape.nid"),
                                        kIndex + "/nowhere\tfar\t\r\n/nowhere/far\tfarther\t\r\n");
    const QString whole = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start({QStringLiteral("shape.nid")}));
    FrameStatusBar* status = f.frame().frameStatusBar();
    QCOMPARE(status->message(), QStringLiteral("3 个节点不在树中"));

    f.prompts().answerOpen(whole);
    f.trigger(ID_FILE_OPEN);
    QCOMPARE(status->message(), LoadString(IDS_IDLE_MESSAGE));
    f.prompts().answerOpen(hidden);
    f.trigger(ID_FILE_OPEN);
    QCOMPARE(status->message(), QStringLiteral("3 个节点不在树中"));
}

void TreeShapeProgramTest::filesDroppedOnTheTreePaneStillOpen()
{
    ProgramFixture f;
    const QString path = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QVERIFY(f.start());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(10, 10);

    // The tree pane takes only its own nodes; the window takes the file.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.tree().viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.tree().viewport(), &drop);

    QTRY_COMPARE(f.listNames(), std::string("A|B|C"));
    QVERIFY(f.prompts().messages().empty());
}

QTEST_MAIN(TreeShapeProgramTest)
#include "TreeShapeProgramTest.moc"
