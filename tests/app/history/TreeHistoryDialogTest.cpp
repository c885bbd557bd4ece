// 树 › 历史版本... in the whole program: a tree version restored and undone, the links to
// the nodes it renames offered to follow, saved as a new index, refused when damaged; and the
// history database set aside when damaged, or told when it cannot be read.
#include "FileErrorText.h"
#include "app/history/HistoryDialogFixture.h"
#include "history/HistoryCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>

// Runs the whole program against a temporary notebook and checks what the history command does to
// the tree, the files and the boxes shown. A test lays out its files and stored versions first,
// starts the program, then queues its answers and dialog handlers, and only then triggers the
// command. That order matters because the queued handlers run inside the trigger call, while the
// dialog is open. Values a handler picks up go into local variables and are compared once the
// trigger has returned.
Q_DECLARE_METATYPE(PromptAnswer)

class TreeHistoryDialogTest : public QObject {
    Q_OBJECT

private slots:
    void aDamagedDatabaseIsSetAsideAndSaidOnce();
    void aDatabaseThatCannotBeReadIsSaid();
    void aTreeVersionIsRestoredAsOneChangeThatUndoTakesBack();
    void restoringOffersToFollowTheLinks_data();
    void restoringOffersToFollowTheLinks();
    void aTreeVersionIsSavedAsANewIndex();
    void aDamagedTreeVersionIsRefused();
};

void TreeHistoryDialogTest::aDamagedDatabaseIsSetAsideAndSaidOnce()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    const QString database = QFile::decodeName(DefaultHistoryPath().c_str());
    // The folder is made first, since writing the file does not by itself promise one. Both steps
    // come before the start, so the program meets 8192 bytes of "x" where its database belongs.
    QDir().mkpath(QFileInfo(database).path());
    NotebookFolder::write(database, std::string(8192, 'x'));
    QVERIFY(f.start({QStringLiteral("notes.nid")}));

    QString summary;
    f.prompts().answer(PromptAnswer::Ok);
    // The cast is to a reference, so a dialog of another class throws std::bad_cast instead of
    // yielding a null pointer. Rejected closes the dialog without touching the tree.
    f.prompts().answerDialog([&](QDialog& dialog) {
        summary = dynamic_cast<VersionsDialog&>(dialog).summary()->text();
        return static_cast<int>(QDialog::Rejected);
    });
    f.trigger(ID_FILE_HISTORY);
    QCOMPARE(summary, QStringLiteral("没有保存过的版本。"));
    // One trigger brings both the box and the dialog: the program reports the damage and still
    // goes on to show an empty list.
    QCOMPARE(f.prompts().messages().size(), 1u);
    const PromptMessage& box = f.prompts().messages().front();
    // The folder and the time stamp differ from run to run, so a pattern is used: eight digits, a
    // hyphen and six digits after "damaged-". The anchors at both ends refuse any extra text
    // around the sentence.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^历史数据库已损坏，已改名为 .*/history\\.sqlite\\."
                                          "damaged-\\d{8}-\\d{6} 留存；以后的版本记在新的数据库"
                                          "中。$"))
            .match(box.text)
            .hasMatch(),
        qPrintable(box.text));
    QCOMPARE(box.caption, QStringLiteral("历史版本"));
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(box.icon, PromptIcon::Exclamation);
    // The owner is the main window and not the versions dialog.
    QCOMPARE(box.owner, &f.frame());
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void TreeHistoryDialogTest::aDatabaseThatCannotBeReadIsSaid()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    // A folder where the database should be.
    const QString folder = f.folder().path() + QStringLiteral("/history.sqlite");
    // A folder of that name cannot be opened as a database file, so the failure needs no change of
    // access rights. It differs from the damaged case above: nothing is renamed, and the message
    // names the path as it stands.
    QVERIFY(QDir().mkpath(folder));
    f.frame().historyCommands().setDatabase(OsFileName(folder));
    f.prompts().answer(PromptAnswer::Ok);
    f.trigger(ID_FILE_HISTORY);
    // The message takes the place of the dialog. No dialog handler is queued here, only the Ok for
    // the box.
    QCOMPARE(f.prompts().dialogsRun(), 0u);
    QCOMPARE(f.prompts().messages().size(), 1u);
    const PromptMessage& box = f.prompts().messages().front();
    QCOMPARE(
        box.text,
        QStringLiteral("无法读取历史版本：历史数据库 %1 打不开，或正被别的程序占用。").arg(folder));
    QCOMPARE(box.caption, QStringLiteral("历史版本"));
    QCOMPARE(box.icon, PromptIcon::Exclamation);
}

