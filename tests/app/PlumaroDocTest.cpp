// The document's life and its note operations, with the real editor pane: settings
// file, note font, placeholders, the too-large box, saving back, importing.
#include "PlumaroDoc.h"

#include "CodePage.h"
#include "DocFixture.h"
#include "StderrCapture.h"
#include "files/FileError.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kTooLargeText = QStringLiteral("文件太大，只截取前面部分！");
const std::string kNote = "NoteDAT/AAAAAAAA.dat";

// Tells whether a file was written between two looks. Writing in place moves the modification
// time, and replacing the file by another one changes the inode, so comparing both catches either
// way of saving.
struct FileStamp {
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const FileStamp& other) const
    {
        // Nanoseconds count as well, because the two stamps are usually taken within the same
        // second.
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileStamp StampOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return FileStamp{st.st_ino, st.st_mtim};
}

} // namespace

// Tests the document's construction and its note operations on a real folder. Unlike the command
// tests, init shows no note: the tests that need a node add one with AddNode, set m_pCurrent and
// call ShowCurrentNote themselves. The files they read back are raw bytes in the code page, while
// the editor's text is Unicode.
class PlumaroDocTest : public QObject, private DocFixture<> {
    Q_OBJECT

private slots:
    void init()
    {
        // A home folder named in Chinese: paths go through the code page.
        openDoc(QStringLiteral("笔记"));
    }
    void cleanup() { closeDoc(); }

    // Also fixes the starting state the other tests rely on: no nodes, no current node and both
    // flags clear.
    void constructionReadsHomeAndMakesTheNoteFont()
    {
        QCOMPARE(m_doc->m_strHome, m_folder->homeBytes());
        QVERIFY(!m_doc->m_bTreeModified && !m_doc->m_bNoteModified);
        QVERIFY(!m_doc->m_pHead && !m_doc->m_pCurrent);
        QCOMPARE(m_doc->m_font.pixelSize(), 18);
        // Whatever family stands in for the rounded face draws Chinese itself.
        QVERIFY(QFontMetrics(m_doc->m_font).inFontUcs4(U'笔'));
    }

    void settingsFileLineEndIsNoPartOfTheHome()
    {
        m_folder->writeSettings(m_folder->homeBytes() + "\r\n");
        // The settings are read in the constructor, so the rewritten file needs a new document;
        // m_doc has already read the old one.
        CPlumaroDoc doc(m_prompts);
        QCOMPARE(doc.m_strHome, m_folder->homeBytes());
    }

