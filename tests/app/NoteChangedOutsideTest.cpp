// The shown note's file changed by another program: an unedited note shows the new
// content, an edited one asks first; our own saves ask nothing; a file replaced by a
// rename is still watched.
#include "CodePage.h"
#include "DocFixture.h"
#include "FileWatcher.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

const std::string kNote = "NoteDAT/AAAAAAAA.dat";

enum class Write { InPlace, RenamedOver, MovedAwayThenMade };
const QString kChangedText = QStringLiteral("节点文件已被其他程序修改，是否重新载入？");
const QString kChangedCaption = QStringLiteral("文件已改变");
// Long enough for the events of a change to have arrived.
constexpr int kSettleMs = 300;

} // namespace

Q_DECLARE_METATYPE(Write)

class NoteChangedOutsideTest : public QObject, private DocFixture<> {
    Q_OBJECT

private slots:
    void init()
    {
        openDoc(QStringLiteral("笔记"));
        showNote(kNote, ToCodePage(QStringLiteral("原来的笔记\r\n")));
    }
    void cleanup() { closeDoc(); }

    void uneditedNoteShowsTheNewContent_data()
    {
        QTest::addColumn<Write>("how");
        QTest::newRow("nominal: written in place") << Write::InPlace;
        QTest::newRow("nominal: replaced by a rename (an atomic write)") << Write::RenamedOver;
        QTest::newRow("nominal: moved away, then made anew (an editor's backup)")
            << Write::MovedAwayThenMade;
    }
    void uneditedNoteShowsTheNewContent()
    {
        QFETCH(Write, how);
        // Twice: after the first change the file (a new one, after a rename) is still
        // watched.
        for (const QString& text :
             {QStringLiteral("别人写的\r\n"), QStringLiteral("又改了一次，长一些\r\n")}) {
            writeOutside(text, how);
            QTRY_COMPARE(m_view->toPlainText(), QString(text).remove(u'\r'));
            QVERIFY(!m_doc->m_bNoteModified);
        }
        QVERIFY(m_prompts.messages().empty());
    }

    void editedNoteAsksFirst_data()
    {
        QTest::addColumn<bool>("reload");
        QTest::newRow("nominal: Yes loads the file, the edit is dropped") << true;
        QTest::newRow("nominal: No keeps the edit, which a save then writes") << false;
    }
    void editedNoteAsksFirst()
    {
        QFETCH(bool, reload);
        QTest::keyClicks(m_view.get(), "mine ");
        QVERIFY(m_doc->m_bNoteModified);
        const QString edited = m_view->toPlainText();
        m_prompts.answer(reload ? PromptAnswer::Yes : PromptAnswer::No);

        writeOutside(QStringLiteral("别人写的\r\n"), Write::RenamedOver);
        QTRY_COMPARE(m_prompts.messages().size(), std::size_t(1));
        const PromptMessage& box = m_prompts.messages().front();
        QCOMPARE(box.text, kChangedText);
        QCOMPARE(box.caption, kChangedCaption);
        QCOMPARE(box.buttons, PromptButtons::YesNo);
        QCOMPARE(box.icon, PromptIcon::None);
        QCOMPARE(box.owner, &m_mainWindow);

        QCOMPARE(m_view->toPlainText(), reload ? QStringLiteral("别人写的\n") : edited);
        QCOMPARE(m_doc->m_bNoteModified, !reload);
        QCOMPARE(m_folder->readNote(kNote), ToCodePage(QStringLiteral("别人写的\r\n")));
        if (!reload) {
            m_doc->OnNodeSave();
            QCOMPARE(m_folder->readNote(kNote), ToCodePage(QString(edited).replace(
                                                    QStringLiteral("\n"), QStringLiteral("\r\n"))));
        }
        // The answer covered that change: nothing more is asked.
        QTest::qWait(kSettleMs);
        QCOMPARE(m_prompts.messages().size(), std::size_t(1));
    }

