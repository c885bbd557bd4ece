// The window keeps a version on every way it writes a note or an index: what the write
// replaced and what it wrote, and the shown note as another program left it. A history
// that cannot be written never stops a save: the status bar says so once.
#include "FrameStatusBar.h"
#include "app/NodeCommandScripts.h"
#include "app/ProgramFixture.h"
#include "app/history/HistoryDialogFixture.h"
#include "app/recovery/WaitIdle.h"
#include "history/History.h"
#include "history/HistoryKeeper.h"
#include "index/IndexFile.h"
#include "recovery/AutoSaver.h"
#include "reliability/Faults.h"

#include <QSignalSpy>
#include <QTest>
#include <ctime>
#include <filesystem>
#include <vector>

namespace {

using Contents = std::vector<std::string>;

// Every way a note or the index gets written.
enum class Way {
    NodeSave,        // 节点 › 保存
    NodeChangeYes,   // Yes to the question when another node is chosen
    ExitYes,         // Yes to Exit's question about the note
    NewYes,          // Yes to New's questions about the note and the tree
    OpenYes,         // the same for Open
    TextWithoutNote, // the text typed into a node without a note, saved into a new one
    Import,          // 更改节点 with a copy of a file
    Save,            // 树 › 保存
    SaveAsOverFile,  // 树 › 另存为 onto an index that exists
    AutoSaveIdle,    // autosave once the user pauses
    AutoSaveExit,    // autosave at Exit
};

// The contents kept for a file, oldest first.
Contents Kept(ProgramFixture& f, const QString& file)
{
    f.app().historyKeeper()->flush();
    History history(DefaultHistoryPath());
    Contents contents;
    for (const HistoryVersion& version : history.Versions(OsFileName(file)))
        contents.insert(contents.begin(), history.Read(version.id));
    return contents;
}

CTreeNode* Node(ProgramFixture& f, const std::string& name)
{
    for (CTreeNode* node = f.doc().m_pHead; node; node = node->m_pNext)
        if (node->m_strName == name)
            return node;
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Contents)

class HistoryKeepingTest : public QObject {
    Q_OBJECT

private:
    static void changeTree(ProgramFixture& f)
    {
        f.tree().setFocus();
        f.trigger(ID_NODE_MOVE_DOWN);
        f.editor().setFocus();
    }
    static QString historyFolder()
    {
        return QString::fromStdString(DefaultHistoryPath().parent_path().string());
    }

private slots:
    // Permissions matter below: the checks root would pass are made. Dropped before any
    // window starts the thread that keeps versions, which takes this thread's rights.
    void initTestCase() { QVERIFY(DropPermissionOverride()); }
    void init()
    {
        std::error_code ignored;
        std::filesystem::permissions(DefaultHistoryPath().parent_path(),
                                     std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(DefaultHistoryPath().parent_path(), ignored);
        std::filesystem::remove_all(DefaultRecoveryFolder(), ignored);
    }

    void everyWayKeepsWhatItReplacedAndWrote_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("节点 › 保存") << Way::NodeSave;
        QTest::newRow("another node, Yes") << Way::NodeChangeYes;
        QTest::newRow("退出, Yes") << Way::ExitYes;
        QTest::newRow("新建, Yes") << Way::NewYes;
        QTest::newRow("打开, Yes") << Way::OpenYes;
        QTest::newRow("text without a note") << Way::TextWithoutNote;
        QTest::newRow("更改节点, a copy of a file") << Way::Import;
        QTest::newRow("树 › 保存") << Way::Save;
        QTest::newRow("树 › 另存为 over a file") << Way::SaveAsOverFile;
        QTest::newRow("autosave, a pause") << Way::AutoSaveIdle;
        QTest::newRow("autosave, 退出") << Way::AutoSaveExit;
    }
    void everyWayKeepsWhatItReplacedAndWrote()
    {
        QFETCH(Way, way);
        ProgramFixture f;
        const bool autoSave = way == Way::AutoSaveIdle || way == Way::AutoSaveExit;
        const QString index = f.startSmallNotebook(autoSave);
        QVERIFY(!index.isEmpty());
        const QString noteA = f.folder().notePath("NoteDAT/A.dat");
        const bool notes = way != Way::Save && way != Way::SaveAsOverFile && way != Way::Import &&
                           way != Way::TextWithoutNote;
        const bool tree = way == Way::NewYes || way == Way::OpenYes || way == Way::Save ||
                          way == Way::SaveAsOverFile || autoSave;
        if (tree)
            changeTree(f);
        if (notes)
            QTest::keyClicks(&f.editor(), QStringLiteral("typed"));
        const std::string storedTree = StoreIndex(f.doc());
        QString treeFile = index;
        QString noteFile = noteA;
        Contents noteKept{"a", "atyped"};

        switch (way) {
        case Way::NodeSave:
            f.trigger(ID_NODE_SAVE);
            break;
        case Way::NodeChangeYes:
            f.prompts().answer(PromptAnswer::Yes);
            QVERIFY(f.tree().GoToItem(Node(f, "B")->m_hItem));
            break;
        case Way::ExitYes:
            f.prompts().answer(PromptAnswer::Yes);
            f.trigger(ID_APP_EXIT);
            break;
        case Way::NewYes:
            f.prompts().answer(PromptAnswer::Yes);
            f.prompts().answer(PromptAnswer::Yes);
            QVERIFY(f.documents().OnFileNew());
            break;
        case Way::OpenYes: {
            const QString other = f.writeIndex(QStringLiteral("other.nid"), "\tX\t\r\n");
            f.prompts().answer(PromptAnswer::Yes);
            f.prompts().answer(PromptAnswer::Yes);
            QCOMPARE(f.documents().OpenDocumentFile(other),
                     IndexDocumentManager::OpenResult::Opened);
            break;
        }
        case Way::TextWithoutNote:
            QVERIFY(f.tree().GoToItem(Node(f, "C")->m_hItem));
            QTest::keyClicks(&f.editor(), QStringLiteral("for C"));
            f.trigger(ID_NODE_SAVE);
            noteFile = f.folder().notePath(Node(f, "C")->m_strFile.str());
            noteKept = {"", "for C"};
            break;
        case Way::Import: {
            const QString source = f.folder().path() + QStringLiteral("/source.txt");
            NotebookFolder::write(source, "imported");
            f.tree().setFocus();
            // Yes to replacing A's note.
            f.prompts().answer(PromptAnswer::Yes);
            AnswerNodeSet(f.prompts(), {QStringLiteral("A"), CNodeSet::IdActionImport, source});
            f.trigger(ID_NODE_SET);
            noteFile = f.folder().notePath(Node(f, "A")->m_strFile.str());
            QVERIFY(noteFile != noteA);
            // Made empty, then filled.
            noteKept = {"", "imported"};
            break;
        }
        case Way::Save:
            f.trigger(ID_FILE_SAVE);
            break;
        case Way::SaveAsOverFile:
            treeFile = f.writeIndex(QStringLiteral("other.nid"), "\tX\t\r\n");
            f.prompts().answerSave(treeFile);
            f.trigger(ID_FILE_SAVE_AS);
            break;
        case Way::AutoSaveIdle:
            QVERIFY(WaitIdle(AutoSaver::kIdleDelayMs * 3,
                             [&] { return !f.doc().m_bNoteModified && !f.doc().m_bTreeModified; }));
            break;
        case Way::AutoSaveExit:
            f.trigger(ID_APP_EXIT);
            break;
        }

        QVERIFY(f.prompts().allAnswersUsed());
        if (notes || way == Way::TextWithoutNote || way == Way::Import) {
            QCOMPARE(ProgramFixture::readFile(noteFile), noteKept.back());
            QCOMPARE(Kept(f, noteFile), noteKept);
        }
        const Contents treeKept{way == Way::SaveAsOverFile ? "\tX\t\r\n" : kSmallIndex, storedTree};
        QCOMPARE(Kept(f, treeFile), tree ? treeKept : Contents());
    }

