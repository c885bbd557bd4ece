// Replacing from the find bar in the running program: matching at the code page's
// character boundaries and in the case chosen, names and notes as the scope says, the
// question before 全部替换, the note being edited changed in the editor only, one 撤消
// of the tree for notes and names together, and what cannot be replaced.
#include "FrameStatusBar.h"
#include "StringTable.h"
#include "app/ProgramFixture.h"
#include "find/FindBar.h"
#include "find/FindResults.h"
#include "find/FindWorker.h"
#include "find/NotebookFinder.h"
#include "reliability/Faults.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>

// Runs the program on a small notebook and replaces text through the find bar, then compares the
// note files on disk, the node names, the text in the editor and the message boxes with what is
// expected. ReplaceFixture writes the notebook, starts the program and offers the steps: find()
// fills the bar and waits for the search, press() clicks a button, undoInTree() undoes or redoes
// from the tree. Answers to questions are queued before the click that raises them, because the
// question is answered while the click is still running. Test functions build their own fixture,
// so files and undo history do not pass from one to another.
class ReplaceTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it adds.
    void replacingMatchesWholeCharactersInTheCaseChosen_data();
    void replacingMatchesWholeCharactersInTheCaseChosen();
    void theScopeSaysNamesNotesOrBoth_data();
    void theScopeSaysNamesNotesOrBoth();
    void replaceTakesOneResultWithoutAsking();
    void theEditedNoteIsChangedInTheEditorNotOnDisk();
    void oneUndoTakesNotesAndNamesBackAndRedoDoesItAgain();
    void undoLeavesANoteChangedSinceAndNamesIt();
    void textTheCodePageCannotHoldIsRefused();
    void aNoteThatCannotBeWrittenIsNamedAndTheRestReplaced();
    void aNameThatWouldClashIsLeftAndNamed();
    void replacingNamesAloneOffersToFollowTheLinks();
};

namespace {

// A above B, "apple tree" and D (in a folder of its own); C; an orphan last. A is
// current after opening, its note in the editor.
const std::string kIndex = "\tA\tNoteDAT/A.dat\r\n"
                           "/A\tB\tNoteDAT/B.dat\r\n"
                           "/A\tapple tree\t\r\n"
                           "/A\tD\tro/D.dat\r\n"
                           "\tC\tNoteDAT/C.dat\r\n"
                           "/X\torphan\tNoteDAT/O.dat\r\n";
// Lines end in CR LF on disk, while the editor's plain text has a bare LF; comparisons with the
// editor either use ReadAll("\r\n") or spell the text with \n.
const std::string kNoteA = "first line\r\nan apple a day";
// Kept in the folder ro, apart from the other notes, so that one test can take away write
// permission there without touching A, B, C or the orphan.
const std::string kNoteD = "apple in a folder";
const std::string kNoteO = "orphan apple";

// Adds the notebook and the find bar's steps to ProgramFixture. The checks inside these helpers
// return from the helper alone when they fail: the test is marked as failed, but its next line
// still runs.
class ReplaceFixture : public ProgramFixture {
public:
    // The default text of B holds no "apple", so a search for it finds notes of the tree in A and
    // D only, and the expected counts rest on that. A test that needs a text of its own passes it
    // here.
    bool open(const std::string& noteB = "no fruit")
    {
        // Notes and index are written before start(), which opens the index at once and puts A's
        // note into the editor.
        folder().writeNote("NoteDAT/A.dat", kNoteA);
        folder().writeNote("NoteDAT/B.dat", noteB);
        folder().writeNote("NoteDAT/C.dat", "cherry");
        folder().writeNote("NoteDAT/O.dat", kNoteO);
        QDir(folder().home()).mkpath(QStringLiteral("ro"));
        folder().writeNote("ro/D.dat", kNoteD);
        writeIndex(QStringLiteral("replace.nid"), kIndex);
        return start({QStringLiteral("replace.nid")});
    }