    void ownSaveAsksNothingAndLaterChangesAreStillSeen()
    {
        QTest::keyClicks(m_view.get(), "mine ");
        const QString edited = m_view->toPlainText();
        m_doc->OnNodeSave();
        QTest::qWait(kSettleMs);
        QVERIFY(m_prompts.messages().empty());
        QCOMPARE(m_view->toPlainText(), edited);

        // Our save replaced the file; the watch went with it.
        writeOutside(QStringLiteral("别人写的\r\n"), Write::InPlace);
        QTRY_COMPARE(m_view->toPlainText(), QStringLiteral("别人写的\n"));
        QVERIFY(m_prompts.messages().empty());
    }

    void noteNoLongerShownIsNoLongerWatched()
    {
        m_doc->m_pCurrent = AddNode(*m_doc, "b", "");
        m_doc->ShowCurrentNote();
        writeOutside(QStringLiteral("别人写的\r\n"), Write::InPlace);
        QTest::qWait(kSettleMs);
        QCOMPARE(m_view->placeholderText(), QStringLiteral("NO FILE!"));
        QVERIFY(m_prompts.messages().empty());
    }

    void aChangeDuringALoadIsShownOnceTheLoadHasEnded()
    {
        // A note too large to show whole: while its box is up, another program writes it.
        const std::string large = "NoteDAT/AAAAAAAB.dat";
        m_folder->writeNote(large, std::string(70000, 'x'));
        m_doc->m_pCurrent = AddNode(*m_doc, "b", large);
        m_prompts.whileAsking([this, large] {
            NotebookFolder::write(m_folder->notePath(large),
                                  ToCodePage(QStringLiteral("别人写的\r\n")));
            QTest::qWait(kSettleMs);
        });
        m_prompts.answer(PromptAnswer::Ok);

        m_doc->ShowCurrentNote();

        QTRY_COMPARE(m_view->toPlainText(), QStringLiteral("别人写的\n"));
        QVERIFY(!m_doc->m_bNoteModified);
        QCOMPARE(m_prompts.messages().size(), std::size_t(1));
        const PromptMessage& box = m_prompts.messages().front();
        QCOMPARE(box.text, QStringLiteral("文件太大，只截取前面部分！"));
        QCOMPARE(box.caption, QStringLiteral("文件错误"));
        QCOMPARE(box.buttons, PromptButtons::Ok);
        QCOMPARE(box.icon, PromptIcon::None);
        QCOMPARE(box.owner, &m_mainWindow);
        // An edit and a save write what is shown, once.
        m_view->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_view.get(), "mine");
        m_doc->OnNodeSave();
        QCOMPARE(m_folder->readNote(large), ToCodePage(QStringLiteral("别人写的\r\nmine")));
    }

    void aFileMadeAsItsFolderBeganToBeWatchedIsSeen()
    {
        // The folder's watch is added on a thread of its own: what happens before it is
        // in place is found by comparing the file once it is.
        const QString folder = m_folder->path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/AAAAAAAC.dat");
        FileWatcher watcher;
        QSignalSpy changed(&watcher, &FileWatcher::changedOutside);
        watcher.watch(QFile::encodeName(file).toStdString());
        NotebookFolder::write(file, "made by another program");
        QTRY_COMPARE(changed.count(), 1);
        QTest::qWait(kSettleMs);
        QCOMPARE(changed.count(), 1);
    }

private:
    // As another program writes the note.
    void writeOutside(const QString& text, Write how)
    {
        const QString note = m_folder->notePath(kNote);
        const QString other = note + QStringLiteral(".other-program");
        auto rename = [](const QString& from, const QString& to) {
            QCOMPARE(
                std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()),
                0);
        };
        switch (how) {
        case Write::InPlace:
            NotebookFolder::write(note, ToCodePage(text));
            break;
        case Write::RenamedOver:
            NotebookFolder::write(other, ToCodePage(text));
            rename(other, note);
            break;
        case Write::MovedAwayThenMade:
            rename(note, other);
            QTest::qWait(50); // the program sees the note gone first
            NotebookFolder::write(note, ToCodePage(text));
            break;
        }
    }
};

QTEST_MAIN(NoteChangedOutsideTest)
#include "NoteChangedOutsideTest.moc"
