// The two history dialogs in the whole program, with versions kept in the test's own
// history database: a note's version put into the editor and taken back by its undo,
// copied, found for a note file that is gone, and refused when damaged; a tree version
// restored and undone, saved as a new index, and refused when damaged.
#include "FileErrorText.h"
#include "app/DialogTestHelpers.h"
#include "app/ProgramFixture.h"
#include "history/History.h"
#include "history/HistoryCommands.h"
#include "history/SqliteDatabase.h"
#include "history/VersionsDialog.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// Opens the history dialogs of the running program and checks what they show, restore, copy and
// save. Versions are first written into the history database, back-dated by some minutes, and in
// some tests damaged; then the program starts and a command opens the dialog. A handler queued
// with answerDialog() beforehand acts inside the dialog while the command is still running, and
// copies what it sees into local variables. The comparisons follow once the command has returned.
// Helpers find buttons by their text, read rows and details, and wait for the scan that fills the
// list.
const std::string kIndex = "\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n\tB\tNoteDAT/B.dat\r\n";
// With its line ends this is 7 + 6 + 10 = 23 bytes, the size expected in the list.
const std::string kNoteNow = "first\r\nkept\r\nnew line\r\n";
// Also 23 bytes, and different from the note above in its third line only, so a comparison of the
// two has one line removed and one added.
const std::string kNoteBefore = "first\r\nkept\r\nold line\r\n";
// The first line alone, 7 bytes; compared with it, the next version adds "kept".
const std::string kNoteOldest = "first\r\n";

HistoryTime MinutesAgo(int minutes)
{
    return HistoryNow() - std::chrono::minutes(minutes);
}

// Opens the database for this one call and closes it on return, so nothing is held open when the
// program starts. The result of History::Keep tests true on failure. The file's path is what the
// program later finds the versions by, so it must be the path of the note or index in question.
void Keep(const QString& file, const std::string& bytes, int minutesAgo)
{
    History history(DefaultHistoryPath());
    QVERIFY(!history.Keep(OsFileName(file), bytes, MinutesAgo(minutesAgo)));
}

// The notebook with A's note as kNoteNow, and these versions of it kept, oldest first,
// ten minutes apart.
void WriteNoteWithVersions(ProgramFixture& f, const std::vector<std::string>& oldestFirst)
{
    f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    f.folder().writeNote("NoteDAT/A.dat", kNoteNow);
    // With three versions they are kept 30, 20 and 10 minutes ago; the last in the list is the
    // newest.
    int minutesAgo = 10 * static_cast<int>(oldestFirst.size());
    for (const std::string& version : oldestFirst) {
        Keep(f.folder().notePath("NoteDAT/A.dat"), version, minutesAgo);
        minutesAgo -= 10;
    }
}

// Every piece of the version kept last is overwritten with zeros: its bytes no longer
// give its hash.
void DamageNewestPieces()
{
    // The zeros have the length of the data they replace, so the damage shows in the content and
    // not in the size. The row is chosen by the highest id, which means the version to be damaged
    // must be the last one kept. The temporary object closes the database at the end of the
    // statement.
    SqliteDatabase(DefaultHistoryPath(), false, std::chrono::seconds(1))
        .Execute("UPDATE pieces SET data = zeroblob(length(data)) WHERE id = "
                 "(SELECT max(id) FROM pieces)");
}

