// The bar above the editor while the shown note has a conflict copy: its buttons compare
// the two, put the copy's text or both merged into the editor as an edit, and move the
// copy to the trash; nothing is written without a save.
#include "sharing/NoteCopyBar.h"

#include "app/ProgramFixture.h"
#include "sharing/NoteCompareDialog.h"
#include "sharing/NoteCopyOffer.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

namespace {

// The two texts differ in their middle line alone, so comparing has one line to mark in each pane
// and merging has one place to bring together. The files hold \r\n, while the editor's text is
// checked with \n.
const std::string kNote = "first\r\nmine\r\nlast\r\n";
const std::string kCopy = "first\r\ntheirs\r\nlast\r\n";
const QString kCopyName = QStringLiteral("A.sync-conflict-20240131-235959-ABCDEF7.dat");

// Both files and the index are written before a test calls start, so the copy is already there
// when A's note is first shown.
struct NoteWithCopy {
    NoteWithCopy()
    {
        note = program.folder().home() + QStringLiteral("NoteDAT/A.dat");
        copy = program.folder().home() + QStringLiteral("NoteDAT/") + kCopyName;
        NotebookFolder::write(note, kNote);
        NotebookFolder::write(copy, kCopy);
        index = program.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    }
    NoteCopyBar& bar() { return *program.app().noteCopies()->bar(); }
    // Finds the button by its object name, not its caption. QPushButton::click emits its signal
    // before it returns, so a test can check the result on the next line.
    void click(const char* button)
    {
        bar().findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }

    ProgramFixture program;
    QString note;
    QString copy;
    QString index;
};

// Appends one flag to marked for each line returned, so the two lists match by position only if
// the caller passes an empty one.
QStringList Lines(const QPlainTextEdit& pane, QList<bool>* marked)
{
    QStringList lines;
    for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next()) {
        lines << block.text();
        // Asks only whether a background was set, not which, so the marking colour can change
        // without breaking the test.
        marked->append(block.blockFormat().hasProperty(QTextFormat::BackgroundBrush));
    }
    return lines;
}

} // namespace

class NoteCopyBarTest : public QObject {
    Q_OBJECT

private slots:
    void theBarShowsForANoteWithACopyOnly()
    {
        NoteWithCopy book;
        QVERIFY(book.program.start({book.index}));
        QCOMPARE(book.program.doc().m_pCurrent->m_strName.str(), "A");
        QVERIFY(book.bar().isVisible());
        QCOMPARE(book.bar().findChild<QLabel*>()->text(), QStringLiteral("此节点文件有冲突副本。"));
        QCOMPARE(book.bar().findChild<QPushButton*>(NoteCopyBar::kCompareName)->text(),
                 QStringLiteral("比较"));
        QCOMPARE(book.bar().findChild<QPushButton*>(NoteCopyBar::kUseCopyName)->text(),
                 QStringLiteral("用副本"));
        QCOMPARE(book.bar().findChild<QPushButton*>(NoteCopyBar::kMergeName)->text(),
                 QStringLiteral("合并到当前"));
        QCOMPARE(book.bar().findChild<QPushButton*>(NoteCopyBar::kTrashName)->text(),
                 QStringLiteral("移到回收站"));

        // B's note has none; a copy of it that comes is seen.
        book.program.tree().GoToItem(book.program.doc().m_pHead->m_pNext->m_hItem);
        QCOMPARE(book.program.doc().m_pCurrent->m_strName.str(), "B");
        QVERIFY(!book.bar().isVisible());
        NotebookFolder::write(
            book.program.folder().home() +
                QStringLiteral("NoteDAT/B (conflicted copy 2024-01-31 235959).dat"),
            "b\r\n");
        // The new file is noticed only once events run, so this waits where the checks before it
        // do not. The name also has another form than kCopyName, and both must be found.
        QTRY_VERIFY(book.bar().isVisible());
    }

    void compareMarksWhatEachHasAlone()
    {
        NoteWithCopy book;
        QVERIFY(book.program.start({book.index}));
        QStringList here;
        QStringList there;
        QList<bool> hereMarked;
        QList<bool> thereMarked;
        // The answer is set before the click that opens the dialog. The lines are copied out while
        // the dialog is up, and the cast to a reference throws if some other dialog appears.
        book.program.prompts().answerDialog([&](QDialog& dialog) {
            auto& compare = dynamic_cast<NoteCompareDialog&>(dialog);
            here = Lines(*compare.currentPane(), &hereMarked);
            there = Lines(*compare.copyPane(), &thereMarked);
            return int(QDialog::Rejected);
        });
        book.click(NoteCopyBar::kCompareName);
        QCOMPARE(here, (QStringList{"first", "mine", "last"}));
        QCOMPARE(hereMarked, (QList<bool>{false, true, false}));
        QCOMPARE(there, (QStringList{"first", "theirs", "last"}));
        QCOMPARE(thereMarked, (QList<bool>{false, true, false}));
        QVERIFY(!book.program.doc().m_bNoteModified);
    }

    void theCopyOrBothGoIntoTheEditorAsAnEdit()
    {
        NoteWithCopy book;
        QVERIFY(book.program.start({book.index}));
        book.click(NoteCopyBar::kUseCopyName);
        QCOMPARE(book.program.editor().toPlainText(), QStringLiteral("first\ntheirs\nlast\n"));
        QVERIFY(book.program.doc().m_bNoteModified);
        QCOMPARE(ProgramFixture::readFile(book.note), kNote);

        // One undo must bring back the whole former text, so using the copy has to be a single
        // edit. The merge below then starts from "mine" again.
        book.program.editor().undo();
        QCOMPARE(book.program.editor().toPlainText(), QStringLiteral("first\nmine\nlast\n"));
        book.click(NoteCopyBar::kMergeName);
        // The shared "first" and "last" appear once; "mine" stays in place and "theirs" follows it
        // between the two marker lines.
        QCOMPARE(book.program.editor().toPlainText(),
                 QStringLiteral("first\nmine\n======== 冲突副本 ========\ntheirs\n"
                                "======== 冲突副本结束 ========\nlast\n"));
        QCOMPARE(ProgramFixture::readFile(book.note), kNote);
        QCOMPARE(ProgramFixture::readFile(book.copy), kCopy);
    }

    void theCopyGoesToTheTrash()
    {
        NoteWithCopy book;
        QVERIFY(book.program.start({book.index}));
        book.click(NoteCopyBar::kTrashName);
        QVERIFY(!QFile::exists(book.copy));
        // The desktop trash keeps the file itself under Trash/files, so equal content there shows
        // it was moved, not deleted.
        QCOMPARE(ProgramFixture::readFile(QDir(qEnvironmentVariable("XDG_DATA_HOME"))
                                              .filePath(QStringLiteral("Trash/files/")) +
                                          kCopyName),
                 kCopy);
        // Checked without waiting: the bar has to hide during the click itself.
        QVERIFY(!book.bar().isVisible());
        QCOMPARE(ProgramFixture::readFile(book.note), kNote);
        // Unlike the merging of index copies, this button moves the copy without asking first.
        QVERIFY(book.program.prompts().unexpected().isEmpty());
    }
};

QTEST_MAIN(NoteCopyBarTest)
#include "NoteCopyBarTest.moc"
