// Replacing the open document: the recent files, and the questions asked first when
// there is unsaved work.
#include "ProgramFixture.h"
#include "index/IndexFile.h"

#include <QLibraryInfo>
#include <QSignalSpy>
#include <QTest>

// Checks what becomes of the open document, its note and the recent files when New, Open or a
// recent file would replace it. Each test starts the program in a ProgramFixture of its own, whose
// constructor wipes the profile, and makes unsaved work by typing or by setting the modified flag.
// The answers are queued before the command is triggered, because the command runs into its
// prompts at once. Afterwards the tests compare the prompts shown, the document in memory and the
// files on disk with what the answers should lead to.
class ReplacingDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void recentFiles();
    void unsavedWorkIsAskedAbout_data();
    void unsavedWorkIsAskedAbout();
    void openAndRecentFilesAskToo();
    void aNoteMadeForTypedTextIsAskedAboutWithTheTree();
    void textWithoutCurrentNodeKeepsTheDocument();
};

namespace {
const QString kNoteQuestion = QStringLiteral("节点文件已经改变，是否保存？");
}

void ReplacingDocumentTest::recentFiles()
{
    ProgramFixture f;
    QStringList paths;
    // The one node in each file is named after the file, so listNames() tells which one is open.
    for (const QString name : {"one.nid", "two.nid", "three.nid", "four.nid", "five.nid"})
        paths << f.writeIndex(name, "\t" + name.toStdString() + "\t\r\n");
    QVERIFY(f.start());
    // The same action stands for the first entry throughout; refresh() brings its text and its
    // enabled state up to date before they are read.
    QAction* first = f.frame().router().actions(ID_FILE_MRU_FILE1).constFirst();

    // A first start: the placeholder, greyed.
    f.frame().router().refresh();
    QCOMPARE(first->text(), QStringLiteral("最近树"));
    QVERIFY(!first->isEnabled());

    // Opened files go to the top; the fifth pushes the oldest out.
    for (const QString& path : paths)
        QCOMPARE(f.documents().OpenDocumentFile(path), IndexDocumentManager::OpenResult::Opened);
    f.frame().router().refresh();
    QCOMPARE(f.app().recentFiles().files(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    // The ampersand makes the digit the menu's access key; the folder is left out of the text.
    QCOMPARE(first->text(), QStringLiteral("&1 five.nid"));
    QVERIFY(first->isEnabled());

    // Choosing an entry opens it and moves it up.
    f.trigger(ID_FILE_MRU_FILE1 + 2);
    // The third entry from the top, +2, was paths[2]. Opening it leaves the list at paths[2],
    // paths[4], paths[3], paths[1].
    QCOMPARE(f.listNames(), std::string("three.nid"));
    QCOMPARE(f.app().recentFiles().files().constFirst(), paths[2]);

    // An entry that no longer opens is reported and removed.
    QFile::remove(paths[1]);
    // +3 is paths[1], last after the move above, and its file has just been deleted.
    f.trigger(ID_FILE_MRU_FILE1 + 3);
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    QCOMPARE(f.prompts().messages().front().text, QStringLiteral("没有找到 %1。").arg(paths[1]));
    QCOMPARE(f.app().recentFiles().files(), (QStringList{paths[2], paths[4], paths[3]}));
    QCOMPARE(f.listNames(), std::string("three.nid"));

    // An entry the user chose not to open (Cancel to the question) stays.
    f.doc().m_bTreeModified = true;
    f.prompts().answer(PromptAnswer::Cancel);
    f.trigger(ID_FILE_MRU_FILE1 + 1);
    // +1 is paths[4], whose file is still there. Cancel ends the opening without the removal that
    // a missing file gets.
    QCOMPARE(f.app().recentFiles().size(), 3);

    // Save As puts the new name first; the list outlives the program.
    f.prompts().answerSave(f.folder().path() + QStringLiteral("/saved.nid"));
    f.trigger(ID_FILE_SAVE_AS);
    QCOMPARE(f.app().recentFiles().files().constFirst(),
             f.folder().path() + QStringLiteral("/saved.nid"));
    // Polled while the program is still running: the list reaches the profile without a call of
    // ExitInstance().
    QTRY_COMPARE(Profile().recentFiles(), f.app().recentFiles().files());
}

void ReplacingDocumentTest::unsavedWorkIsAskedAbout_data()
{
    // The first two columns set up the unsaved work, the third scripts the answers, and the rest
    // say what must come of them: the questions in order, whether the document was replaced, and
    // which files were written.
    QTest::addColumn<bool>("noteChanged");
    QTest::addColumn<bool>("treeChanged");
    QTest::addColumn<QList<PromptAnswer>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("noteSaved");
    QTest::addColumn<bool>("indexSaved");
    using A = PromptAnswer;
    const QString tree = QStringLiteral("将改动保存到 small.nid？");
    QTest::newRow("nominal: nothing changed, nothing asked")
        << false << false << QList<A>{} << QStringList{} << true << false << false;
    QTest::newRow("nominal: note Yes saves it")
        << true << false << QList<A>{A::Yes} << QStringList{kNoteQuestion} << true << true << false;
    QTest::newRow("nominal: note No drops it")
        << true << false << QList<A>{A::No} << QStringList{kNoteQuestion} << true << false << false;
    QTest::newRow("nominal: note Cancel keeps everything")
        << true << false << QList<A>{A::Cancel} << QStringList{kNoteQuestion} << false << false
        << false;
    QTest::newRow("nominal: tree Yes saves the index")
        << false << true << QList<A>{A::Yes} << QStringList{tree} << true << false << true;
    QTest::newRow("nominal: tree No drops it")
        << false << true << QList<A>{A::No} << QStringList{tree} << true << false << false;
    QTest::newRow("nominal: tree Cancel keeps everything")
        << false << true << QList<A>{A::Cancel} << QStringList{tree} << false << false << false;
    QTest::newRow("nominal: note first, then tree")
        << true << true << QList<A>{A::Yes, A::Yes} << QStringList{kNoteQuestion, tree} << true
        << true << true;
    // The note is already on disk when the second question comes, and Cancel there does not take
    // it back.
    QTest::newRow("nominal: note saved, then Cancel at the tree")
        << true << true << QList<A>{A::Yes, A::Cancel} << QStringList{kNoteQuestion, tree} << false
        << true << false;
}

void ReplacingDocumentTest::unsavedWorkIsAskedAbout()
{
    QFETCH(bool, noteChanged);
    QFETCH(bool, treeChanged);
    QFETCH(QList<PromptAnswer>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, replaced);
    QFETCH(bool, noteSaved);
    QFETCH(bool, indexSaved);
    ProgramFixture f;
    const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    f.folder().writeNote("NoteDAT/A.dat", "note A");
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    if (noteChanged) {
        f.frame().SetActivePane(&f.editor());
        f.editor().moveCursor(QTextCursor::End);
        QTest::keyClicks(&f.editor(), QStringLiteral(" edited"));
    }
    if (treeChanged) {
        // The new name makes a saved index differ from kSmallIndex, which is how the save is
        // noticed below.
        f.doc().m_pHead->m_strName = "A2";
        f.doc().m_bTreeModified = true;
    }
    for (const PromptAnswer answer : answers)
        f.prompts().answer(answer);

    f.trigger(ID_FILE_NEW);

    QStringList asked;
    for (const PromptMessage& box : f.prompts().messages())
        asked << box.text;
    // Compared as a list, so the order counts too: the note question has to come before the tree
    // question.
    QCOMPARE(asked, questions);
    for (const PromptMessage& box : f.prompts().messages()) {
        const bool note = box.text == kNoteQuestion;
        CompareBox(box, box.text, note ? QStringLiteral("保存文件") : QStringLiteral("Plumaro"),
                   PromptButtons::YesNoCancel, note ? PromptIcon::None : PromptIcon::Question,
                   &f.frame());
    }
    // small.nid has a path already, so Yes to the tree question saves there without asking for a
    // name.
    QVERIFY(f.prompts().fileRequests().empty());
    const std::string kept = treeChanged ? "A2|B|C" : "A|B|C";
    QCOMPARE(f.listNames(), replaced ? std::string() : kept);
    QCOMPARE(f.frame().windowTitle(),
             replaced ? QStringLiteral("无标题 - Plumaro") : QStringLiteral("small.nid - Plumaro"));
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), noteSaved ? "note A edited" : "note A");
    QCOMPARE(ProgramFixture::readFile(index) != kSmallIndex, indexSaved);
    if (!replaced) {
        QCOMPARE(f.doc().m_bTreeModified, treeChanged);
        // When the note was saved and the tree question then cancelled, the tree still counts as
        // changed but the note no longer does.
        QCOMPARE(f.doc().m_bNoteModified, noteChanged && !noteSaved);
    }
}

