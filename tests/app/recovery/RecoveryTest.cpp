// Unsaved work kept in the recovery file and offered back when its index is opened
// again: what is kept, when it goes away or aside, the question and what it puts back.
#include "FileErrorText.h"
#include "FrameStatusBar.h"
#include "app/ProgramFixture.h"
#include "index/IndexFile.h"
#include "recovery/RecoveryKeeper.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kCaption = QStringLiteral("Plumaro");
const QStringList kButtons = {QStringLiteral("恢复"), QStringLiteral("丢弃"),
                              QStringLiteral("以后再说")};

RecoveryFolder Folder()
{
    return RecoveryFolder(DefaultRecoveryFolder());
}

// A writer that ran on this computer and has ended.
RunningProgram EndedProcess()
{
    RunningProgram writer = ThisProgram();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    writer.pid = child;
    return writer;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string OsBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Lets the event loop run and fall idle, as it does between a user's keystrokes, for
// ms, or until done says so.
bool WaitIdle(
    int ms = RecoveryKeeper::kKeepDelayMs * 2,
    const std::function<bool()>& done = [] { return false; })
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}
#define QVERIFY_SOON(condition) QVERIFY(WaitIdle(5000, [&] { return bool(condition); }))

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

private:
    // Leaves what an ended program kept for index: the tree with B renamed, and text
    // typed into A's note.
    std::filesystem::path LeaveWork(const QString& index, std::int64_t writtenAt = 1'790'000'000,
                                    const std::string& name = "1-1")
    {
        const RecoveryFolder folder = Folder();
        const auto file = folder.Root() / (name + ".recovery");
        RecoveryRecord record;
        record.writer = EndedProcess();
        record.writtenAt = writtenAt;
        record.indexPath = OsBytes(index);
        record.indexLoaded = StampOfPath(record.indexPath);
        const std::string tree = "\tA\tNoteDAT/A.dat\r\n\tB2\tNoteDAT/B.dat\r\n/A\tC\t\r\n";
        record.tree = folder.WriteTree(file, [&tree](const ByteSink& write) { write(tree); });
        record.currentNode = 0;
        record.note =
            RecoveryRecord::Note{0, "NoteDAT/A.dat", StampOfPath(OsBytes(m_home + "NoteDAT/A.dat")),
                                 "typed \x80\xff before the crash"};
        folder.Write(file, record);
        return file;
    }
    QString m_home;