    // 树 › 历史版本...'s 另存为 over an index that exists keeps what it replaced too.
    void aTreeVersionSavedOverAnIndexIsKept()
    {
        ProgramFixture f;
        const std::string version = "\tA\tNoteDAT/A.dat\r\n\tOld\t\r\n";
        const QString index = f.writeIndex(QStringLiteral("notes.nid"), kIndex);
        Keep(index, version, 10);
        const QString other = f.writeIndex(QStringLiteral("other.nid"), "\tX\t\r\n");
        QVERIFY(f.start({index}));
        f.prompts().answerSave(other);
        f.prompts().answerDialog([](QDialog& dialog) {
            Button(dialog, QStringLiteral("另存为(&A)..."))->click();
            return static_cast<int>(QDialog::Rejected);
        });
        f.trigger(ID_FILE_HISTORY);
        QCOMPARE(ProgramFixture::readFile(other), version);
        QCOMPARE(Kept(f, other), (Contents{"\tX\t\r\n", version}));
    }

    // The links rewritten after a node moved, and put back by its undo, are writes of the
    // notes that hold them: each keeps what it replaced and what it wrote.
    void aLinkUpdateKeepsTheNotesItRewrote()
    {
        ProgramFixture f;
        const std::string linked = "see [[/A/C]]";
        const std::string followed = "see [[/C]]";
        f.folder().writeNote("NoteDAT/A.dat", "a");
        f.folder().writeNote("NoteDAT/B.dat", linked);
        QVERIFY(f.start({f.writeIndex(QStringLiteral("small.nid"), kSmallIndex)}));
        QVERIFY(f.tree().GoToItem(Node(f, "C")->m_hItem));
        f.frame().SetActivePane(&f.tree());
        f.prompts().answer(PromptAnswer::Yes); // the links are updated
        f.trigger(ID_NODE_PROMOTE);
        const QString noteB = f.folder().notePath("NoteDAT/B.dat");
        QCOMPARE(f.folder().readNote("NoteDAT/B.dat"), followed);
        QCOMPARE(Kept(f, noteB), (Contents{linked, followed}));

        f.trigger(ID_EDIT_UNDO);
        QCOMPARE(f.folder().readNote("NoteDAT/B.dat"), linked);
        QCOMPARE(Kept(f, noteB), (Contents{linked, followed, linked}));
        QVERIFY(f.prompts().allAnswersUsed());
    }