void ReplacingDocumentTest::openAndRecentFilesAskToo()
{
    ProgramFixture f;
    const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    const QString other = f.writeIndex(QStringLiteral("other.nid"), "\tX\t\r\n");
    QVERIFY(f.start());
    // Puts nodes into the untitled document without opening a file, so it still has no path to
    // save to.
    LoadIndex(f.doc(), kSmallIndex);
    f.doc().m_bTreeModified = true;

    // Untitled: Yes to the tree question saves through Save As first.
    f.prompts().answerOpen(other);
    f.prompts().answer(PromptAnswer::Yes);
    f.prompts().answerSave(f.folder().path() + QStringLiteral("/kept.nid"));
    f.trigger(ID_FILE_OPEN);
    QCOMPARE(f.prompts().messages().front().text, QStringLiteral("将改动保存到 无标题？"));
    QCOMPARE(ProgramFixture::readFile(f.folder().path() + QStringLiteral("/kept.nid")),
             kSmallIndex);
    QCOMPARE(f.listNames(), std::string("X"));
    QVERIFY(f.prompts().allAnswersUsed());

    // A recent file asks the same way; Cancel keeps the document.
    f.prompts().clear();
    f.doc().m_bTreeModified = true;
    f.prompts().answer(PromptAnswer::Cancel);
    // By now other.nid is the first recent file and kept.nid, saved before it, the second, so +1
    // asks for a file that is not open.
    f.trigger(ID_FILE_MRU_FILE1 + 1);
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    QCOMPARE(f.prompts().messages().front().text, QStringLiteral("将改动保存到 other.nid？"));
    QCOMPARE(f.listNames(), std::string("X"));
    Q_UNUSED(index);
}