    FindBar& bar() { return *frame().findBar(); }
    // Searches as typed into the bar and waits for the results, the replacement given.
    void find(const QString& text, const QString& replacement, const char* scope = "FindScopeBoth",
              bool matchCase = false)
    {
        // The command comes first because the fields set below belong to the bar it brings up.
        // Scope, case and replacement are set before the text, so that they already hold when the
        // text changes.
        trigger(ID_EDIT_FIND);
        bar().findChild<QRadioButton*>(scope)->setChecked(true);
        bar().findChild<QCheckBox*>("FindMatchCase")->setChecked(matchCase);
        bar().replacementField()->setText(replacement);
        // QLineEdit signals a change only when its text really differs. Clearing first makes a
        // repeated search for the same text a change as well.
        bar().textField()->clear();
        bar().textField()->setText(text);
        // Polls while events are processed, since the results arrive after setText() has returned.
        // A non-empty status is asked for as well as the end of the search.
        QTRY_VERIFY(frame().finder().searchEnded() && !bar().status().isEmpty());
    }
    void press(const char* button)
    {
        // click() does nothing on a disabled button, so without this check a button wrongly
        // disabled would show up only later, as a replacement that did not happen.
        auto* pressed = bar().findChild<QPushButton*>(button);
        QVERIFY(pressed->isEnabled());
        pressed->click();
    }
    // A test that expects the question must queue its answer before calling this, as the click
    // does not return until the question is answered.
    void replaceAll(const QString& text, const QString& replacement,
                    const char* scope = "FindScopeBoth", bool matchCase = false)
    {
        find(text, replacement, scope, matchCase);
        press("FindReplaceAll");
    }
    void checkQuestion(const QString& text)
    {
        // Stops before front() is called on an empty list. The first message is the one compared,
        // so a warning that follows the question does not disturb the check.
        QVERIFY(!prompts().messages().empty());
        CompareBox(prompts().messages().front(), text, QStringLiteral("全部替换"),
                   PromptButtons::YesNo, PromptIcon::Question, &frame());
    }
    // Passing true undoes, false redoes. The same commands act on the pane that is active, so the
    // tree is made active first; with the editor active they would work on the editor's own
    // history instead.
    void undoInTree(bool undo)
    {
        frame().SetActivePane(&tree());
        QVERIFY(enabled(undo ? ID_EDIT_UNDO : ID_EDIT_REDO));
        trigger(undo ? ID_EDIT_UNDO : ID_EDIT_REDO);
    }
    // Reads the bytes on disk, which differ from what the editor shows while a note has unsaved
    // changes.
    std::string note(const char* file) const { return folder().readNote(file); }
    QString statusMessage() { return static_cast<FrameStatusBar*>(frame().statusBar())->message(); }
};

} // namespace

void ReplaceTest::replacingMatchesWholeCharactersInTheCaseChosen_data()
{
    // Note and result are bytes as they lie in the file, whereas the text and its replacement are
    // typed and so are QString. The values of each row must follow these columns in order and
    // type.
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QByteArray>("replaced");
    QTest::addColumn<int>("matches");
    // 傲 is B0 41: its second byte is the letter A, which is no match of its own.
    QTest::newRow("code page: a trail byte is no letter")
        << QByteArray("\xB0\x41 A") << "A" << true << "x" << QByteArray("\xB0\x41 x") << 1;
    // A four-byte character holds the digit 0 twice; only the digit after it is one.
    QTest::newRow("code page: a four-byte character stays whole") << QByteArray("\x81\x30\x81\x30"
                                                                                "0")
                                                                  << "0" << false << "1"
                                                                  << QByteArray("\x81\x30\x81\x30"
                                                                                "1")
                                                                  << 1;
    // 苹果 takes four bytes and 梨 two, so the note shrinks from ten bytes to six. The second match
    // must still be found at its right place after the first has changed the length.
    QTest::newRow("code page: Chinese for Chinese between Latin letters")
        << QByteArray("x\xC6\xBB\xB9\xFBy\xC6\xBB\xB9\xFB") << QStringLiteral("苹果") << false
        << QStringLiteral("梨") << QByteArray("x\xC0\xE6y\xC0\xE6") << 2;
    // The replacement goes in as typed whatever the case of the match: APPLE becomes pear, not
    // PEAR.
    QTest::newRow("case ignored: every spelling")
        << QByteArray("Apple apple APPLE") << "apple" << false << "pear"
        << QByteArray("pear pear pear") << 3;
    // The same note as in the row above, where only the setting for case brings three matches down
    // to one.
    QTest::newRow("case kept: only its own") << QByteArray("Apple apple APPLE") << "apple" << true
                                             << "pear" << QByteArray("Apple pear APPLE") << 1;
    // The text ends in a space. "Apple " matches and is removed, while the last "apple" has no
    // space after it and stays, hence one match.
    QTest::newRow("nothing in place of the text")
        << QByteArray("Apple apple") << "apple " << false << "" << QByteArray("apple") << 1;
}