// The text is compared whole, with the & of its shortcut key. The result is null when no button
// bears it.
QPushButton* Button(const QDialog& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Starts at column 1, so the first cell is missing from the rows expected in the tests. A row that
// does not exist gives an empty list, as its item is null.
QStringList Row(const VersionsDialog& dialog, int row)
{
    QStringList cells;
    const QTreeWidgetItem* item = dialog.list()->topLevelItem(row);
    for (int column = 1; item && column < dialog.list()->columnCount(); ++column)
        cells << item->text(column);
    return cells;
}

// Waits until the scan has filled the last column of every row.
bool WaitForScan(const VersionsDialog& dialog)
{
    // Events are processed between the tries, which lets the scan deliver its results; after the
    // default time limit the answer is false. A damaged row keeps its last cell empty, so without
    // isDamaged() the wait would run to the limit. An empty list is done at once.
    return QTest::qWaitFor([&dialog] {
        const int last = dialog.list()->columnCount() - 1;
        for (int row = 0; row < dialog.list()->topLevelItemCount(); ++row)
            if (dialog.list()->topLevelItem(row)->text(last).isEmpty() && !dialog.isDamaged(row))
                return false;
        return true;
    });
}

QString Detail(const QDialog& dialog)
{
    return dialog.findChild<QPlainTextEdit*>(QStringLiteral("versionText"))->toPlainText();
}

} // namespace

// The comparison macros return without a value when they fail, so they cannot stand in the dialog
// handlers, which return an int. That is why handlers only collect values and the test functions
// compare them.
class HistoryDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void theCommandsNeedANoteFileAndANamedIndex();
    void aNoteVersionGoesIntoTheEditorAndItsUndoTakesItBack();
    void aGoneNoteFileStillHasItsVersions();
    void aDamagedNoteVersionIsNeitherRestoredNorCopied();
    void aNoteShownInPartIsNotRestoredIntoTheEditor();
    void aDamagedDatabaseIsSetAsideAndSaidOnce();
    void aDatabaseThatCannotBeReadIsSaid();
    void aTreeVersionIsRestoredAsOneChangeThatUndoTakesBack();
    void aTreeVersionIsSavedAsANewIndex();
    void aDamagedTreeVersionIsRefused();
};