// Saving text typed into a node without a note gives the node a new note file: the tree
// question that follows saves the index naming it.
void ReplacingDocumentTest::aNoteMadeForTypedTextIsAskedAboutWithTheTree()
{
    ProgramFixture f;
    const QString index = f.writeIndex(QStringLiteral("one.nid"), "\tA\t\r\n");
    QVERIFY(f.start({QStringLiteral("one.nid")}));
    f.frame().SetActivePane(&f.editor());
    QTest::keyClicks(&f.editor(), QStringLiteral("typed"));
    f.prompts().answer(PromptAnswer::Yes);
    // The second Yes is for the tree: the test sets no flag, but the new note file changes what
    // the index has to say.
    f.prompts().answer(PromptAnswer::Yes);

    f.trigger(ID_FILE_NEW);

    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    QCOMPARE(f.prompts().messages()[0].text, kNoteQuestion);
    QCOMPARE(f.prompts().messages()[1].text, QStringLiteral("将改动保存到 one.nid？"));
    QCOMPARE(ProgramFixture::readFile(index), std::string("\tA\tNoteDAT/AAAAAAAA.dat\r\n"));
    QCOMPARE(f.folder().readNote("NoteDAT/AAAAAAAA.dat"), std::string("typed"));
    QCOMPARE(f.listNames(), std::string());
}

void ReplacingDocumentTest::textWithoutCurrentNodeKeepsTheDocument()
{
    ProgramFixture f;
    const QString index = f.writeIndex(QStringLiteral("one.nid"), "\tA\t\r\n");
    // Started without arguments, so there is no node and the typed text belongs to none.
    QVERIFY(f.start());
    f.frame().SetActivePane(&f.editor());
    QTest::keyClicks(&f.editor(), QStringLiteral("typed"));
    f.prompts().answerOpen(index);
    f.prompts().answer(PromptAnswer::Yes);
    f.prompts().answer(PromptAnswer::Ok);

    f.trigger(ID_FILE_OPEN);

    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    QCOMPARE(f.prompts().messages()[0].text, kNoteQuestion);
    CompareBox(f.prompts().messages()[1], QStringLiteral("当前节点不存在，输入的文字无法保存!"),
               QStringLiteral("保存失败"), PromptButtons::Ok, PromptIcon::None, &f.frame());
    // A save that fails stops the opening just as Cancel would: one.nid is not loaded and the text
    // stays in the editor.
    QCOMPARE(f.frame().windowTitle(), QStringLiteral("无标题 - Plumaro"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("typed"));
    // Still marked as changed, so the next command that replaces the document can ask again.
    QVERIFY(f.doc().m_bNoteModified);
}

QTEST_MAIN(ReplacingDocumentTest)
#include "ReplacingDocumentTest.moc"