void ReplaceTest::replacingMatchesWholeCharactersInTheCaseChosen()
{
    QFETCH(QByteArray, note);
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(QString, replacement);
    QFETCH(QByteArray, replaced);
    QFETCH(int, matches);
    ReplaceFixture f;
    QVERIFY(f.open(note.toStdString()));
    f.prompts().answer(PromptAnswer::Yes);
    // D's and A's notes and the orphan's hold "apple" and "A" too: notes of B alone are
    // asked for by a text only B holds, or by the case.
    f.find(text, replacement, "FindScopeNotes", matchCase);
    // The search covers the whole notebook, so B's row is looked up by its path. The value -1
    // remains when B is not among the results, and the check below then fails.
    int row = -1;
    for (int r = 0; r < f.bar().results().rowCount(); ++r)
        if (f.bar().results().hit(r).fullPath == "/A/B")
            row = r;
    QVERIFY(row >= 0);
    // Without a chosen row the button would take the first result, which may be another node's
    // note.
    f.bar().setCurrentRow(row);
    f.press("FindReplace");

    // B is not the note in the editor, so its replacement goes to the file and can be read from
    // there.
    QCOMPARE(QByteArray::fromStdString(f.note("NoteDAT/B.dat")), replaced);
    // One result is replaced without a question, even when it holds several matches.
    QVERIFY(f.prompts().messages().empty());
    // The number is that of matches, not of notes: the row with three spellings of apple expects 3
    // for its single note.
    QCOMPARE(f.statusMessage(), QStringLiteral("已替换 %1 处匹配。").arg(matches));
}

void ReplaceTest::theScopeSaysNamesNotesOrBoth_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("namesReplaced");
    QTest::addColumn<bool>("notesReplaced");
    // Of the names only "apple tree" holds the text, so one name with one match is announced.
    QTest::newRow("names") << "FindScopeNames"
                           << QStringLiteral("有 1 个节点名称中的 1 处匹配，是否全部替换？") << true
                           << false;
    // A and D hold one match each. The orphan's note holds one too, but it is not in the tree and
    // must not be counted.
    QTest::newRow("notes") << "FindScopeNotes"
                           << QStringLiteral("有 2 个节点文件中的 2 处匹配，是否全部替换？")
                           << false << true;
    QTest::newRow("both") << "FindScopeBoth"
                          << QStringLiteral("有 2 个节点文件中的 2 处匹配和 1 个节点名称中的 1 "
                                            "处匹配，是否全部替换？")
                          << true << true;
}

void ReplaceTest::theScopeSaysNamesNotesOrBoth()
{
    QFETCH(QString, scope);
    QFETCH(QString, question);
    QFETCH(bool, namesReplaced);
    QFETCH(bool, notesReplaced);
    // Both answers run against the same question, each in a new notebook, because Yes changes the
    // files. After No everything must be as it was.
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        ReplaceFixture f;
        QVERIFY(f.open());
        f.prompts().answer(answer);
        // Typed in capitals with case ignored, it has to find the lower-case text in names and
        // notes. The temporary from toLatin1() lives until the call has returned, so the pointer
        // into it stays valid.
        f.replaceAll(QStringLiteral("APPLE"), QStringLiteral("pear"), scope.toLatin1().constData());
        f.checkQuestion(question);
        // The question is the only message: no warning and no further question may follow it.
        QCOMPARE(f.prompts().messages().size(), std::size_t(1));
        const bool yes = answer == PromptAnswer::Yes;
        QCOMPARE(f.listNames(), std::string(yes && namesReplaced ? "A|B|pear tree|D|C|orphan"
                                                                 : "A|B|apple tree|D|C|orphan"));
        // The tree as shown is compared apart from the list of names above, so that a name changed
        // in the document but not redrawn is noticed.
        QCOMPARE(ShownTree(f).contains(QStringLiteral("pear tree")), yes && namesReplaced);
        QCOMPARE(f.note("NoteDAT/A.dat"),
                 yes && notesReplaced ? std::string("first line\r\nan pear a day") : kNoteA);
        QCOMPARE(f.note("ro/D.dat"),
                 yes && notesReplaced ? std::string("pear in a folder") : kNoteD);
        // The note shown was written, and is shown again.
        QCOMPARE(f.editor().ReadAll("\r\n"), f.note("NoteDAT/A.dat"));
        // Nodes not in the tree are listed, not replaced.
        QCOMPARE(f.note("NoteDAT/O.dat"), kNoteO);
        // Replacing in notes writes their files and leaves the index as it is, so only a changed
        // name marks the tree as modified.
        QCOMPARE(f.doc().m_bTreeModified, yes && namesReplaced);
        // A had no unsaved changes, so its replacement went to the file and the editor has nothing
        // left to save.
        QVERIFY(!f.doc().m_bNoteModified);
    }
}

