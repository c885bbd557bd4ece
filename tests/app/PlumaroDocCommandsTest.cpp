// The document's own commands: Exit with its two questions, Save node, Font.
#include "CodePage.h"
#include "DocFixture.h"
#include "Profile.h"
#include "Resource.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

// ExpectQuestion compares this text whole, so any change of the document's wording, even of its
// punctuation, fails the exit tests.
const QString kTreeQuestion = QStringLiteral("树已经被改变了，你要放弃修改吗？");
const QString kNoteQuestion = QStringLiteral("节点文件已经改变，你要保存所做的修改吗？");
// Relative to the notebook's home, and in the same form as a node's m_strFile, so tests can
// compare the two directly.
const std::string kNote = "NoteDAT/AAAAAAAA.dat";

// Checks one of Exit's two questions, which differ only in text and buttons. A failing QCOMPARE
// returns from this helper alone: the test is marked as failed, but its body goes on after the
// call.
void ExpectQuestion(const PromptMessage& message, const QString& text, PromptButtons buttons)
{
    QCOMPARE(message.text, text);
    QCOMPARE(message.caption, QStringLiteral("保存文件"));
    QCOMPARE(message.buttons, buttons);
    QCOMPARE(message.icon, PromptIcon::None);
    // Exit's questions are expected without an owner window, unlike the boxes about a failed save,
    // which must belong to m_mainWindow.
    QCOMPARE(message.owner, nullptr);
}

} // namespace

// Drives the document's commands against a real folder and editor, while m_prompts answers every
// box from a queue. Answers must be queued before the command starts, because the command runs
// through all its boxes before it returns. The tests then look at the recorded messages, the
// quitRequested signal, the flags and the note file.
class PlumaroDocCommandsTest : public QObject, private DocFixture<> {
    Q_OBJECT

private slots:
    // QTest calls this before every test function and again before each data row, so each row
    // starts with a note holding "old" that is shown and not yet changed.
    void init()
    {
        openDoc();
        showNote(kNote, "old");
    }
    void cleanup()
    {
        closeDoc();
        // The font test leaves its choice in the profile, where the next document constructed
        // would pick it up. Removing the profile keeps the tests independent of their order.
        Profile().remove();
    }

    // The length of answers is also the number of boxes expected: "both, Cancel asks no more"
    // lists one answer although both flags are set, since Cancel at the tree question must stop
    // Exit before it gets to the note.
    void exitAsksInOrder_data()
    {
        QTest::addColumn<bool>("treeChanged");
        QTest::addColumn<bool>("noteChanged");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<bool>("quits");
        QTest::addColumn<bool>("saved");
        using A = PromptAnswer;
        QTest::newRow("nominal: nothing changed quits at once")
            << false << false << QList<A>{} << true << false;
        QTest::newRow("tree changed, OK") << true << false << QList<A>{A::Ok} << true << false;
        QTest::newRow("tree changed, Cancel")
            << true << false << QList<A>{A::Cancel} << false << false;
        QTest::newRow("note changed, Yes saves")
            << false << true << QList<A>{A::Yes} << true << true;
        QTest::newRow("note changed, No") << false << true << QList<A>{A::No} << true << false;
        QTest::newRow("note changed, Cancel")
            << false << true << QList<A>{A::Cancel} << false << false;
        QTest::newRow("both, OK then Yes")
            << true << true << QList<A>{A::Ok, A::Yes} << true << true;
        QTest::newRow("both, OK then No")
            << true << true << QList<A>{A::Ok, A::No} << true << false;
        QTest::newRow("both, OK then Cancel")
            << true << true << QList<A>{A::Ok, A::Cancel} << false << false;
        QTest::newRow("both, Cancel asks no more")
            << true << true << QList<A>{A::Cancel} << false << false;
    }
    void exitAsksInOrder()
    {
        QFETCH(bool, treeChanged);
        QFETCH(bool, noteChanged);
        QFETCH(QList<PromptAnswer>, answers);
        QFETCH(bool, quits);
        QFETCH(bool, saved);
        // Typing lets the editor set the note flag itself, along with real text to save; the tree
        // flag has no such source here and is set by hand.
        if (noteChanged)
            QTest::keyClicks(m_view.get(), " new");
        m_doc->m_bTreeModified = treeChanged;
        for (PromptAnswer answer : answers)
            m_prompts.answer(answer);
        // The spy has to be connected before the command runs, as a signal emitted earlier is not
        // recorded.
        QSignalSpy quit(m_doc.get(), &CPlumaroDoc::quitRequested);

        m_doc->runCommand(ID_APP_EXIT);

        const std::vector<PromptMessage>& asked = m_prompts.messages();
        // Checked before any indexing below: with too few boxes the test ends here instead of
        // reading past the end of asked.
        QCOMPARE(asked.size(), std::size_t(answers.size()));
        // Index of the next box to check. With both flags set, asked[0] is the tree question and
        // next becomes 1, so asked[1] must be the note question. With only the note changed, next
        // stays 0 and asked[0] is the note question.
        std::size_t next = 0;
        if (treeChanged)
            ExpectQuestion(asked[next++], kTreeQuestion, PromptButtons::OkCancel);
        // False when the tree question was the only one, and when Cancel ended the sequence there.
        if (next < asked.size())
            ExpectQuestion(asked[next], kNoteQuestion, PromptButtons::YesNoCancel);
        QCOMPARE(quit.size(), quits ? 1 : 0);
        // The signal's only checked argument is the exit code, 1 even for a normal Exit.
        if (quits)
            QCOMPARE(quit.front().front().toInt(), 1);
        QCOMPARE(m_folder->readNote(kNote), std::string(saved ? "old new" : "old"));
        // Exit clears no flag and never writes the index.
        QCOMPARE(m_doc->m_bTreeModified, treeChanged);
        // Holds after Yes as well: the file then contains "old new", yet the flag is expected to
        // be still set.
        QCOMPARE(m_doc->m_bNoteModified, noteChanged);
    }