    // Each change another program makes to the shown note is kept once the watcher sees
    // it, although the program never writes it.
    void aChangeFromOutsideIsKept()
    {
        ProgramFixture f;
        QVERIFY(!f.startSmallNotebook(false).isEmpty());
        for (const char* outside : {"one", "two"}) {
            f.folder().writeNote("NoteDAT/A.dat", outside);
            QVERIFY_SOON(f.editor().toPlainText() == QLatin1StringView(outside));
        }
        QCOMPARE(Kept(f, f.folder().notePath("NoteDAT/A.dat")), (Contents{"one", "two"}));
        QVERIFY(f.prompts().messages().empty());
    }

    // Asked to, the keeper thins soon and then again and again: versions of a day long
    // past give way to that day's last, each time.
    void thinsWhenAskedAndAgainLater()
    {
        const std::filesystem::path note = std::filesystem::absolute("note.dat");
        const auto keepOldVersions = [&] {
            History history(DefaultHistoryPath());
            // Morning of a day a month ago, so that the three hours share one local day
            // whenever the test runs.
            std::time_t then =
                std::chrono::system_clock::to_time_t(HistoryNow() - std::chrono::days(30));
            std::tm local{};
            localtime_r(&then, &local);
            local.tm_hour = 9;
            local.tm_min = local.tm_sec = 0;
            local.tm_isdst = -1;
            const HistoryTime monthAgo = std::chrono::time_point_cast<std::chrono::microseconds>(
                std::chrono::system_clock::from_time_t(std::mktime(&local)));
            for (int hour = 0; hour < 3; ++hour) {
                const std::string bytes = "at hour " + std::to_string(hour);
                QVERIFY(!history.Keep(note, bytes, monthAgo + std::chrono::hours(hour)));
            }
            QCOMPARE(history.Versions(note).size(), std::size_t(3));
        };
        const auto versions = [&] { return History(DefaultHistoryPath()).Versions(note).size(); };
        HistoryKeeper keeper(DefaultHistoryPath());
        keepOldVersions();
        keeper.thinPeriodically(std::chrono::milliseconds(0), std::chrono::milliseconds(100));
        QVERIFY_SOON(versions() == 1);
        keepOldVersions();
        QVERIFY_SOON(versions() == 1);
    }

    // The folder the history lives in may not be written: every save goes on, and the
    // status bar says once that versions are not kept.
    void aHistoryThatCannotBeWrittenIsToldOnce()
    {
        QDir().mkpath(historyFolder());
        std::filesystem::permissions(DefaultHistoryPath().parent_path(),
                                     std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_exec);
        ProgramFixture f;
        QVERIFY(!f.startSmallNotebook(false).isEmpty());
        QSignalSpy told(f.app().historyKeeper(), &HistoryKeeper::tell);
        for (const char* typed : {"1", "2"}) {
            QTest::keyClicks(&f.editor(), QString::fromLatin1(typed));
            f.trigger(ID_NODE_SAVE);
            f.app().historyKeeper()->flush();
        }
        QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("a12"));
        QVERIFY(f.prompts().messages().empty());
        const QString text = QStringLiteral("历史版本未能保存：无法打开 %1。")
                                 .arg(historyFolder() + QStringLiteral("/history.sqlite"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.at(0).at(0).toString(), text);
        QCOMPARE(f.frame().frameStatusBar()->message(), text);
    }

    // A database that is no database is set aside, said once, and a new one kept from
    // the same save on.
    void aDamagedDatabaseIsSetAsideAndNamed()
    {
        QDir().mkpath(historyFolder());
        NotebookFolder::write(QString::fromStdString(DefaultHistoryPath().string()),
                              std::string(8192, 'x'));
        ProgramFixture f;
        QVERIFY(!f.startSmallNotebook(false).isEmpty());
        QSignalSpy told(f.app().historyKeeper(), &HistoryKeeper::tell);
        QTest::keyClicks(&f.editor(), QStringLiteral("typed"));
        f.trigger(ID_NODE_SAVE);
        const QString noteA = f.folder().notePath("NoteDAT/A.dat");
        QCOMPARE(Kept(f, noteA), (Contents{"a", "atyped"}));
        QCOMPARE(told.size(), 1);
        const QStringList setAside =
            QDir(historyFolder()).entryList({QStringLiteral("history.sqlite.damaged-*")});
        QCOMPARE(setAside.size(), 1);
        QCOMPARE(told.at(0).at(0).toString(),
                 QStringLiteral("历史数据库已损坏，已改名为 %1，另建了新的。")
                     .arg(historyFolder() + u'/' + setAside.at(0)));
    }
};

QTEST_MAIN(HistoryKeepingTest)
#include "HistoryKeepingTest.moc"