void ReplaceTest::replaceTakesOneResultWithoutAsking()
{
    ReplaceFixture f;
    QVERIFY(f.open());
    f.find(QStringLiteral("apple"), QStringLiteral("pear"));
    // No row chosen: the first result, A's note.
    f.press("FindReplace");
    // No answer was queued for this test, so a question here would have nothing to answer it.
    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.note("NoteDAT/A.dat"), "first line\r\nan pear a day");
    QCOMPARE(f.note("ro/D.dat"), kNoteD);
    QCOMPARE(f.listNames(), "A|B|apple tree|D|C|orphan");
    // Searched again: what is left, and the next 替换 takes the next.
    QTRY_VERIFY(f.frame().finder().searchEnded() && f.bar().results().rowCount() == 3);
    // With A's note done, three results remain: the name of "apple tree", D's note and the
    // orphan's note. They follow the order of the index, so the name is now first.
    QCOMPARE(f.bar().results().hit(0).fullPath, "/A/apple tree");
    f.press("FindReplace");
    QCOMPARE(f.listNames(), "A|B|pear tree|D|C|orphan");
    // The second press changed the name alone; D's note, the next in line, still waits.
    QCOMPARE(f.note("ro/D.dat"), kNoteD);
}

void ReplaceTest::theEditedNoteIsChangedInTheEditorNotOnDisk()
{
    ReplaceFixture f;
    QVERIFY(f.open());
    f.frame().SetActivePane(&f.editor());
    f.editor().moveCursor(QTextCursor::End);
    // Leaves A with unsaved text and a second "apple" that exists only in the editor. 苹果 is there
    // to show that the text is matched as typed, not by meaning.
    f.editor().insertPlainText(QStringLiteral(", 苹果 apple"));
    QVERIFY(f.doc().m_bNoteModified);
    f.prompts().answer(PromptAnswer::Yes);
    f.replaceAll(QStringLiteral("apple"), QStringLiteral("梨"), "FindScopeNotes");

    // Counted as the editor holds it: two in A, one in D.
    f.checkQuestion(QStringLiteral("有 2 个节点文件中的 3 处匹配，是否全部替换？"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("first line\nan 梨 a day, 苹果 梨"));
    QVERIFY(f.doc().m_bNoteModified);
    // The file has neither the replacement nor the words typed before it: replacing must not save
    // the user's unfinished edit.
    QCOMPARE(f.note("NoteDAT/A.dat"), kNoteA);
    // The bytes C0 E6 are 梨 in the code page. D is not being edited, so its file is written at
    // once.
    QCOMPARE(f.note("ro/D.dat"), "\xC0\xE6 in a folder");
    // One edit, which the editor's undo takes back whole; the tree's leaves the editor alone.
    f.frame().SetActivePane(&f.editor());
    f.trigger(ID_EDIT_UNDO);
    // Both replacements went in one step, while the words typed earlier are an edit of their own
    // and remain.
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("first line\nan apple a day, 苹果 apple"));
    f.undoInTree(true);
    QCOMPARE(f.note("ro/D.dat"), kNoteD);
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("first line\nan apple a day, 苹果 apple"));
    QCOMPARE(f.note("NoteDAT/A.dat"), kNoteA);
    // The single Yes was used up by the question, so undoing in either pane asked nothing.
    QVERIFY(f.prompts().allAnswersUsed());
}