void HistoryDialogsTest::theCommandsNeedANoteFileAndANamedIndex()
{
    ProgramFixture f;
    // Started without a file, so there is neither a named index nor a note whose versions could be
    // listed.
    QVERIFY(f.start());
    QVERIFY(!f.enabled(ID_NODE_HISTORY));
    QVERIFY(!f.enabled(ID_FILE_HISTORY));
    f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    QCOMPARE(f.documents().OpenDocumentFile(QStringLiteral("notes.nid")),
             IndexDocumentManager::OpenResult::Opened);
    // Nothing has been kept for this index yet: the command asks for a name, not for existing
    // versions.
    QVERIFY(f.enabled(ID_FILE_HISTORY));
    Select(f, "A");
    // The command's state may follow the selection a little later, hence the wait instead of a
    // single check.
    QTRY_VERIFY(f.enabled(ID_NODE_HISTORY));
    Select(f, "C"); // a node without a note file
    QTRY_VERIFY(!f.enabled(ID_NODE_HISTORY));
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void HistoryDialogsTest::aNoteVersionGoesIntoTheEditorAndItsUndoTakesItBack()
{
    ProgramFixture f;
    // The newest version kept equals the note on disk, so the first row of the list is the present
    // text and the second the one worth restoring.
    WriteNoteWithVersions(f, {kNoteOldest, kNoteBefore, kNoteNow});
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("A"));

    QString title;
    QStringList rows;
    QString detail;
    f.prompts().answerDialog([&](QDialog& dialog) {
        // The cast is to a reference, so it throws if some other dialog has been opened.
        auto& versions = dynamic_cast<VersionsDialog&>(dialog);
        title = dialog.windowTitle();
        // When the scan does not finish in time the handler leaves at once; the rows stay empty
        // and the comparison below fails.
        if (!WaitForScan(versions))
            return -1;
        for (int row = 0; row < versions.list()->topLevelItemCount(); ++row)
            rows << Row(versions, row).join(u'|');
        // The newest version is listed first, so row 1 is kNoteBefore, kept 20 minutes ago.
        versions.setCurrentRow(1);
        // Read before the button is clicked, because restoring ends the dialog.
        detail = Detail(dialog);
        Button(dialog, QStringLiteral("恢复此版本(&R)"))->click();
        return dialog.result();
    });
    f.trigger(ID_NODE_HISTORY);
    QCOMPARE(title, QStringLiteral("节点的历史版本"));
    // Beside the size stands the first line that differs from the next older version: the newest
    // lost "old line", the middle one gained "kept", and the oldest has nothing before it, so its
    // first line counts as added.
    QCOMPARE(rows, (QStringList{"23 字节|- old line", "23 字节|+ kept", "7 字节|+ first"}));
    // The details compare in another direction than the list: from the note as it is now to the
    // chosen version. "new line" would go and "old line" would come back.
    QCOMPARE(detail, QStringLiteral("  first\n  kept\n- new line\n+ old line"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("first\nkept\nold line\n"));
    QVERIFY(f.doc().m_bNoteModified);
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), kNoteNow); // the user saves

    // Undo acts on the active pane; the version went in as one edit of the editor, so one undo
    // takes it out whole.
    f.frame().SetActivePane(&f.editor());
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("first\nkept\nnew line\n"));
    f.trigger(ID_EDIT_REDO);
    f.trigger(ID_NODE_SAVE);
    // After redo and save the file equals the version byte for byte, with its CR LF line ends back
    // in place.
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), kNoteBefore);
    QVERIFY(f.prompts().messages().empty());
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void HistoryDialogsTest::aGoneNoteFileStillHasItsVersions()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    const QString note = f.folder().notePath("NoteDAT/A.dat");
    // Only the version is kept and no note file is written, so the node points to a file that does
    // not exist.
    Keep(note, "\xD6\xD0\xCE\xC4\r\nsecond\r\n", 10); // "中文" in the code page
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    QVERIFY(!QFile::exists(note));

    QString detail;
    f.prompts().answerDialog([&](QDialog& dialog) {
        // No row has been chosen: the newest version is selected when the dialog opens.
        detail = Detail(dialog);
        // Copying leaves the dialog open, so the same version can be restored right after.
        Button(dialog, QStringLiteral("复制(&C)"))->click();
        Button(dialog, QStringLiteral("恢复此版本(&R)"))->click();
        return dialog.result();
    });
    f.trigger(ID_NODE_HISTORY);
    // With no file to compare with, each line of the version counts as added.
    QCOMPARE(detail, QStringLiteral("+ 中文\n+ second"));
    // The clipboard gets the line ends of the version, CR LF, while the editor below shows them as
    // LF.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("中文\r\nsecond\r\n"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("中文\nsecond\n"));
    QVERIFY(f.doc().m_bNoteModified);
    f.trigger(ID_NODE_SAVE);
    // Saving creates the missing file again, in the bytes of the code page and not in another
    // encoding.
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("\xD6\xD0\xCE\xC4\r\nsecond\r\n"));
    QVERIFY(f.prompts().messages().empty());
}

void HistoryDialogsTest::aDamagedNoteVersionIsNeitherRestoredNorCopied()
{
    ProgramFixture f;
    // The second text is the newer one and shares nothing with the first, so that damaging it
    // leaves the older version whole.
    WriteNoteWithVersions(f, {kNoteNow, "a version of its own\r\n"});
    DamageNewestPieces();
    QVERIFY(f.start({QStringLiteral("notes.nid")}));

    QStringList rows;
    QString detail;
    // These start with the values that would fail, so the test does not pass when the handler has
    // not run.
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
        // The damage concerns one version only; choosing the older row must make the button usable
        // again.
        versions.setCurrentRow(1);
        olderUsable = Button(dialog, QStringLiteral("恢复此版本(&R)"))->isEnabled();
        // Closes the dialog as Cancel would, so that nothing is restored.
        return static_cast<int>(QDialog::Rejected);
    });
    f.trigger(ID_NODE_HISTORY);
    // A damaged row says so in place of the size and leaves the last cell empty. The older version
    // now has no predecessor, so its first line counts as added.
    QCOMPARE(rows, (QStringList{"已损坏|", "23 字节|+ first"}));
    QCOMPARE(detail,
             QStringLiteral("这个版本已损坏：它的内容缺失或与记录的不符，不能恢复，也不能复制。"));
    QVERIFY(!restoreEnabled);
    QVERIFY(!copyEnabled);
    QVERIFY(olderUsable);
    QVERIFY(!f.doc().m_bNoteModified);
    QVERIFY(f.prompts().messages().empty());
}