    void unusableSettingsFileFailsAndSaysWhere_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("why");
        QTest::newRow("robustness: missing") << true << QStringLiteral("it does not exist");
        // One byte over the longest file accepted, so the size check itself is what fails.
        QTest::newRow("robustness: 4097 bytes") << false << QStringLiteral("longer than 4096");
    }
    void unusableSettingsFileFailsAndSaysWhere()
    {
        QFETCH(bool, missing);
        QFETCH(QString, why);
        if (missing)
            m_folder->removeSettings();
        else
            m_folder->writeSettings(std::string(4097, 'x'));
        // Has to be in place before the constructor runs, since the message is written on the way
        // to the exception.
        StderrCapture err;
        QVERIFY_THROWS_EXCEPTION(FileError, CPlumaroDoc doc(m_prompts));
        const QString text = err.Text();
        QVERIFY2(text.contains(QStringLiteral("\"Plumaro.ini\"")), qPrintable(text));
        // The text must name the folder searched as well as the file, so a user can see where the
        // program looked.
        QVERIFY2(text.contains(QStringLiteral("\"%1\"").arg(m_folder->path())), qPrintable(text));
        QVERIFY2(text.contains(why), qPrintable(text));
    }

    // Everything a new document should reset is first given a value, so a reset that does nothing
    // would be noticed.
    void newDocumentEmptiesTheListAndKeepsHomeAndFont()
    {
        AddNode(*m_doc, "a", kNote);
        m_doc->m_pCurrent = m_doc->m_pHead;
        m_doc->m_bTreeModified = true;
        const QFont font = m_doc->m_font;
        QVERIFY(m_doc->OnNewDocument());
        QVERIFY(!m_doc->m_pHead && !m_doc->m_pCurrent && !m_doc->m_bTreeModified);
        QCOMPARE(m_doc->m_strHome, m_folder->homeBytes());
        QCOMPARE(m_doc->m_font, font);
    }

    void placeholders_data()
    {
        // Otherwise an index into the nodes array of the test: 0 names a note file that is never
        // written, 1 has no file name.
        QTest::addColumn<int>("node"); // -1: no current node
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::newRow("nominal: no current node") << -1 << QStringLiteral("NO SELECT!") << true;
        QTest::newRow("nominal: node without note") << 1 << QStringLiteral("NO FILE!") << true;
        QTest::newRow("robustness: note file missing")
            << 0 << QStringLiteral("File Not Found!") << false;
    }
    void placeholders()
    {
        QFETCH(int, node);
        QFETCH(QString, text);
        QFETCH(bool, result);
        CTreeNode* nodes[] = {AddNode(*m_doc, "a", kNote), AddNode(*m_doc, "b", "")};
        m_doc->m_pCurrent = node < 0 ? nullptr : nodes[node];
        // Leaves text, a set flag and an undo step behind, all of which ShowCurrentNote has to
        // clear away.
        QTest::keyClicks(m_view.get(), "typed");
        // Only the missing file counts as a failure; having no node or no note is a normal state
        // and returns true, with a placeholder all the same.
        QCOMPARE(m_doc->ShowCurrentNote(), result);
        QCOMPARE(m_view->placeholderText(), text);
        QCOMPARE(m_view->toPlainText(), QString());
        QVERIFY(!m_doc->m_bNoteModified);
        QVERIFY(!m_view->document()->isUndoAvailable());
        QVERIFY(m_prompts.messages().empty());
        // A placeholder never becomes a note file.
        m_doc->OnNodeSave();
        // In the missing-file row the node does have a name to save under, so only the clear flag
        // keeps an empty file from being created.
        QVERIFY(!QFileInfo::exists(m_folder->notePath(kNote)));
    }

    // The limit is exclusive: 61439 bytes are shown whole, and at 61440 the box appears and one
    // byte is cut off.
    void tooLargeNoteIsShownInPartAfterTheBox_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("box");
        QTest::newRow("nominal: 61439 bytes whole") << 61439 << false;
        QTest::newRow("robustness: 61440 bytes in part") << 61440 << true;
    }
    void tooLargeNoteIsShownInPartAfterTheBox()
    {
        QFETCH(int, size);
        QFETCH(bool, box);
        m_folder->writeNote(kNote, std::string(static_cast<std::size_t>(size), 'n'));
        m_doc->m_pCurrent = AddNode(*m_doc, "a", kNote);
        // An answer is queued only where a box is due.
        if (box)
            m_prompts.answer(PromptAnswer::Ok);
        QVERIFY(m_doc->ShowCurrentNote());
        // The same in both rows: each 'n' is one byte and one character, so the cut note also
        // shows 61439.
        QCOMPARE(m_view->toPlainText().size(), qsizetype(61439));
        QVERIFY(!m_doc->m_bNoteModified);
        if (!box) {
            QVERIFY(m_prompts.messages().empty());
            // No box means no message, and front() on an empty vector would be undefined.
            return;
        }
        QCOMPARE(m_prompts.messages().size(), std::size_t(1));
        const PromptMessage& message = m_prompts.messages().front();
        QCOMPARE(message.text, kTooLargeText);
        QCOMPARE(message.caption, QStringLiteral("文件错误"));
        QCOMPARE(message.buttons, PromptButtons::Ok);
        QCOMPARE(message.icon, PromptIcon::None);
        QCOMPARE(message.owner, &m_mainWindow);
    }

    void cutShortNoteShowsWholeCharactersAndKeepsItsTail()
    {
        // 30720 double-byte characters: the limit falls in the middle of one.
        std::string note;
        // Makes 61440 bytes. The first 61439 hold 30719 whole characters, 61438 bytes, and the
        // first half of the next, which must not appear as a broken character.
        for (int i = 0; i < 30720; ++i)
            note += "\xD6\xD0";
        // Lies wholly beyond the limit, so it is never in the editor and can only survive if the
        // save takes it from elsewhere than the shown text.
        note += "\r\nlast line";
        m_folder->writeNote(kNote, note);
        m_doc->m_pCurrent = AddNode(*m_doc, "a", kNote);
        m_prompts.answer(PromptAnswer::Ok);
        m_doc->ShowCurrentNote();
        QCOMPARE(m_view->toPlainText(), QString(30719, u'中'));

        // A cursor made from a document starts at position 0, whatever the pane's own caret does,
        // so the new character lands in front of the note.
        QTextCursor cursor(m_view->document());
        cursor.insertText(QStringLiteral("新"));
        m_doc->OnNodeSave();
        // The two bytes are the inserted character in the code page. After them comes the complete
        // old note: the half-shown character and the last line are still there.
        QCOMPARE(m_folder->readNote(kNote), "\xD0\xC2" + note);
        QVERIFY(!m_doc->m_bNoteModified);
    }

    void shownThenSavedNoteComesBackByteForByte()
    {
        const std::string note = ToCodePage(QStringLiteral("第一行\r\n\tsecond 行 €\r\n\r\n末尾"));
        m_folder->writeNote(kNote, note);
        m_doc->m_pCurrent = AddNode(*m_doc, "a", kNote);
        m_doc->ShowCurrentNote();
        // Typing a character and deleting it leaves the text as it was but sets the flag, so the
        // save really writes and the bytes compared are not just the untouched file.
        QTest::keyClick(m_view.get(), Qt::Key_X);
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        QVERIFY(m_doc->m_bNoteModified);
        QVERIFY(m_doc->SaveCurrentNote());
        // As QByteArray, a mismatch is printed with both values, line ends included.
        QCOMPARE(QByteArray::fromStdString(m_folder->readNote(kNote)),
                 QByteArray::fromStdString(note));
    }

    void uneditedNoteIsNeverRewritten()
    {
        m_folder->writeNote(kNote, "note\r\n");
        m_doc->m_pCurrent = AddNode(*m_doc, "a", kNote);
        const FileStamp before = StampOf(m_folder->notePath(kNote));
        // Gives the file system's clock time to move on, so a rewrite would show a different
        // modification time.
        QTest::qSleep(20);
        m_doc->ShowCurrentNote();
        m_doc->OnNodeSave();
        // The false result here means nothing was written because nothing had changed.
        QVERIFY(!m_doc->SaveCurrentNote());
        QVERIFY(StampOf(m_folder->notePath(kNote)) == before);
    }

    void readErrorIsReportedAndLeavesNothingToSave()
    {
        // Opens, then fails to read: the first page of this process's memory is unmapped.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), m_folder->notePath(kNote)));
        m_doc->m_pCurrent = AddNode(*m_doc, "a", kNote);
        m_prompts.answer(PromptAnswer::Ok);
        // False as for a missing file, but a read error also brings up a box.
        QVERIFY(!m_doc->ShowCurrentNote());
        QCOMPARE(m_prompts.messages().size(), std::size_t(1));
        const PromptMessage& message = m_prompts.messages().front();
        // An input/output error is none of the causes a note's box names.
        QCOMPARE(message.text, QStringLiteral("在对 %1 进行访问时发生了一个不明错误。")
                                   .arg(m_folder->notePath(kNote)));
        QCOMPARE(message.caption, QStringLiteral("Plumaro"));
        QCOMPARE(message.icon, PromptIcon::Stop);
        QCOMPARE(message.owner, &m_mainWindow);
        QVERIFY(m_view->toPlainText().isEmpty());
        // With the flag clear, a later save will not overwrite the unreadable note with the empty
        // editor text.
        QVERIFY(!m_doc->m_bNoteModified);
    }

    void importCopiesUpToTheLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("box");
        QTest::newRow("nominal: 61439 bytes") << 61439 << false;
        QTest::newRow("robustness: 61440 bytes") << 61440 << true;
    }
    // Import copies bytes, not characters. Cutting 61440 bytes to 61439 leaves an odd count, and
    // unlike the shown text it is not trimmed back to a whole double-byte character.
    void importCopiesUpToTheLimit()
    {
        QFETCH(int, size);
        QFETCH(bool, box);
        const QString source = m_folder->path() + QStringLiteral("/用户文件.txt");
        const std::string bytes(static_cast<std::size_t>(size), '\xB1');
        NotebookFolder::write(source, bytes);
        m_doc->CreateNoteFile(kNote);
        // A widget of its own, so the check on the box's owner can tell the window passed in from
        // m_mainWindow.
        QWidget treePane;
        if (box)
            m_prompts.answer(PromptAnswer::Ok);
        // Cutting the file short is still a success; only the box tells the user about it.
        QVERIFY(m_doc->ImportNoteFile(source, kNote, &treePane));
        QCOMPARE(m_folder->readNote(kNote), bytes.substr(0, 61439));
        QCOMPARE(m_prompts.messages().size(), std::size_t(box ? 1 : 0));
        if (box) {
            QCOMPARE(m_prompts.messages().front().text, kTooLargeText);
            QCOMPARE(m_prompts.messages().front().owner, &treePane);
        }
    }

    void importWithoutSourceFails()
    {
        m_doc->CreateNoteFile(kNote);
        QVERIFY(!m_doc->ImportNoteFile(m_folder->path() + "/missing", kNote, nullptr));
        // The note created beforehand is still there and still empty.
        QCOMPARE(m_folder->readNote(kNote), std::string());
    }

    // One name is taken only on disk and the next only in the list, AAAAAAAB having no file, so a
    // search that looked in just one place would not arrive at AAAAAAAC.
    void newNoteNamesAreFreeOnDiskAndInTheList()
    {
        m_folder->writeNote(kNote, "");
        AddNode(*m_doc, "b", "NoteDAT/AAAAAAAB.dat");
        const std::optional<std::string> name = m_doc->FindFreeFileName();
        QCOMPARE(name, std::optional<std::string>("NoteDAT/AAAAAAAC.dat"));
        m_doc->CreateNoteFile(*name);
        // Creating the same name twice must throw instead of emptying a note that already exists.
        QVERIFY_THROWS_EXCEPTION(FileError, m_doc->CreateNoteFile(*name));
    }
};

QTEST_MAIN(PlumaroDocTest)
#include "PlumaroDocTest.moc"