void ReplaceTest::oneUndoTakesNotesAndNamesBackAndRedoDoesItAgain()
{
    ReplaceFixture f;
    QVERIFY(f.open());
    f.prompts().answer(PromptAnswer::Yes);
    f.replaceAll(QStringLiteral("apple"), QStringLiteral("pear"));
    QCOMPARE(f.listNames(), "A|B|pear tree|D|C|orphan");
    // The second round undoes what a redo has written, which shows that redo leaves the step fit
    // to be undone again.
    for (int round = 0; round < 2; ++round) {
        f.undoInTree(true);
        QCOMPARE(f.listNames(), "A|B|apple tree|D|C|orphan");
        QVERIFY(ShownTree(f).contains(QStringLiteral("apple tree")));
        QCOMPARE(f.note("NoteDAT/A.dat"), kNoteA);
        QCOMPARE(f.note("ro/D.dat"), kNoteD);
        QCOMPARE(f.editor().ReadAll("\r\n"), kNoteA);
        // Nothing is left after one undo, so names and notes were recorded as a single step and
        // not as one step each.
        QVERIFY(!f.tree().history().CanUndo());

        f.undoInTree(false);
        QCOMPARE(f.listNames(), "A|B|pear tree|D|C|orphan");
        QCOMPARE(f.note("NoteDAT/A.dat"), "first line\r\nan pear a day");
        QCOMPARE(f.note("ro/D.dat"), "pear in a folder");
        QCOMPARE(f.editor().ReadAll("\r\n"), "first line\r\nan pear a day");
    }
    // Notes alone are a step of undo too, leaving the tree unchanged.
    f.doc().m_bTreeModified = false;
    // A second answer, because this replacement asks its own question.
    f.prompts().answer(PromptAnswer::Yes);
    f.replaceAll(QStringLiteral("pear"), QStringLiteral("plum"), "FindScopeNotes");
    QCOMPARE(f.note("ro/D.dat"), "plum in a folder");
    f.undoInTree(true);
    // Back to "pear", not to "apple": the undo took the newest step and left the earlier
    // replacement standing.
    QCOMPARE(f.note("ro/D.dat"), "pear in a folder");
    QCOMPARE(f.listNames(), "A|B|pear tree|D|C|orphan");
    QVERIFY(!f.doc().m_bTreeModified);
    QVERIFY(f.prompts().allAnswersUsed());
    // Just the two questions. Undoing and redoing showed no message of their own.
    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
}

void ReplaceTest::undoLeavesANoteChangedSinceAndNamesIt()
{
    ReplaceFixture f;
    QVERIFY(f.open());
    f.prompts().answer(PromptAnswer::Yes);
    f.replaceAll(QStringLiteral("apple"), QStringLiteral("pear"), "FindScopeNotes");
    // Stands for a change made outside the program after the replacement. Undoing by writing the
    // old text back would destroy it.
    f.folder().writeNote("ro/D.dat", "changed since");
    f.undoInTree(true);

    QCOMPARE(f.note("ro/D.dat"), "changed since");
    // A is restored although D is left alone: a note that cannot be put back does not hold up the
    // others.
    QCOMPARE(f.note("NoteDAT/A.dat"), kNoteA);
    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    CompareBox(
        f.prompts().messages().back(),
        QStringLiteral("以下节点文件无法写入，或在替换后又被改变，其中的替换没有还原：\nro/D.dat"),
        QStringLiteral("替换"), PromptButtons::Ok, PromptIcon::Warning, &f.frame());
}

void ReplaceTest::textTheCodePageCannotHoldIsRefused()
{
    ReplaceFixture f;
    QVERIFY(f.open());
    // U+DC80 is half of a surrogate pair and by itself no character, so it has no bytes in the
    // code page. No answer is queued, since the refusal must come before the question.
    f.replaceAll(QStringLiteral("apple"), QString(QChar(0xDC80)));
    QCOMPARE(f.bar().status(), QStringLiteral("替换内容中有代码页不能表示的字符，不能替换。"));
    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.note("NoteDAT/A.dat"), kNoteA);
    QCOMPARE(f.listNames(), "A|B|apple tree|D|C|orphan");
    // A refused replacement must not leave an empty step for undo.
    QVERIFY(!f.tree().history().CanUndo());
    // Text to find that the code page cannot hold finds nothing: nothing to replace.
    f.bar().textField()->setText(QString(QChar(0xDC80)));
    QTRY_COMPARE(f.bar().status(),
                 QStringLiteral("查找内容中有代码页不能表示的字符，找不到任何内容。"));
    QVERIFY(!f.bar().findChild<QPushButton*>("FindReplaceAll")->isEnabled());
    QVERIFY(!f.bar().findChild<QPushButton*>("FindReplace")->isEnabled());
}