void HistoryDialogsTest::aNoteShownInPartIsNotRestoredIntoTheEditor()
{
    ProgramFixture f;
    // 61440 + 100 = 61540 bytes, enough for the editor to show only a part.
    const std::string large(0xF000 + 100, 'x');
    WriteNoteWithVersions(f, {"short\r\n"});
    f.folder().writeNote("NoteDAT/A.dat", large);
    // Queued before start(), since the message about the size appears while the program opens the
    // note.
    f.prompts().answer(PromptAnswer::Ok); // the note is too large to be shown whole
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    QCOMPARE(f.prompts().messages().size(), 1u);

    QWidget* owner = nullptr;
    // For the refusal, which comes up from inside the handler while the history dialog is still
    // open.
    f.prompts().answer(PromptAnswer::Ok);
    f.prompts().answerDialog([&](QDialog& dialog) {
        owner = &dialog;
        Button(dialog, QStringLiteral("恢复此版本(&R)"))->click();
        return dialog.result();
    });
    // The refusal belongs to the dialog and not to the main window, which is why the handler noted
    // the dialog as the expected owner.
    f.trigger(ID_NODE_HISTORY);
    QCOMPARE(f.prompts().messages().size(), 2u);
    expectOkBox(
        f.prompts().messages().back(),
        QStringLiteral("这个节点文件太大，编辑器只显示了它的一部分，不能在编辑器中恢复版本。"
                       "可以用“复制”取出版本的文字。"),
        QStringLiteral("历史版本"), owner);
    QVERIFY(!f.doc().m_bNoteModified);
    // Restoring into a partly loaded editor and then saving could lose the rest of the note; the
    // file must still have its full length.
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), large);
}

void HistoryDialogsTest::aDamagedDatabaseIsSetAsideAndSaidOnce()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    const QString database = QFile::decodeName(DefaultHistoryPath().c_str());
    // The program has not run yet, so the database's folder may not exist and is made first.
    QDir().mkpath(QFileInfo(database).path());
    // An SQLite database begins with a fixed header, so a file of x is not taken for one.
    NotebookFolder::write(database, std::string(8192, 'x'));
    QVERIFY(f.start({QStringLiteral("notes.nid")}));

    QString summary;
    f.prompts().answer(PromptAnswer::Ok);
    f.prompts().answerDialog([&](QDialog& dialog) {
        // The dialog still opens after the message, on the new database, which has no versions
        // yet.
        summary = dynamic_cast<VersionsDialog&>(dialog).summary()->text();
        return static_cast<int>(QDialog::Rejected);
    });
    f.trigger(ID_FILE_HISTORY);
    QCOMPARE(summary, QStringLiteral("没有保存过的版本。"));
    QCOMPARE(f.prompts().messages().size(), 1u);
    const PromptMessage& box = f.prompts().messages().front();
    // The path and the time in the new name vary from run to run, so they are matched by pattern:
    // eight digits, a hyphen, six digits. The text itself is printed when the match fails.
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
    // The message belongs to the main window, not to the history dialog.
    QCOMPARE(box.owner, &f.frame());
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void HistoryDialogsTest::aDatabaseThatCannotBeReadIsSaid()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    // A folder where the database should be.
    const QString folder = f.folder().path() + QStringLiteral("/history.sqlite");
    QVERIFY(QDir().mkpath(folder));
    // The program has started normally and is pointed to the folder only now. A folder cannot be
    // opened as a database, and unlike a damaged file it is reported as unreadable instead of
    // being renamed.
    f.frame().historyCommands().setDatabase(OsFileName(folder));
    f.prompts().answer(PromptAnswer::Ok);
    f.trigger(ID_FILE_HISTORY);
    // Without a readable database there is nothing to list, so the message takes the place of the
    // dialog.
    QCOMPARE(f.prompts().dialogsRun(), 0u);
    QCOMPARE(f.prompts().messages().size(), 1u);
    const PromptMessage& box = f.prompts().messages().front();
    QCOMPARE(
        box.text,
        QStringLiteral("无法读取历史版本：历史数据库 %1 打不开，或正被别的程序占用。").arg(folder));
    QCOMPARE(box.caption, QStringLiteral("历史版本"));
    QCOMPARE(box.icon, PromptIcon::Exclamation);
}