    // Shows that the signal's argument is usable as a loop's return code, by connecting it
    // straight to QEventLoop::exit.
    void exitEndsTheLoopWithCode1()
    {
        QEventLoop loop;
        connect(m_doc.get(), &CPlumaroDoc::quitRequested, &loop, &QEventLoop::exit);
        // Exit must come from inside the running loop. Called before exec(), the request to leave
        // would be lost and exec() would wait for ever; the zero timer fires once the loop is
        // turning.
        QTimer::singleShot(0, m_doc.get(), [this] { m_doc->OnAppExit(); });
        QCOMPARE(loop.exec(), 1);
    }

    // Only the tree flag is set at the start. If Exit read both flags up front, it would miss the
    // edit made during the first box and quit without the second question.
    void exitReadsEachFlagWhenItsQuestionIsDue()
    {
        // While the tree question is up, the user edits the note.
        m_doc->m_bTreeModified = true;
        // Typing here goes through the editor, so the note flag is set by the same path as a
        // user's edit.
        m_prompts.whileAsking([this] { QTest::keyClicks(m_view.get(), "!"); });
        m_prompts.answer(PromptAnswer::Ok);
        m_prompts.answer(PromptAnswer::No);
        QSignalSpy quit(m_doc.get(), &CPlumaroDoc::quitRequested);
        m_doc->OnAppExit();
        QCOMPARE(m_prompts.messages().size(), std::size_t(2));
        QCOMPARE(m_prompts.messages()[1].text, kNoteQuestion);
        QCOMPARE(quit.size(), 1);
    }