void ReplaceTest::aNoteThatCannotBeWrittenIsNamedAndTheRestReplaced()
{
    // The test rests on permission bits being obeyed for this process, and goes no further when
    // that cannot be had.
    QVERIFY(DropPermissionOverride());
    ReplaceFixture f;
    QVERIFY(f.open());
    const QString readOnly = f.folder().home() + QStringLiteral("ro");
    // Only the folder loses its write bit. D can still be found and read, but no entry can be
    // created or renamed beside it, so the failure expected here depends on notes being written by
    // way of a new entry in their folder.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    f.prompts().answer(PromptAnswer::Yes);
    f.replaceAll(QStringLiteral("apple"), QStringLiteral("pear"));
    // Given back before the first comparison, because a failed one returns from the test and would
    // leave a folder whose contents cannot be removed.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    CompareBox(f.prompts().messages().back(),
               QStringLiteral("以下节点文件无法读取或写入，其中的匹配没有替换：\nro/D.dat"),
               QStringLiteral("替换"), PromptButtons::Ok, PromptIcon::Warning, &f.frame());
    QCOMPARE(f.note("ro/D.dat"), kNoteD);
    QCOMPARE(f.note("NoteDAT/A.dat"), "first line\r\nan pear a day");
    QCOMPARE(f.listNames(), "A|B|pear tree|D|C|orphan");
    // One match in A's note and one in a name. D's match was announced in the question but is not
    // counted as replaced.
    QCOMPARE(f.statusMessage(), QStringLiteral("已替换 2 处匹配。"));
    // Undo puts back what was written.
    f.undoInTree(true);
    QCOMPARE(f.note("NoteDAT/A.dat"), kNoteA);
    QCOMPARE(f.listNames(), "A|B|apple tree|D|C|orphan");
    // Still the question and the one warning: undo does not complain about D, which the
    // replacement had not written.
    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
}

void ReplaceTest::aNameThatWouldClashIsLeftAndNamed()
{
    ReplaceFixture f;
    QVERIFY(f.open());
    f.prompts().answer(PromptAnswer::Yes);
    // "apple tree" would become "B", the name of its sibling.
    f.replaceAll(QStringLiteral("apple tree"), QStringLiteral("B"), "FindScopeNames");
    // The question still comes first; the clash is reported after Yes.
    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    CompareBox(f.prompts().messages().back(),
               QStringLiteral("以下节点的新名称与别的节点冲突，或不能作为节点名称，没有改名：\n"
                              "/A/apple tree"),
               QStringLiteral("替换"), PromptButtons::Ok, PromptIcon::Warning, &f.frame());
    QCOMPARE(f.listNames(), "A|B|apple tree|D|C|orphan");
    // The only name was left as it was, so there is no step to undo and, below, no change to the
    // tree to save.
    QVERIFY(!f.tree().history().CanUndo());
    QVERIFY(!f.doc().m_bTreeModified);
}

void ReplaceTest::replacingNamesAloneOffersToFollowTheLinks()
{
    ReplaceFixture f;
    // One link leads to the node that will be renamed and one to B itself, so that updating too
    // much would be noticed.
    const std::string linking = "see [[/A/apple tree]] and [[/A/B]]";
    QVERIFY(f.open(linking));
    // The answers are used in the order queued: this one for the replacement, the next for the
    // links.
    f.prompts().answer(PromptAnswer::Yes);
    f.prompts().answer(PromptAnswer::Yes);
    f.replaceAll(QStringLiteral("apple"), QStringLiteral("pear"), "FindScopeNames");

    // One question for the whole replacement, as a rename asks it.
    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    CompareBox(f.prompts().messages().back(),
               QStringLiteral("有 1 个节点文件中的 1 处链接指向此节点，是否更新这些链接？"),
               QStringLiteral("更新链接"), PromptButtons::YesNo, PromptIcon::Question, &f.frame());
    QCOMPARE(f.listNames(), "A|B|pear tree|D|C|orphan");
    // The notes were outside the scope, so this text changed only because the link follows its
    // node. The link to /A/B is untouched, which is why the question spoke of one link.
    QCOMPARE(f.note("NoteDAT/B.dat"), "see [[/A/pear tree]] and [[/A/B]]");
    // One undo takes the names and the links back.
    f.undoInTree(true);
    QCOMPARE(f.listNames(), "A|B|apple tree|D|C|orphan");
    QCOMPARE(f.note("NoteDAT/B.dat"), linking);
}

// The class is declared in this source file, so moc's output for it is included below, after the
// full declaration it needs.
QTEST_MAIN(ReplaceTest)
#include "ReplaceTest.moc"