void HistoryDialogsTest::aTreeVersionIsRestoredAsOneChangeThatUndoTakesBack()
{
    ProgramFixture f;
    // Since the version: B was renamed D, and E was added under A; X is gone.
    const std::string version = "\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n\tB\tNoteDAT/B.dat\r\n"
                                "\tX\tNoteDAT/X.dat\r\n";
    // D has the note file that B has in the version, which is how the two can be told to be one
    // renamed node and not a deletion and an addition.
    const QString index =
        f.writeIndex(QStringLiteral("notes.nid"),
                     "\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n/A\tE\t\r\n\tD\tNoteDAT/B.dat\r\n");
    Keep(index, version, 10);
    QVERIFY(f.start({QStringLiteral("notes.nid")}));
    // Taken before the restoration, to compare with the tree after undo.
    const QString before = ShownTree(f);

    QString title;
    QStringList rows;
    QString explanation;
    f.prompts().answerDialog([&](QDialog& dialog) {
        auto& versions = dynamic_cast<VersionsDialog&>(dialog);
        title = dialog.windowTitle();
        explanation = versions.explanation()->text();
        WaitForScan(versions);
        rows << Row(versions, 0).join(u'|');
        Button(dialog, QStringLiteral("恢复(&R)"))->click();
        return dialog.result();
    });
    f.trigger(ID_FILE_HISTORY);
    QCOMPARE(title, QStringLiteral("树的历史版本"));
    QCOMPARE(explanation,
             QStringLiteral("新增、删除、改名：与现在的树相比，恢复这个版本会新增、删除和改名的"
                            "节点数。恢复后可以撤消，保存后才写入索引文件。"));
    // The version has four nodes, A, C, B and X. Restoring it adds X, deletes E and renames D to
    // B: one of each.
    QCOMPARE(rows, (QStringList{"4|1|1|1"}));
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  C\nB\nX\n"));
    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("A"));
    QVERIFY(f.doc().m_bTreeModified);
    // The index file is unchanged after restoring; only saving, further down, writes it.
    QCOMPARE(ProgramFixture::readFile(index),
             std::string("\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n/A\tE\t\r\n\tD\tNoteDAT/B.dat\r\n"));

    f.frame().SetActivePane(&f.tree());
    f.trigger(ID_EDIT_UNDO);
    // A single undo reverses the addition, the deletion and the renaming together.
    QCOMPARE(ShownTree(f), before);
    QCOMPARE(f.listNames(), std::string("A|C|E|D"));
    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("A"));
    f.trigger(ID_EDIT_REDO);
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  C\nB\nX\n"));
    f.trigger(ID_FILE_SAVE);
    // The saved index equals the version byte for byte, so restoring loses nothing in the order or
    // the paths of the nodes.
    QCOMPARE(ProgramFixture::readFile(index), version);
    QVERIFY(f.prompts().messages().empty());
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void HistoryDialogsTest::aTreeVersionIsSavedAsANewIndex()
{
    ProgramFixture f;
    const std::string version = "\tA\tNoteDAT/A.dat\r\n\tOld\t\r\n";
    const QString index = f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    Keep(index, version, 10);
    QVERIFY(f.start({QStringLiteral("notes.nid")}));

    const QString copy = f.folder().path() + QStringLiteral("/copy.nid");
    const QString nowhere = f.folder().path() + QStringLiteral("/no such folder/copy.nid");
    // The answers are used in the order queued. Each of the first two paths is followed by the Ok
    // for the message it causes; the third succeeds and needs none.
    f.prompts().answerSave(index); // the open index itself: refused
    f.prompts().answer(PromptAnswer::Ok);
    f.prompts().answerSave(nowhere);
    f.prompts().answer(PromptAnswer::Ok);
    f.prompts().answerSave(copy);
    QWidget* owner = nullptr;
    f.prompts().answerDialog([&](QDialog& dialog) {
        owner = &dialog;
        // The dialog stays open after a refusal, after a failure and after a success, so one
        // handler can click three times.
        for (int save = 0; save < 3; ++save)
            Button(dialog, QStringLiteral("另存为(&A)..."))->click();
        return static_cast<int>(QDialog::Rejected);
    });
    f.trigger(ID_FILE_HISTORY);
    QCOMPARE(ProgramFixture::readFile(copy), version);
    // Neither the refused attempt nor the later ones may touch the open index.
    QCOMPARE(ProgramFixture::readFile(index), kIndex);
    QVERIFY(!f.doc().m_bTreeModified);

    QCOMPARE(f.prompts().fileRequests().size(), 3u);
    const FileDialogRequest& request = f.prompts().fileRequests().front();
    QCOMPARE(request.caption, QStringLiteral("保存为"));
    QCOMPARE(request.filters, (QStringList{QStringLiteral("NoteIndex 文件 (*.nid)"),
                                           QStringLiteral("所有文件 (*.*)")}));
    QCOMPARE(request.defaultSuffix, QStringLiteral("nid"));
    // What stands between "notes-" and the suffix is not fixed, so only the beginning and the end
    // are checked.
    QVERIFY(request.proposedPath.startsWith(f.folder().path() + QStringLiteral("/notes-")));
    QVERIFY(request.proposedPath.endsWith(QStringLiteral(".nid")));
    QCOMPARE(f.prompts().messages().size(), 2u);
    expectOkBox(
        f.prompts().messages().front(),
        QStringLiteral("不能把版本另存为打开着的索引文件。要让树回到这个版本，请用“恢复”。"),
        QStringLiteral("历史版本"), owner);
    CompareBox(f.prompts().messages().back(), FileErrorMessage(FileErrorCause::BadPath, nowhere),
               QStringLiteral("Plumaro"), PromptButtons::Ok, PromptIcon::Exclamation, owner);
    // Saving fails when the folder is missing; it is not created on the way.
    QVERIFY(!QFile::exists(nowhere));
}