private slots:
    void init()
    {
        std::error_code ignored;
        std::filesystem::remove_all(DefaultRecoveryFolder(), ignored);
    }

    // Typing and tree changes are kept within a second; saving takes the file away.
    void keepsUnsavedWorkUntilItIsSaved()
    {
        ProgramFixture f;
        f.folder().writeNote("NoteDAT/A.dat", "old");
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        QVERIFY(f.start({index}));
        const auto own = f.app().recoveryKeeper()->file();
        WaitIdle();
        QVERIFY(!PathExists(own)); // nothing unsaved, nothing kept

        f.editor().setFocus();
        QTest::keyClicks(&f.editor(), QStringLiteral("new"));
        QVERIFY_SOON(PathExists(own));
        RecoveryRecord record = DecodeRecovery(ReadWholeFile(own));
        QCOMPARE(record.note->text, f.doc().EditedText());
        QCOMPARE(record.note->file, std::string("NoteDAT/A.dat"));
        QCOMPARE(record.indexPath, OsBytes(index));
        QCOMPARE(record.indexLoaded, StampOfPath(OsBytes(index)));
        QVERIFY(!record.tree);

        f.tree().setFocus();
        f.trigger(ID_NODE_MOVE_DOWN);
        QVERIFY(f.doc().m_bTreeModified);
        QVERIFY_SOON(DecodeRecovery(ReadWholeFile(own)).tree.has_value());
        record = DecodeRecovery(ReadWholeFile(own));
        QCOMPARE(Folder().ReadTree(own, *record.tree), StoreIndex(f.doc()));

        f.trigger(ID_NODE_SAVE);
        f.trigger(ID_FILE_SAVE);
        QVERIFY(!f.doc().m_bTreeModified && !f.doc().m_bNoteModified);
        QVERIFY_SOON(!PathExists(own));
        QVERIFY(!PathExists(RecoveryFolder::TreeFile(own)));
        QVERIFY(f.prompts().unexpected().isEmpty());
    }

    // The question names when and what; 恢复 puts back tree and note as unsaved work,
    // and nothing is written to the notebook.
    void putsBackWhatAnEndedProgramLeft()
    {
        ProgramFixture f;
        m_home = f.folder().home();
        f.folder().writeNote("NoteDAT/A.dat", "as saved");
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        const auto left = LeaveWork(index);
        f.prompts().answerChoice(0);
        QVERIFY(f.start({index}));

        QCOMPARE(f.prompts().choices().size(), std::size_t{1});
        const PromptChoice& asked = f.prompts().choices().front();
        const QString when = QDateTime::fromSecsSinceEpoch(1'790'000'000)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        QCOMPARE(asked.text,
                 QStringLiteral("发现上次未保存的修改（%1，树的修改和节点“A”的文件）。是否恢复？")
                     .arg(when));
        QCOMPARE(asked.caption, kCaption);
        QCOMPARE(asked.buttons, kButtons);
        QCOMPARE(asked.icon, PromptIcon::Question);
        QCOMPARE(asked.escapeButton, 2);
        QCOMPARE(asked.owner, &f.frame());

        QCOMPARE(f.listNames(), std::string("A|B2|C"));
        QVERIFY(f.doc().m_bTreeModified);
        QCOMPARE(f.doc().m_pCurrent, f.doc().m_pHead);
        QCOMPARE(f.doc().EditedText(), std::string("typed \x80\xff before the crash"));
        QVERIFY(f.doc().m_bNoteModified);
        // Nothing written to the notebook; the work is in this program's file now.
        QCOMPARE(ProgramFixture::readFile(index), kSmallIndex);
        QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("as saved"));
        QVERIFY(!PathExists(left));
        const RecoveryRecord own = DecodeRecovery(ReadWholeFile(f.app().recoveryKeeper()->file()));
        QCOMPARE(own.note->text, std::string("typed \x80\xff before the crash"));
        QVERIFY(f.prompts().unexpected().isEmpty());
    }

    void dropsOrKeepsForLaterAsAnswered()
    {
        ProgramFixture f;
        m_home = f.folder().home();
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        const auto left = LeaveWork(index);
        f.prompts().answerChoice(2); // 以后再说
        QVERIFY(f.start({index}));
        QCOMPARE(f.listNames(), std::string("A|B|C"));
        QVERIFY(!f.doc().m_bTreeModified);
        QVERIFY(PathExists(left));

        f.prompts().answerChoice(1); // 丢弃, at the next open
        QCOMPARE(f.documents().OpenDocumentFile(index), IndexDocumentManager::OpenResult::Opened);
        QCOMPARE(f.prompts().choices().size(), std::size_t{2});
        QVERIFY(!PathExists(left));
        QCOMPARE(FilesIn(Folder().Root() / "dropped").size(), std::size_t{2}); // record, tree

        QCOMPARE(f.documents().OpenDocumentFile(index), IndexDocumentManager::OpenResult::Opened);
        QCOMPARE(f.prompts().choices().size(), std::size_t{2}); // nothing left to offer
        QVERIFY(f.prompts().unexpected().isEmpty());
    }

    void saysWhenTheFilesChangedSince()
    {
        ProgramFixture f;
        m_home = f.folder().home();
        f.folder().writeNote("NoteDAT/A.dat", "as saved");
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        LeaveWork(index);
        f.writeIndex(QStringLiteral("small.nid"), kSmallIndex + "\tD\t\r\n");
        f.folder().writeNote("NoteDAT/A.dat", "changed by another program");
        f.prompts().answerChoice(0);
        QVERIFY(f.start({index}));
        QVERIFY(f.prompts().choices().front().text.endsWith(QStringLiteral(
            "是否恢复？\n此后索引文件已被其他程序修改。\n此后节点文件已被其他程序修改。")));
        // Put back all the same: the user decides by saving.
        QCOMPARE(f.listNames(), std::string("A|B2|C"));
        QCOMPARE(f.doc().EditedText(), std::string("typed \x80\xff before the crash"));
    }

    // Started from the desktop with no index named: the newest work left is offered with
    // its index, which 恢复 opens with the work put back, asking nothing more.
    void offersTheNewestIndexAtADesktopStart()
    {
        ProgramFixture f;
        m_home = f.folder().home();
        f.folder().writeNote("NoteDAT/A.dat", "as saved");
        const QString older = f.writeIndex(QStringLiteral("older.nid"), kSmallIndex);
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        LeaveWork(older, 1'780'000'000, "2-2");
        LeaveWork(index);
        // Work left for an index that has gone since is named, and stays.
        const QString gone = f.writeIndex(QStringLiteral("gone.nid"), kSmallIndex);
        LeaveWork(gone, 1'770'000'000, "4-4");
        QFile::remove(gone);
        f.prompts().answer(PromptAnswer::Ok);
        f.prompts().answerChoice(0);
        QVERIFY(f.start({QStringLiteral("--desktop")}));
        QCOMPARE(f.prompts().messages().size(), std::size_t{1});
        CompareBox(
            f.prompts().messages().front(),
            QStringLiteral("恢复文件 %1 无法使用（its index %2 is no longer there），已保留原样。")
                .arg(QString::fromStdString((Folder().Root() / "4-4.recovery").string()), gone),
            kCaption, PromptButtons::Ok, PromptIcon::Warning, &f.frame());
        QVERIFY(PathExists(Folder().Root() / "4-4.recovery"));

        QCOMPARE(f.prompts().choices().size(), std::size_t{1});
        const QString when = QDateTime::fromSecsSinceEpoch(1'790'000'000)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        QCOMPARE(f.prompts().choices().front().text,
                 QStringLiteral("发现上次未保存的修改（%1，树的修改和节点文件）。是否恢复？\n"
                                "（索引文件 %2）")
                     .arg(when, index));
        QCOMPARE(f.documents().pathName(), index);
        QCOMPARE(f.listNames(), std::string("A|B2|C"));
        QCOMPARE(f.doc().EditedText(), std::string("typed \x80\xff before the crash"));
        QVERIFY(PathExists(Folder().Root() / "2-2.recovery")); // the older one waits
        QVERIFY(f.prompts().unexpected().isEmpty());
    }

    // A damaged recovery file is named and kept, never taken in part.
    void namesADamagedFileAndKeepsIt()
    {
        ProgramFixture f;
        m_home = f.folder().home();
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        const auto left = LeaveWork(index);
        std::string bytes = ReadWholeFile(left);
        WriteFileAtomically(left, bytes.substr(0, bytes.size() / 2));
        f.prompts().answer(PromptAnswer::Ok);
        QVERIFY(f.start({index}));
        QCOMPARE(f.prompts().messages().size(), std::size_t{1});
        CompareBox(f.prompts().messages().front(),
                   QStringLiteral("恢复文件 %1 无法使用（the file is cut short），已保留原样。")
                       .arg(QString::fromStdString(left.string())),
                   kCaption, PromptButtons::Ok, PromptIcon::Warning, &f.frame());
        QVERIFY(f.prompts().choices().empty());
        QCOMPARE(f.listNames(), std::string("A|B|C"));
        QVERIFY(PathExists(left));

        // Its tree gone: the same, at the next open of another run (this one has closed
        // the index first, so that the two windows are not asked about).
        QVERIFY(f.documents().OnFileNew());
        WriteFileAtomically(left, bytes);
        std::filesystem::remove(RecoveryFolder::TreeFile(left));
        ProgramFixture again;
        again.prompts().answerChoice(0);
        again.prompts().answer(PromptAnswer::Ok);
        QVERIFY(again.start({index}));
        QVERIFY(again.prompts().messages().front().text.contains(
            QStringLiteral("the tree kept beside it cannot be read")));
        QCOMPARE(again.listNames(), std::string("A|B|C"));
        QVERIFY(!again.doc().m_bTreeModified);
        QVERIFY(PathExists(left));
    }

    // No to the question about the note sets the typed text aside, to be found by hand.
    void setsAsideWorkLetGo()
    {
        ProgramFixture f;
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        QVERIFY(f.start({index}));
        f.editor().setFocus();
        QTest::keyClicks(&f.editor(), QStringLiteral("let go"));
        const auto own = f.app().recoveryKeeper()->file();
        QVERIFY_SOON(PathExists(own));
        f.prompts().answer(PromptAnswer::No);
        QCOMPARE(f.documents().OpenDocumentFile(index), IndexDocumentManager::OpenResult::Opened);
        QVERIFY(!PathExists(own));
        const auto dropped = FilesIn(Folder().Root() / "dropped");
        QCOMPARE(dropped.size(), std::size_t{1});
        QVERIFY(DecodeRecovery(ReadWholeFile(dropped.front())).note->text.find("let go") !=
                std::string::npos);
    }

    // Exit after its questions lets the work go, aside; the close box's OK keeps it for
    // the next open, written at once.
    void exitLetsGoAndTheCloseBoxKeeps()
    {
        for (const bool viaClose : {false, true}) {
            std::error_code ignored;
            std::filesystem::remove_all(DefaultRecoveryFolder(), ignored);
            ProgramFixture f;
            const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
            QVERIFY(f.start({index}));
            f.tree().setFocus();
            f.trigger(ID_NODE_MOVE_DOWN);
            f.editor().setFocus();
            QTest::keyClicks(&f.editor(), QStringLiteral("last words"));
            const auto own = f.app().recoveryKeeper()->file();
            QSignalSpy quit(&f.app(), &CPlumaroApp::quitRequested);
            if (viaClose) {
                f.prompts().answer(PromptAnswer::Ok); // EXITMESSAGE
                f.frame().close();
            } else {
                f.prompts().answer(PromptAnswer::Ok); // drop the tree's changes
                f.prompts().answer(PromptAnswer::No); // and the note's
                f.trigger(ID_APP_EXIT);
            }
            QCOMPARE(quit.count(), 1);
            const auto dropped = FilesIn(Folder().Root() / "dropped");
            if (viaClose) {
                // Kept at once, before the program can end.
                QVERIFY(DecodeRecovery(ReadWholeFile(own)).note->text.find("last words") !=
                        std::string::npos);
                QVERIFY(dropped.empty());
            } else {
                QVERIFY(!PathExists(own));
                QCOMPARE(dropped.size(), std::size_t{2});
            }
            QVERIFY(f.prompts().unexpected().isEmpty());
        }
    }

    // A state folder that cannot be written: one warning in the status bar, and the
    // program goes on.
    void warnsOnceWhenTheFolderCannotBeWritten()
    {
        std::filesystem::create_directories(DefaultRecoveryFolder().parent_path());
        WriteFileAtomically(DefaultRecoveryFolder(), "a file where the folder should be");
        ProgramFixture f;
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        QVERIFY(f.start({index}));
        f.editor().setFocus();
        QTest::keyClicks(&f.editor(), QStringLiteral("x"));
        FrameStatusBar& bar = *f.frame().frameStatusBar();
        const QString own =
            QFile::decodeName(QByteArray::fromStdString(f.app().recoveryKeeper()->file().string()));
        const QString warning =
            QStringLiteral("无法写入恢复文件：") + FileErrorMessage(FileErrorCause::BadPath, own);
        QVERIFY_SOON(bar.message() == warning);
        bar.showIdleMessage();
        QTest::keyClicks(&f.editor(), QStringLiteral("y"));
        WaitIdle();
        QCOMPARE(bar.message(), QStringLiteral("就绪"));
        QVERIFY(f.prompts().messages().empty());
        std::filesystem::remove(DefaultRecoveryFolder());
    }
};

QTEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