    // Text typed where no node is cannot be kept: the user is told, and it stays.
    void savingWithoutCurrentNodeSaysSoAndKeepsTheText_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("Exit") << int(ID_APP_EXIT);
        QTest::newRow("Save node") << int(ID_NODE_SAVE);
    }
    void savingWithoutCurrentNodeSaysSoAndKeepsTheText()
    {
        QFETCH(int, command);
        m_doc->m_pCurrent = nullptr;
        // With no current node this empties the editor, so "typed" is the whole text afterwards.
        m_doc->ShowCurrentNote();
        QTest::keyClicks(m_view.get(), "typed");
        // Exit first asks whether to save, so it needs a Yes ahead of the OK for the failure box.
        // Save node goes straight to the failure box.
        if (command == ID_APP_EXIT)
            m_prompts.answer(PromptAnswer::Yes);
        m_prompts.answer(PromptAnswer::Ok);
        QSignalSpy quit(m_doc.get(), &CPlumaroDoc::quitRequested);

        m_doc->runCommand(command);

        // The last box is the one to check for either command: the second for Exit, the first for
        // Save node.
        const PromptMessage& box = m_prompts.messages().back();
        QCOMPARE(box.text, QStringLiteral("当前节点不存在，输入的文字无法保存!"));
        QCOMPARE(box.caption, QStringLiteral("保存失败"));
        QCOMPARE(box.buttons, PromptButtons::Ok);
        QCOMPARE(box.icon, PromptIcon::None);
        QCOMPARE(box.owner, &m_mainWindow);
        QCOMPARE(quit.size(), 0);
        QVERIFY(m_doc->m_bNoteModified);
        QCOMPARE(m_view->toPlainText(), QStringLiteral("typed"));
        QCOMPARE(m_folder->readNote(kNote), std::string("old"));
        // The folder still lists the one old file, so the text was not put into a new note without
        // a node.
        QCOMPARE(QDir(m_folder->home() + QStringLiteral("NoteDAT")).entryList(QDir::Files),
                 QStringList{QStringLiteral("AAAAAAAA.dat")});
    }

    // The note made for text typed into a node without one is named by the tree alone,
    // which Exit does not write: Exit asks about dropping the tree after saving.
    void exitSavingIntoANewNoteAsksAboutTheTree_data()
    {
        QTest::addColumn<PromptAnswer>("treeAnswer");
        QTest::newRow("OK quits") << PromptAnswer::Ok;
        QTest::newRow("Cancel stays") << PromptAnswer::Cancel;
    }
    // The order of questions is the reverse of the usual one. The tree is unchanged when Exit
    // starts, and only saving into a new file sets its flag, so the tree question can come only
    // after the note's.
    void exitSavingIntoANewNoteAsksAboutTheTree()
    {
        QFETCH(PromptAnswer, treeAnswer);
        // The old file stays on disk although no node names it any more, which is why the new note
        // becomes AAAAAAAB and not AAAAAAAA.
        m_doc->m_pCurrent->m_strFile.clear();
        m_doc->ShowCurrentNote();
        QTest::keyClicks(m_view.get(), "typed");
        m_prompts.answer(PromptAnswer::Yes);
        m_prompts.answer(treeAnswer);
        QSignalSpy quit(m_doc.get(), &CPlumaroDoc::quitRequested);

        m_doc->runCommand(ID_APP_EXIT);

        QCOMPARE(m_prompts.messages().size(), std::size_t(2));
        ExpectQuestion(m_prompts.messages()[0], kNoteQuestion, PromptButtons::YesNoCancel);
        ExpectQuestion(m_prompts.messages()[1], kTreeQuestion, PromptButtons::OkCancel);
        QCOMPARE(quit.size(), treeAnswer == PromptAnswer::Ok ? 1 : 0);
        QCOMPARE(m_doc->m_pCurrent->m_strFile, std::string("NoteDAT/AAAAAAAB.dat"));
        // Expected for Cancel as well as OK: the note is already written by the time the tree
        // question is answered.
        QCOMPARE(m_folder->readNote("NoteDAT/AAAAAAAB.dat"), std::string("typed"));
        QVERIFY(m_doc->m_bTreeModified);
    }

    void failedSaveIsReportedAndStopsTheCommand_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("Exit") << int(ID_APP_EXIT);
        QTest::newRow("Save node") << int(ID_NODE_SAVE);
    }
    void failedSaveIsReportedAndStopsTheCommand()
    {
        QFETCH(int, command);
        QTest::keyClicks(m_view.get(), " new");
        // Changed only after typing, so the editor still holds "old new" while the save aims at a
        // directory that does not exist.
        m_doc->m_pCurrent->m_strFile = "Missing/AAAAAAAA.dat";
        if (command == ID_APP_EXIT)
            m_prompts.answer(PromptAnswer::Yes);
        m_prompts.answer(PromptAnswer::Ok);
        QSignalSpy quit(m_doc.get(), &CPlumaroDoc::quitRequested);

        m_doc->runCommand(command);

        const PromptMessage& box = m_prompts.messages().back();
        // The path in the box is home followed directly by m_strFile, so home carries its own
        // trailing separator.
        QCOMPARE(box.text,
                 QStringLiteral("%1Missing/AAAAAAAA.dat 中包含无效的路径。").arg(m_folder->home()));
        QCOMPARE(box.caption, QStringLiteral("Plumaro"));
        QCOMPARE(box.buttons, PromptButtons::Ok);
        QCOMPARE(box.icon, PromptIcon::Stop);
        QCOMPARE(box.owner, &m_mainWindow);
        QCOMPARE(quit.size(), 0);
        // Flag and text both survive the failure, so the user can try again and nothing typed is
        // lost.
        QVERIFY(m_doc->m_bNoteModified);
        QCOMPARE(m_view->toPlainText(), QStringLiteral("old new"));
        QCOMPARE(m_folder->readNote(kNote), std::string("old"));
    }

    void saveNodeWritesTheTextAndClearsTheFlag()
    {
        QTest::keyClicks(m_view.get(), " new");
        // Return puts a line break at the end of the text; it must reach the file as CR LF, not as
        // the editor's single character.
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        m_doc->runCommand(ID_NODE_SAVE);
        QCOMPARE(m_folder->readNote(kNote), std::string("old new\r\n"));
        QVERIFY(!m_doc->m_bNoteModified);
        QVERIFY(m_prompts.messages().empty());
    }

    // Only what was typed is saved, never the placeholder it was typed over; a node
    // without a note gets a new one, the first free name.
    void saveNodeOverAPlaceholderKeepsOnlyTheTypedText_data()
    {
        QTest::addColumn<bool>("noteMissing"); // else the node has no note
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<std::string>("savedInto");
        QTest::newRow("node without note")
            << false << QStringLiteral("NO FILE!") << std::string("NoteDAT/AAAAAAAB.dat");
        QTest::newRow("note file missing") << true << QStringLiteral("File Not Found!") << kNote;
    }
    void saveNodeOverAPlaceholderKeepsOnlyTheTypedText()
    {
        QFETCH(bool, noteMissing);
        QFETCH(QString, placeholder);
        QFETCH(std::string, savedInto);
        // Either change leads to a placeholder, but only once ShowCurrentNote runs again; until
        // then the editor still shows "old".
        if (noteMissing)
            QVERIFY(QFile::remove(m_folder->notePath(kNote)));
        else
            m_doc->m_pCurrent->m_strFile.clear();
        m_doc->ShowCurrentNote();
        QCOMPARE(m_view->placeholderText(), placeholder);
        QTest::keyClicks(m_view.get(), "my text");

        m_doc->OnNodeSave();

        QVERIFY(m_prompts.messages().empty());
        QVERIFY(!m_doc->m_bNoteModified);
        QCOMPARE(m_doc->m_pCurrent->m_strFile, savedInto);
        QCOMPARE(m_folder->readNote(savedInto), std::string("my text"));
        // A new file name changes the node and so the tree. A missing file is made again under the
        // name the node already has, which leaves the tree as it was.
        QCOMPARE(m_doc->m_bTreeModified, !noteMissing);
        if (!noteMissing)
            QCOMPARE(m_folder->readNote(kNote), std::string("old"));
    }

    void fontOkReachesEditorAndProfile()
    {
        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSize(21);
        m_prompts.answerFont(chosen);
        m_doc->runCommand(ID_VIEW_FONT);
        QCOMPARE(m_prompts.fontRequests(), std::size_t(1));
        QCOMPARE(m_doc->m_font, chosen);
        QCOMPARE(m_view->font(), chosen);
        // Restyling the editor's text must not count as an edit, or Exit would ask about saving an
        // unchanged note.
        QVERIFY(!m_doc->m_bNoteModified);

        // The next start takes the chosen font.
        CPlumaroDoc next(m_prompts);
        // The second document is built while the first is still open, so the choice must have
        // reached the profile during the command, not at closing.
        QCOMPARE(next.m_font, chosen);
    }

    void fontCancelChangesNothing()
    {
        const QFont before = m_doc->m_font;
        const QFont shown = m_view->font();
        // An empty optional stands for a cancelled font dialog.
        m_prompts.answerFont(std::nullopt);
        m_doc->OnViewFont();
        QCOMPARE(m_doc->m_font, before);
        QCOMPARE(m_view->font(), shown);
        CPlumaroDoc next(m_prompts);
        // A new document shows that the profile was left alone too, not just the open document.
        QCOMPARE(next.m_font, before);
    }
};

QTEST_MAIN(PlumaroDocCommandsTest)
#include "PlumaroDocCommandsTest.moc"
