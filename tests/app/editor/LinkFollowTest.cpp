// Links that follow the tree: a node that other notes link to is moved, and the question
// decides whether those links are rewritten; the rewrite is undone and redone with the
// move, and a note that cannot be written is named while the others are updated.
#include "CodePage.h"
#include "app/ProgramFixture.h"
#include "reliability/Faults.h"

#include <QDir>
#include <QFile>
#include <QTextCursor>

// Promotes one node of a small notebook and follows what happens to the links to it, in the files
// and in the editor. FollowFixture writes the notes and the index, starts the program on them and
// triggers the command from the tree pane. Each case queues its answer before promoteYi(), because
// the question comes up while the node is being moved. Notes are compared as raw bytes with the
// constants for before and after the move. The declaration here lets a PromptAnswer be a column of
// test data.
Q_DECLARE_METATYPE(PromptAnswer)

class LinkFollowTest : public QObject {
    Q_OBJECT

private slots:
    void theQuestionDecides_data();
    void theQuestionDecides();
    void undoAndRedoTakeTheNotesAlong();
    void theEditedNoteIsRewrittenInTheEditor();
    void aNoteThatCannotBeWrittenIsNamed();
};

namespace {

const std::string kJia = "\xBC\xD7";
const std::string kYi = "\xD2\xD2";
// 甲 holds 乙; 丙 and 丁 link to 乙 and below it. 丁's note lies in its own folder.
const std::string kIndex = "\t" + kJia + "\tNoteDAT/A.dat\r\n/" + kJia + "\t" + kYi +
                           "\tNoteDAT/B.dat\r\n\tC\tNoteDAT/C.dat\r\n\tD\tro/D.dat\r\n";
// Two of the four bracketed paths count as links to 乙: its own path and the one below it. The one
// in backticks is code, and the last points to 甲.
const std::string kNoteC = "to [[/" + kJia + "/" + kYi + "]] and [[/" + kJia + "/" + kYi +
                           "/x]] `[[/" + kJia + "/" + kYi + "]]` [[/" + kJia + "]]\r\n";
// Only the leading /甲/乙 is replaced by /乙, so /甲/乙/x becomes /乙/x although the index has no node
// x. The code span and the link to 甲 keep their bytes.
const std::string kMovedC = "to [[/" + kYi + "]] and [[/" + kYi + "/x]] `[[/" + kJia + "/" + kYi +
                            "]]` [[/" + kJia + "]]\r\n";
const std::string kNoteD = "[[/" + kJia + "/" + kYi + "]]";
const std::string kMovedD = "[[/" + kYi + "]]";

class FollowFixture : public ProgramFixture {
public:
    bool open()
    {
        folder().writeNote("NoteDAT/A.dat", "nothing");
        folder().writeNote("NoteDAT/B.dat", "b");
        folder().writeNote("NoteDAT/C.dat", kNoteC);
        // 丁's note gets a folder of its own so that one case can take away write access there
        // without touching the other notes.
        QDir().mkpath(folder().home() + QStringLiteral("ro"));
        folder().writeNote("ro/D.dat", kNoteD);
        // An index line holds the parent's path, the name and the note's file, parted by tabs. A
        // top-level node has an empty parent, so its line starts with a tab.
        writeIndex(QStringLiteral("follow.nid"), kIndex);
        return start({QStringLiteral("follow.nid")});
    }
    // Makes 乙 a top-level node from the tree pane.
    void promoteYi()
    {
        // The head of the list is 甲 and the next node is 乙. A failing QVERIFY leaves only this
        // helper: the command is then not sent, but the calling test runs on.
        QVERIFY(tree().GoToItem(doc().m_pHead->m_pNext->m_hItem));
        frame().SetActivePane(&tree());
        trigger(ID_NODE_PROMOTE);
    }
    void checkQuestion()
    {
        QVERIFY(!prompts().messages().empty());
        // 丙's note has two links that count and 丁's has one, which makes the 3 links in 2 notes.
        CompareBox(prompts().messages().front(),
                   QStringLiteral("有 2 个节点文件中的 3 处链接指向此节点，是否更新这些链接？"),
                   QStringLiteral("更新链接"), PromptButtons::YesNo, PromptIcon::Question, &tree());
    }
};

} // namespace

void LinkFollowTest::theQuestionDecides_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<std::string>("noteC");
    QTest::addColumn<std::string>("noteD");
    QTest::newRow("nominal: Yes rewrites exactly those links")
        << PromptAnswer::Yes << kMovedC << kMovedD;
    QTest::newRow("nominal: No leaves the notes alone") << PromptAnswer::No << kNoteC << kNoteD;
}

void LinkFollowTest::theQuestionDecides()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(std::string, noteC);
    QFETCH(std::string, noteD);
    FollowFixture f;
    QVERIFY(f.open());
    f.prompts().answer(answer);
    f.promoteYi();
    QCOMPARE(FullPath(*f.doc().m_pCurrent), "/" + kYi);
    f.checkQuestion();
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    QCOMPARE(f.folder().readNote("NoteDAT/C.dat"), noteC);
    QCOMPARE(f.folder().readNote("ro/D.dat"), noteD);
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("nothing"));
    QVERIFY(f.prompts().allAnswersUsed());
}

