// 节点 › 历史版本... in the whole program: a note's version put into the editor and taken
// back by its undo, copied, found for a note file that is gone, refused when damaged or
// when the note is shown in part; and when the two commands are offered.
#include "app/history/HistoryDialogFixture.h"

#include <QClipboard>
#include <QGuiApplication>

// Runs the whole program against a temporary notebook and drives the history dialog of the
// selected note through prepared answers. Each test writes an index and some versions, queues what
// the dialog's user does, and only then triggers the command, because the dialog runs inside that
// trigger. The queued lambdas copy what they see into locals, which the test checks after the
// dialog has closed, along with the editor, the modified flag and the note file.
class NoteHistoryDialogTest : public QObject {
    Q_OBJECT

private slots:
    void theCommandsNeedANoteFileAndANamedIndex();
    void aNoteVersionGoesIntoTheEditorAndItsUndoTakesItBack();
    void aGoneNoteFileStillHasItsVersions();
    void aDamagedNoteVersionIsNeitherRestoredNorCopied();
    void aNoteShownInPartIsNotRestoredIntoTheEditor();
};

// Follows the two commands through three states: with no named index neither is enabled, an opened
// index enables the one for the tree, and the one for the note then depends on the selected node.
void NoteHistoryDialogTest::theCommandsNeedANoteFileAndANamedIndex()
{
    ProgramFixture f;
    QVERIFY(f.start());
    QVERIFY(!f.enabled(ID_NODE_HISTORY));
    QVERIFY(!f.enabled(ID_FILE_HISTORY));
    f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    QCOMPARE(f.documents().OpenDocumentFile(QStringLiteral("notes.nid")),
             IndexDocumentManager::OpenResult::Opened);
    QVERIFY(f.enabled(ID_FILE_HISTORY));
    Select(f, "A");
    // The command's state may change only after events have run, so this polls instead of checking
    // once.
    QTRY_VERIFY(f.enabled(ID_NODE_HISTORY));
    Select(f, "C"); // a node without a note file
    QTRY_VERIFY(!f.enabled(ID_NODE_HISTORY));
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void NoteHistoryDialogTest::aNoteVersionGoesIntoTheEditorAndItsUndoTakesItBack()
{
    ProgramFixture f;
    WriteNoteWithVersions(f, {kNoteOldest, kNoteBefore, kNoteNow});
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("A"));

    QString title;
    QStringList rows;
    QString detail;
    // QVERIFY and QCOMPARE return without a value on failure, so they cannot stand in a lambda
    // that returns int; the results are carried out by reference instead.
    f.prompts().answerDialog([&](QDialog& dialog) {
        auto& versions = dynamic_cast<VersionsDialog&>(dialog);
        title = dialog.windowTitle();
        // The row texts are read only after the scan. If it does not finish, rows stays empty and
        // the comparison after the trigger fails.
        if (!WaitForScan(versions))
            return -1;
        for (int row = 0; row < versions.list()->topLevelItemCount(); ++row)
            rows << Row(versions, row).join(u'|');
        // Rows run from newest to oldest, so row 1 is kNoteBefore, the middle of the three
        // versions written.
        versions.setCurrentRow(1);
        detail = Detail(dialog);
        Button(dialog, QStringLiteral("恢复此版本(&R)"))->click();
        return dialog.result();
    });
    f.trigger(ID_NODE_HISTORY);
    QCOMPARE(title, QStringLiteral("节点的历史版本"));
    // A row shows the size in stored bytes and the first line changed from the next older version.
    // "first", "kept" and "new line" with their CRLFs make 7 + 6 + 10 = 23; the oldest has nothing
    // before it, so its first line counts as added.
    QCOMPARE(rows, (QStringList{"23 字节|- old line", "23 字节|+ kept", "7 字节|+ first"}));
    // The detail compares the other way from the rows: minus marks what restoring takes out of the
    // present note, plus what it brings back.
    QCOMPARE(detail, QStringLiteral("  first\n  kept\n- new line\n+ old line"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("first\nkept\nold line\n"));
    QVERIFY(f.doc().m_bNoteModified);
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), kNoteNow); // the user saves

    // Undo acts on the active pane, so the editor must be active for it to take back the restored
    // text.
    f.frame().SetActivePane(&f.editor());
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("first\nkept\nnew line\n"));
    f.trigger(ID_EDIT_REDO);
    f.trigger(ID_NODE_SAVE);
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), kNoteBefore);
    QVERIFY(f.prompts().messages().empty());
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void NoteHistoryDialogTest::aGoneNoteFileStillHasItsVersions()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    const QString note = f.folder().notePath("NoteDAT/A.dat");
    // The bytes are GBK, D6 D0 for the first character and CE C4 for the second. The final save
    // must produce the same bytes and CRLFs, although the editor holds Unicode text with bare line
    // feeds.
    Keep(note, "\xD6\xD0\xCE\xC4\r\nsecond\r\n", 10); // "中文" in the code page
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    QVERIFY(!QFile::exists(note));

    QString detail;
    f.prompts().answerDialog([&](QDialog& dialog) {
        // No row is chosen here, so the detail is that of the version selected when the dialog
        // opens. With no file to compare against, every line shows as added.
        detail = Detail(dialog);
        Button(dialog, QStringLiteral("复制(&C)"))->click();
        Button(dialog, QStringLiteral("恢复此版本(&R)"))->click();
        return dialog.result();
    });
    f.trigger(ID_NODE_HISTORY);
    QCOMPARE(detail, QStringLiteral("+ 中文\n+ second"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("中文\r\nsecond\r\n"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("中文\nsecond\n"));
    QVERIFY(f.doc().m_bNoteModified);
    f.trigger(ID_NODE_SAVE);
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("\xD6\xD0\xCE\xC4\r\nsecond\r\n"));
    QVERIFY(f.prompts().messages().empty());
}