void TreeHistoryDialogTest::aTreeVersionIsRestoredAsOneChangeThatUndoTakesBack()
{
    ProgramFixture f;
    // Since the version: B was renamed D, and E was added under A; X is gone.
    const std::string version = "\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n\tB\tNoteDAT/B.dat\r\n"
                                "\tX\tNoteDAT/X.dat\r\n";
    // Each line holds the parent's path, the name and the note file, parted by tabs and ended by
    // CR LF. "/A", "C" and an empty third field make C a child of A without a note file.
    const QString index =
        f.writeIndex(QStringLiteral("notes.nid"),
                     "\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n/A\tE\t\r\n\tD\tNoteDAT/B.dat\r\n");
    // The older version is stored before the start, so it is already in the history when the
    // dialog opens.
    Keep(index, version, 10);
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    const QString before = ShownTree(f);

    QString title;
    QStringList rows;
    QString explanation;
    f.prompts().answerDialog([&](QDialog& dialog) {
        auto& versions = dynamic_cast<VersionsDialog&>(dialog);
        title = dialog.windowTitle();
        explanation = versions.explanation()->text();
        // The counts of a row are read only after the scan is over; read earlier, they might not
        // be filled in yet.
        WaitForScan(versions);
        rows << Row(versions, 0).join(u'|');
        Button(dialog, QStringLiteral("恢复(&R)"))->click();
        // The result is the one the clicked button left in the dialog, so the run ends just as the
        // button ended it.
        return dialog.result();
    });
    f.trigger(ID_FILE_HISTORY);
    QCOMPARE(title, QStringLiteral("树的历史版本"));
    QCOMPARE(explanation,
             QStringLiteral("新增、删除、改名：与现在的树相比，恢复这个版本会新增、删除和改名的"
                            "节点数。恢复后可以撤消，保存后才写入索引文件。"));
    // The version has four nodes: A, C, B and X. Restoring adds X, deletes E and renames D to B,
    // hence 1, 1 and 1. D and B count as one renamed node, not as a deletion and an addition; both
    // lines name NoteDAT/B.dat.
    QCOMPARE(rows, (QStringList{"4|1|1|1"}));
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  C\nB\nX\n"));
    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("A"));
    QVERIFY(f.doc().m_bTreeModified);
    // The restore lives in memory alone: the tree is marked modified while the index keeps its old
    // bytes until the save further down.
    QCOMPARE(ProgramFixture::readFile(index),
             std::string("\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n/A\tE\t\r\n\tD\tNoteDAT/B.dat\r\n"));

    // The tree is made the active pane so that the undo is aimed at it and not at another pane.
    f.frame().SetActivePane(&f.tree());
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(ShownTree(f), before);
    // One undo reverses the addition, the deletion and the rename together: E is back after C, D
    // has its name again and X is gone.
    QCOMPARE(f.listNames(), std::string("A|C|E|D"));
    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("A"));
    f.trigger(ID_EDIT_REDO);
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  C\nB\nX\n"));
    f.trigger(ID_FILE_SAVE);
    // The comparison is byte for byte, so order, tabs, empty fields and line ends must all come
    // out as they were stored.
    QCOMPARE(ProgramFixture::readFile(index), version);
    QVERIFY(f.prompts().messages().empty());
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void TreeHistoryDialogTest::restoringOffersToFollowTheLinks_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<std::string>("restored");
    // In "[[/D/x]]" only the renamed part changes, giving "[[/B/x]]"; the rest of the path stays.
    // The link between backticks is code and keeps its D.
    QTest::newRow("nominal: Yes rewrites the link, not the code")
        << PromptAnswer::Yes << std::string("see [[/B/x]] `[[/D]]`\r\n");
    QTest::newRow("nominal: No leaves the note alone")
        << PromptAnswer::No << std::string("see [[/D/x]] `[[/D]]`\r\n");
}