void LinkFollowTest::undoAndRedoTakeTheNotesAlong()
{
    FollowFixture f;
    QVERIFY(f.open());
    f.prompts().answer(PromptAnswer::Yes);
    f.promoteYi();
    QCOMPARE(f.folder().readNote("NoteDAT/C.dat"), kMovedC);

    f.trigger(ID_EDIT_UNDO);
    // 乙 stays second in the list through the move, the undo and the redo; only its path changes,
    // so the same pointers serve for each check.
    QCOMPARE(FullPath(*f.doc().m_pHead->m_pNext), "/" + kJia + "/" + kYi);
    QCOMPARE(f.folder().readNote("NoteDAT/C.dat"), kNoteC);
    QCOMPARE(f.folder().readNote("ro/D.dat"), kNoteD);

    f.trigger(ID_EDIT_REDO);
    QCOMPARE(FullPath(*f.doc().m_pHead->m_pNext), "/" + kYi);
    QCOMPARE(f.folder().readNote("NoteDAT/C.dat"), kMovedC);
    QCOMPARE(f.folder().readNote("ro/D.dat"), kMovedD);

    // A note the user changed since is left as it is, and named.
    f.folder().writeNote("ro/D.dat", "mine");
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(f.folder().readNote("NoteDAT/C.dat"), kNoteC);
    QCOMPARE(f.folder().readNote("ro/D.dat"), std::string("mine"));
    // The question and this warning make two. Undo and redo did not ask again, and a single answer
    // was queued.
    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    CompareBox(f.prompts().messages().back(),
               QStringLiteral("以下节点文件无法写入，或在更新链接后又被改变，其中的链接没有还原：\n"
                              "ro/D.dat"),
               QStringLiteral("更新链接"), PromptButtons::Ok, PromptIcon::Warning, &f.tree());
    QVERIFY(f.prompts().allAnswersUsed());
}

void LinkFollowTest::theEditedNoteIsRewrittenInTheEditor()
{
    FollowFixture f;
    QVERIFY(f.open());
    // 乙's own note links below 乙, which adds one note and one link to the usual count: 3 notes and
    // 4 links. It is written before the node is selected, so that the editor loads this text.
    const std::string noteB = "self [[/" + kJia + "/" + kYi + "/x]]";
    f.folder().writeNote("NoteDAT/B.dat", noteB);
    QVERIFY(f.tree().GoToItem(f.doc().m_pHead->m_pNext->m_hItem));
    f.frame().SetActivePane(&f.editor());
    f.editor().moveCursor(QTextCursor::Start);
    QTest::keyClicks(&f.editor(), QStringLiteral("!"));
    f.prompts().answer(PromptAnswer::Yes);
    f.promoteYi();

    CompareBox(f.prompts().messages().front(),
               QStringLiteral("有 3 个节点文件中的 4 处链接指向此节点，是否更新这些链接？"),
               QStringLiteral("更新链接"), PromptButtons::YesNo, PromptIcon::Question, &f.tree());
    // Rewritten as an edit the user saves; the file waits for that.
    QCOMPARE(f.editor().ReadAll("\r\n"), "!self [[/" + kYi + "/x]]");
    QVERIFY(f.doc().m_bNoteModified);
    // The file has neither the typed ! nor the new path.
    QCOMPARE(f.folder().readNote("NoteDAT/B.dat"), noteB);
    QCOMPARE(f.folder().readNote("NoteDAT/C.dat"), kMovedC);
    QVERIFY(f.prompts().allAnswersUsed());
}

void LinkFollowTest::aNoteThatCannotBeWrittenIsNamed()
{
    // The case depends on permission bits being obeyed, so it goes no further if this fails.
    QVERIFY(DropPermissionOverride());
    FollowFixture f;
    QVERIFY(f.open());
    const QString readOnly = f.folder().home() + QStringLiteral("ro");
    // Write access is taken from the folder, not from the note. The note can still be read and its
    // link counted, but nothing can be created or renamed beside it.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    f.prompts().answer(PromptAnswer::Yes);
    f.promoteYi();
    // Restored before any check, because a failing check returns at once and would leave a folder
    // whose contents cannot be removed.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    f.checkQuestion();
    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    CompareBox(f.prompts().messages().back(),
               QStringLiteral("以下节点文件无法写入，其中的链接没有更新：\nro/D.dat"),
               QStringLiteral("更新链接"), PromptButtons::Ok, PromptIcon::Warning, &f.tree());
    // The failure with 丁's note does not hold up or take back the rewrite of 丙's.
    QCOMPARE(f.folder().readNote("NoteDAT/C.dat"), kMovedC);
    QCOMPARE(f.folder().readNote("ro/D.dat"), kNoteD);
    QVERIFY(f.prompts().allAnswersUsed());
}

QTEST_MAIN(LinkFollowTest)
#include "LinkFollowTest.moc"