void NoteHistoryDialogTest::aDamagedNoteVersionIsNeitherRestoredNorCopied()
{
    ProgramFixture f;
    WriteNoteWithVersions(f, {kNoteNow, "a version of its own\r\n"});
    DamageNewestPieces();
    QVERIFY(f.start({QStringLiteral("notes.nid")}));

    QStringList rows;
    QString detail;
    // These start as the opposite of what is expected, so the test fails if the dialog never
    // opens.
    bool restoreEnabled = true;
    bool copyEnabled = true;
    bool olderUsable = false;
    f.prompts().answerDialog([&](QDialog& dialog) {
        auto& versions = dynamic_cast<VersionsDialog&>(dialog);
        WaitForScan(versions);
        rows << Row(versions, 0).join(u'|') << Row(versions, 1).join(u'|');
        detail = Detail(dialog);
        restoreEnabled = Button(dialog, QStringLiteral("恢复此版本(&R)"))->isEnabled();
        copyEnabled = Button(dialog, QStringLiteral("复制(&C)"))->isEnabled();
        // Damage to the newest version must not spread: choosing the older row enables restoring
        // again.
        versions.setCurrentRow(1);
        olderUsable = Button(dialog, QStringLiteral("恢复此版本(&R)"))->isEnabled();
        return static_cast<int>(QDialog::Rejected);
    });
    f.trigger(ID_NODE_HISTORY);
    QCOMPARE(rows, (QStringList{"已损坏|", "23 字节|+ first"}));
    QCOMPARE(detail,
             QStringLiteral("这个版本已损坏：它的内容缺失或与记录的不符，不能恢复，也不能复制。"));
    QVERIFY(!restoreEnabled);
    QVERIFY(!copyEnabled);
    QVERIFY(olderUsable);
    QVERIFY(!f.doc().m_bNoteModified);
    QVERIFY(f.prompts().messages().empty());
}

void NoteHistoryDialogTest::aNoteShownInPartIsNotRestoredIntoTheEditor()
{
    ProgramFixture f;
    const std::string large(0xF000 + 100, 'x');
    WriteNoteWithVersions(f, {"short\r\n"});
    // Written after the versions, so the short text exists only in the history while the file
    // holds 61440 + 100 = 61540 bytes.
    f.folder().writeNote("NoteDAT/A.dat", large);
    f.prompts().answer(PromptAnswer::Ok); // the note is too large to be shown whole
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    QCOMPARE(f.prompts().messages().size(), 1u);

    QWidget* owner = nullptr;
    // Answers the refusal, which appears while the dialog is still open; the first Ok was used up
    // during start.
    f.prompts().answer(PromptAnswer::Ok);
    f.prompts().answerDialog([&](QDialog& dialog) {
        owner = &dialog;
        Button(dialog, QStringLiteral("恢复此版本(&R)"))->click();
        return dialog.result();
    });
    f.trigger(ID_NODE_HISTORY);
    QCOMPARE(f.prompts().messages().size(), 2u);
    // The refusal must belong to the history dialog, not to the main window behind it.
    expectOkBox(
        f.prompts().messages().back(),
        QStringLiteral("这个节点文件太大，编辑器只显示了它的一部分，不能在编辑器中恢复版本。"
                       "可以用“复制”取出版本的文字。"),
        QStringLiteral("历史版本"), owner);
    QVERIFY(!f.doc().m_bNoteModified);
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), large);
}
QTEST_MAIN(NoteHistoryDialogTest)
#include "NoteHistoryDialogTest.moc"
