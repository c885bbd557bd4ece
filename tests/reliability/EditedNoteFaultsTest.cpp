// Node commands that would leave an edited note behind (Delete, and Change node's new
// note, import and detach), and a step back or forward, when the save the user agreed to
// fails: the failure is told and nothing changes, so the edited text stays with its node.
#include "Faults.h"
#include "Profile.h"
#include "Resource.h"
#include "app/NodeCommandScripts.h"
#include "app/ProgramFixture.h"

#include <QFile>
#include <QTest>
#include <optional>

namespace {

// ReadOnlyFolder takes the write permission from NoteDAT, so no file can be made or renamed there;
// SizeLimit caps written files at 1000 bytes, which the 2000 typed characters exceed.
enum class Fault { ReadOnlyFolder, SizeLimit };

} // namespace

// Needed for Fault to travel through QVariant between addColumn and QFETCH; it specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Fault)

class EditedNoteFaultsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. With root's override still in place the read-only folder would
    // accept the save, and the refused rows would see no failure.
    void initTestCase() { QVERIFY(DropPermissionOverride()); }
    // Qt Test calls this after every data row, a failed one too, so the removal does not depend on
    // a row reaching its end.
    void cleanup() { Profile().remove(); }

    void failedSaveChangesNothing_data()
    {
        // QFETCH finds a column by name and type, so these strings must match the variable names
        // in the test.
        QTest::addColumn<int>("command"); // ID_NODE_DELETE, or a change-node radio button
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("cause");
        // The test fills %1 with the full path of B's note.
        const QString refused = QStringLiteral("对 %1 的存取被拒绝。");
        const QString full = QStringLiteral("在存取 %1 时磁盘已满。");
        QTest::newRow("refused: delete") << int(ID_NODE_DELETE) << Fault::ReadOnlyFolder << refused;
        QTest::newRow("full: delete") << int(ID_NODE_DELETE) << Fault::SizeLimit << full;
        QTest::newRow("refused: change to a new note")
            << int(CNodeSet::IdActionNew) << Fault::ReadOnlyFolder << refused;
        QTest::newRow("full: change to an import")
            << int(CNodeSet::IdActionImport) << Fault::SizeLimit << full;
        QTest::newRow("full: detach") << int(CNodeSet::IdActionDetach) << Fault::SizeLimit << full;
        QTest::newRow("refused: detach")
            << int(CNodeSet::IdActionDetach) << Fault::ReadOnlyFolder << refused;
    }
    void failedSaveChangesNothing()
    {
        QFETCH(int, command);
        QFETCH(Fault, fault);
        QFETCH(QString, cause);
        TreePaneFixture f({{"", "A"}, {"/A", "B"}, {"/A", "C"}});
        // The failure box is expected to belong to this window, while the save question belongs to
        // the pane.
        f.doc().SetMainWindow(&f.window());
        f.click("B");
        // Longer than the size limit, so the write fails part-way.
        f.editor().moveCursor(QTextCursor::End);
        f.editor().insertPlainText(QString(2000, u'n'));
        // Taken before the command runs, as the text the editor must still show after the failed
        // save.
        const QString edited = f.editor().toPlainText();
        const QString source = UserFile(f, QStringLiteral("user.txt"), "from the user");
        const QString noteFolder = f.folder().home() + QStringLiteral("NoteDAT");
        if (fault == Fault::ReadOnlyFolder)
            QVERIFY(
                QFile::setPermissions(noteFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Listed after the permission change: the owner keeps read and search rights, so the
        // notes' bytes still show. Without them the folder would appear empty and the comparison
        // would prove little.
        const auto before = ListingOf(f.folder().path().toStdString());
        f.prompts().answer(PromptAnswer::Yes); // delete, or replace the note
        f.prompts().answer(PromptAnswer::Yes); // save the edited text
        f.prompts().answer(PromptAnswer::Ok);
        if (command != ID_NODE_DELETE)
            AnswerNodeSet(f.prompts(), {QStringLiteral("B2"), command, source});

        {
            // Filled only in the size-limit rows. The block ends right after the command, so the
            // destructor lifts the limit before anything else is written.
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::SizeLimit)
                limit.emplace(1000);
            // The three kinds of change share one command; the row's value is then the radio
            // button, handed to AnswerNodeSet above.
            f.pane().runCommand(command == ID_NODE_DELETE ? ID_NODE_DELETE : ID_NODE_SET);
        }

        // Comes before the other checks so that a box nobody foresaw is reported by its text and
        // not as a wrong count.
        QVERIFY2(f.prompts().unexpected().isEmpty(),
                 qPrintable(f.prompts().unexpected().join("; ")));
        QVERIFY(f.prompts().allAnswersUsed());
        const std::vector<PromptMessage>& boxes = f.prompts().messages();
        // QCOMPARE leaves the function on a mismatch, so the indexes 0 to 2 below stay in range.
        QCOMPARE(boxes.size(), std::size_t(3));
        const bool deleting = command == ID_NODE_DELETE;
        QCOMPARE(boxes[0].text,
                 deleting ? QStringLiteral("删除后不可恢复哦，你真的要删除吗?")
                          : QStringLiteral("你的操作不可撤消哦，你真的要放弃以前的文档吗?"));
        QCOMPARE(boxes[0].caption,
                 deleting ? QStringLiteral("确认删除") : QStringLiteral("确认替换"));
        QCOMPARE(boxes[1].text, QStringLiteral("节点文件已经改变，是否保存？"));
        QCOMPARE(boxes[1].caption, QStringLiteral("保存文件"));
        QCOMPARE(boxes[1].buttons, PromptButtons::YesNo);
        QCOMPARE(boxes[1].icon, PromptIcon::None);
        QCOMPARE(boxes[1].owner, &f.pane());
        const PromptMessage& failed = boxes[2];
        // The path named is that of B's old note, whose save failed, not that of a new or imported
        // file.
        QCOMPARE(failed.text, cause.arg(f.folder().notePath(TreePaneFixture::NoteFileOf("B"))));
        QCOMPARE(failed.caption, QStringLiteral("Plumaro"));
        QCOMPARE(failed.buttons, PromptButtons::Ok);
        QCOMPARE(failed.icon, PromptIcon::Stop);
        QCOMPARE(failed.owner, &f.window());

        QCOMPARE(f.listNames(), (std::vector<std::string>{"A", "B", "C"}));
        QCOMPARE(f.shownTree(), QStringLiteral("A\n  B\n  C\n"));
        QCOMPARE(f.currentName(), std::string("B"));
        QCOMPARE(f.selectedName(), std::string("B"));
        QCOMPARE(f.doc().m_pCurrent->m_strFile, TreePaneFixture::NoteFileOf("B"));
        QCOMPARE(f.editor().toPlainText(), edited);
        // The note must still count as modified, or the kept text could later be dropped without a
        // question. The tree must not, since no node changed.
        QVERIFY(f.doc().m_bNoteModified);
        QVERIFY(!f.doc().m_bTreeModified);
        // Compares names and bytes, hidden files included, so a half-written note or a temporary
        // file left behind fails here.
        QVERIFY(ListingOf(f.folder().path().toStdString()) == before);
        // Removing the notes needs write permission on their folder, so it is given back before
        // the fixture goes.
        QFile::setPermissions(noteFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    }

    void failedSaveKeepsTheStepFromHappening_data()
    {
        QTest::addColumn<int>("step"); // ID_GO_BACK or ID_GO_FORWARD
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("refused: back")
            << int(ID_GO_BACK) << Fault::ReadOnlyFolder << QStringLiteral("对 %1 的存取被拒绝。");
        QTest::newRow("full: forward")
            << int(ID_GO_FORWARD) << Fault::SizeLimit << QStringLiteral("在存取 %1 时磁盘已满。");
    }
    void failedSaveKeepsTheStepFromHappening()
    {
        QFETCH(int, step);
        QFETCH(Fault, fault);
        QFETCH(QString, cause);
        ProgramFixture f;
        f.writeIndex(QStringLiteral("book.nid"),
                     "\tA\tNoteDAT/A.dat\r\n\tB\tNoteDAT/B.dat\r\n\tC\tNoteDAT/C.dat\r\n");
        // The short known content lets the test tell an untouched note from a partly written one.
        for (const char* file : {"NoteDAT/A.dat", "NoteDAT/B.dat", "NoteDAT/C.dat"})
            f.folder().writeNote(file, "note");
        QVERIFY(f.start({QStringLiteral("book.nid")}));
        // Visited A (opened), B, C; back at B, so that both steps can be taken from it.
        QVERIFY(f.tree().GoToItem(ItemNamed(f.doc(), "B")));
        QVERIFY(f.tree().GoToItem(ItemNamed(f.doc(), "C")));
        f.trigger(ID_GO_BACK);
        // Confirms the starting point, so that a fault in the setup is not taken for one in the
        // step under test.
        QCOMPARE(CurrentName(f.doc()), std::string("B"));
        f.frame().SetActivePane(&f.editor());
        f.editor().moveCursor(QTextCursor::End);
        // Longer than the size limit, so the write fails part-way.
        f.editor().insertPlainText(QString(2000, u'n'));
        const QString edited = f.editor().toPlainText();
        const QString noteFolder = f.folder().home() + QStringLiteral("NoteDAT");
        if (fault == Fault::ReadOnlyFolder)
            QVERIFY(
                QFile::setPermissions(noteFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Only two answers are queued, because a step asks for no confirmation of its own before
        // the save question.
        f.prompts().answer(PromptAnswer::Yes); // save the edited text
        f.prompts().answer(PromptAnswer::Ok);
        {
            // The limit must be gone before the step is repeated below, as that save has to
            // succeed.
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::SizeLimit)
                limit.emplace(1000);
            f.trigger(step);
        }
        // Restored before the checks, since a failing check returns at once, and the repeated step
        // needs a writable folder.
        QFile::setPermissions(noteFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);

        QVERIFY2(f.prompts().unexpected().isEmpty(),
                 qPrintable(f.prompts().unexpected().join("; ")));
        QVERIFY(f.prompts().allAnswersUsed());
        const std::vector<PromptMessage>& boxes = f.prompts().messages();
        QCOMPARE(boxes.size(), std::size_t(2));
        // The question comes from the tree although the editor is the active pane.
        CompareBox(boxes[0], QStringLiteral("节点文件已经改变，是否保存？"),
                   QStringLiteral("保存文件"), PromptButtons::YesNo, PromptIcon::None, &f.tree());
        CompareBox(boxes[1], cause.arg(f.folder().notePath("NoteDAT/B.dat")),
                   QStringLiteral("Plumaro"), PromptButtons::Ok, PromptIcon::Stop, &f.frame());
        QCOMPARE(CurrentName(f.doc()), std::string("B"));
        // Shown as selected again once the events at hand are handled, as after a click.
        QTRY_COMPARE(f.tree().GetTreeCtrl().GetSelectedItem(), f.doc().m_pCurrent->m_hItem);
        QCOMPARE(f.editor().toPlainText(), edited);
        QVERIFY(f.doc().m_bNoteModified);
        QCOMPARE(f.folder().readNote("NoteDAT/B.dat"), std::string("note"));

        // The trail stays where it was: once the note can be saved, the same step goes.
        f.prompts().answer(PromptAnswer::Yes);
        // The trail is A, B, C with B current. Had the failed step back been counted, a second one
        // would find nothing before A; had the failed step forward been, nothing would follow C.
        f.trigger(step);
        QCOMPARE(CurrentName(f.doc()), std::string(step == ID_GO_BACK ? "A" : "C"));
        // This time the save goes through before the step, so the file holds the text typed before
        // the failure.
        QCOMPARE(QString::fromStdString(f.folder().readNote("NoteDAT/B.dat")), edited);
        QVERIFY(f.prompts().allAnswersUsed());
    }
};

// Supplies main, which creates the application object and runs the private slots as tests, each
// once per row of its _data function.
QTEST_MAIN(EditedNoteFaultsTest)
#include "EditedNoteFaultsTest.moc"