void HistoryDialogsTest::aDamagedTreeVersionIsRefused()
{
    ProgramFixture f;
    const QString index = f.writeIndex(QStringLiteral("notes.nid"), kIndex);
    // The only version kept, so the newest piece is certain to belong to it.
    Keep(index, "\tDamaged\t\r\n", 10);
    DamageNewestPieces();
    QVERIFY(f.start({QStringLiteral("notes.nid")}));

    QStringList rows;
    bool restoreEnabled = true;
    f.prompts().answerDialog([&](QDialog& dialog) {
        auto& versions = dynamic_cast<VersionsDialog&>(dialog);
        WaitForScan(versions);
        rows << Row(versions, 0).join(u'|');
        restoreEnabled = Button(dialog, QStringLiteral("恢复(&R)"))->isEnabled();
        return static_cast<int>(QDialog::Rejected);
    });
    f.trigger(ID_FILE_HISTORY);
    // The first cell tells of the damage. The three counts stay empty, as there is no readable
    // tree to compare with.
    QCOMPARE(rows, (QStringList{"已损坏|||"}));
    QVERIFY(!restoreEnabled);
    // The tree comes from the index file, which the damage in the history does not affect.
    QCOMPARE(ShownTree(f), QStringLiteral("A\n  C\nB\n"));
    QVERIFY(!f.doc().m_bTreeModified);
    QVERIFY(f.prompts().messages().empty());
}

// Provides main() with the application object that the dialogs need, and runs the private slots in
// the order in which they are declared.
QTEST_MAIN(HistoryDialogsTest)
#include "HistoryDialogsTest.moc"