void TreeHistoryDialogTest::restoringOffersToFollowTheLinks()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(std::string, restored);
    ProgramFixture f;
    // B was renamed D since the version; A links below it.
    const std::string note = "see [[/D/x]] `[[/D]]`\r\n";
    f.folder().writeNote("NoteDAT/A.dat", note);
    const QString index =
        f.writeIndex(QStringLiteral("notes.nid"), "\tA\tNoteDAT/A.dat\r\n\tD\tNoteDAT/B.dat\r\n");
    Keep(index, "\tA\tNoteDAT/A.dat\r\n\tB\tNoteDAT/B.dat\r\n", 10);
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    f.prompts().answer(answer);
    f.prompts().answerDialog([&](QDialog& dialog) {
        Button(dialog, QStringLiteral("恢复(&R)"))->click();
        return dialog.result();
    });
    f.trigger(ID_FILE_HISTORY);
    // The tree is restored whichever answer the data row gives; the answer decides only about the
    // note.
    QCOMPARE(ShownTree(f), QStringLiteral("A\nB\n"));
    QCOMPARE(f.prompts().messages().size(), 1u);
    // The box counts one link in one file although the note has two pairs of brackets, because the
    // one between backticks is not a link.
    CompareBox(f.prompts().messages().front(),
               QStringLiteral("有 1 个节点文件中的 1 处链接指向此节点，是否更新这些链接？"),
               QStringLiteral("更新链接"), PromptButtons::YesNo, PromptIcon::Question, &f.tree());
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), restored);

    // The restore and the links are one step.
    f.frame().SetActivePane(&f.tree());
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(ShownTree(f), QStringLiteral("A\nD\n"));
    // In the Yes row this shows that the same undo which renamed B back to D also rewrote the
    // note. In the No row the note simply never changed.
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), note);
    f.trigger(ID_EDIT_REDO);
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), restored);
    QVERIFY(f.prompts().allAnswersUsed());
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void TreeHistoryDialogTest::aTreeVersionIsSavedAsANewIndex()
{
    ProgramFixture f;
    const std::string version = "\tA\tNoteDAT/A.dat\r\n\tOld\t\r\n";
    const QString index = f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    Keep(index, version, 10);
    QVERIFY(f.start({QStringLiteral("notes.nid")}));

    const QString copy = f.folder().path() + QStringLiteral("/copy.nid");
    // The parent folder does not exist, so the path can be chosen but not written.
    const QString nowhere = f.folder().path() + QStringLiteral("/no such folder/copy.nid");
    // The paths are queued in the order of the three clicks: the open index, the path that cannot
    // be written, then the good one. The first two each raise a box, which takes one Ok.
    f.prompts().answerSave(index); // the open index itself: refused
    f.prompts().answer(PromptAnswer::Ok);
    f.prompts().answerSave(nowhere);
    f.prompts().answer(PromptAnswer::Ok);
    f.prompts().answerSave(copy);
    QWidget* owner = nullptr;
    f.prompts().answerDialog([&](QDialog& dialog) {
        // The dialog's address is kept so that the boxes can be checked to belong to it, not to
        // the main window.
        owner = &dialog;
        // A failed save leaves the dialog open, so the next click can try again in the same run.
        for (int save = 0; save < 3; ++save)
            Button(dialog, QStringLiteral("另存为(&A)..."))->click();
        return static_cast<int>(QDialog::Rejected);
    });
    f.trigger(ID_FILE_HISTORY);
    QCOMPARE(ProgramFixture::readFile(copy), version);
    // The open index keeps its bytes even though it was the first path chosen.
    QCOMPARE(ProgramFixture::readFile(index), kIndex);
    QVERIFY(!f.doc().m_bTreeModified);

    QCOMPARE(f.prompts().fileRequests().size(), 3u);
    const FileDialogRequest& request = f.prompts().fileRequests().front();
    QCOMPARE(request.caption, QStringLiteral("保存为"));
    QCOMPARE(request.filters, (QStringList{QStringLiteral("NoteIndex 文件 (*.nid)"),
                                           QStringLiteral("所有文件 (*.*)")}));
    QCOMPARE(request.defaultSuffix, QStringLiteral("nid"));
    // The proposal sits beside the open index, starts with its base name and a hyphen, and ends in
    // ".nid". What lies between is left unchecked.
    QVERIFY(request.proposedPath.startsWith(f.folder().path() + QStringLiteral("/notes-")));
    QVERIFY(request.proposedPath.endsWith(QStringLiteral(".nid")));
    QCOMPARE(f.prompts().messages().size(), 2u);
    expectOkBox(
        f.prompts().messages().front(),
        QStringLiteral("不能把版本另存为打开着的索引文件。要让树回到这个版本，请用“恢复”。"),
        QStringLiteral("历史版本"), owner);
    CompareBox(f.prompts().messages().back(), FileErrorMessage(FileErrorCause::BadPath, nowhere),
               QStringLiteral("Plumaro"), PromptButtons::Ok, PromptIcon::Exclamation, owner);
    QVERIFY(!QFile::exists(nowhere));
}

void TreeHistoryDialogTest::aDamagedTreeVersionIsRefused()
{
    ProgramFixture f;
    const QString index = f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    Keep(index, "\tDamaged\t\r\n", 10);
    // There must be a stored version before its pieces can be damaged, and both steps come before
    // the start.
    DamageNewestPieces();
    QVERIFY(f.start({QStringLiteral("notes.nid")}));

    QStringList rows;
    // It starts as true, so the check below fails if the handler never runs.
    bool restoreEnabled = true;
    f.prompts().answerDialog([&](QDialog& dialog) {
        auto& versions = dynamic_cast<VersionsDialog&>(dialog);
        WaitForScan(versions);
        rows << Row(versions, 0).join(u'|');
        restoreEnabled = Button(dialog, QStringLiteral("恢复(&R)"))->isEnabled();
        return static_cast<int>(QDialog::Rejected);
    });
    f.trigger(ID_FILE_HISTORY);
    // The first column says the version is damaged, and the three counts stay empty because there
    // is no tree to compare with.
    QCOMPARE(rows, (QStringList{"已损坏|||"}));
    QVERIFY(!restoreEnabled);
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  C\nB\n"));
    QVERIFY(!f.doc().m_bTreeModified);
    // The damage is told in the row itself, without a box.
    QVERIFY(f.prompts().messages().empty());
}
QTEST_MAIN(TreeHistoryDialogTest)
#include "TreeHistoryDialogTest.moc"
