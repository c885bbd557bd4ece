// One index in two windows: the mark beside it, the questions before a second window
// opens it, the switch to the window that has it, and marks that are taken over.
#include "app/NodeCommandScripts.h"
#include "app/ProgramFixture.h"
#include "app/recovery/WaitIdle.h"
#include "files/FileIo.h"
#include "sharing/IndexMarkKeeper.h"

#include <QDateTime>
#include <QSignalSpy>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QStringList kHereButtons = {QStringLiteral("切换到该窗口"), QStringLiteral("仍然打开"),
                                  QStringLiteral("取消")};

std::filesystem::path OsName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

class IndexMarkTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondWindowIsAskedAndMayOpenToo()
    {
        ProgramFixture first;
        const QString index = first.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        QVERIFY(first.start({index}));
        const std::optional<IndexMark> mark = ReadMark(OsName(index));
        QVERIFY(mark);
        QCOMPARE(mark->program, ThisProgram());

        ProgramFixture second;
        second.prompts().answerChoice(1); // 仍然打开
        QVERIFY(second.start({index}));
        QCOMPARE(second.prompts().choices().size(), std::size_t{1});
        const PromptChoice& asked = second.prompts().choices().front();
        QCOMPARE(asked.text, QStringLiteral("此索引已在另一个 Plumaro 窗口中打开。"));
        QCOMPARE(asked.caption, QStringLiteral("Plumaro"));
        QCOMPARE(asked.buttons, kHereButtons);
        QCOMPARE(asked.icon, PromptIcon::Question);
        QCOMPARE(asked.escapeButton, 2);
        QCOMPARE(asked.owner, &second.frame());
        QCOMPARE(second.documents().pathName(), index);
        QCOMPARE(second.listNames(), std::string("A|B|C"));
        QCOMPARE(ReadMark(OsName(index)), mark); // still the first window's

        // 取消 from the Open command keeps the document as it is.
        QVERIFY(second.documents().OnFileNew());
        second.prompts().answerChoice(2);
        QCOMPARE(second.documents().OpenDocumentFile(index),
                 IndexDocumentManager::OpenResult::Declined);
        QVERIFY(second.documents().pathName().isEmpty());
        QVERIFY(second.prompts().unexpected().isEmpty());
    }

    // Both windows change the tree and save, one after the other: the second save merges,
    // and the first window, with nothing unsaved, loads the result again in place. The
    // second window's rename takes events while it looks for links to the node: the first
    // window's save is seen then, and must not take the rename away.
    void twoWindowsBothSaveAndKeepEachOthersChanges()
    {
        ProgramFixture first;
        const QString index = first.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        QVERIFY(first.start({index}));
        ProgramFixture second;
        second.prompts().answerChoice(1); // 仍然打开
        QVERIFY(second.start({index}));

        // The first window makes C a top-level node, the second renames B.
        Select(first, "C");
        first.tree().runCommand(ID_NODE_PROMOTE);
        first.trigger(ID_FILE_SAVE);
        Select(second, "B");
        AnswerNodeSet(second.prompts(), {QStringLiteral("B2"), 0, {}});
        second.tree().runCommand(ID_NODE_SET);
        second.trigger(ID_FILE_SAVE);

        const std::string both = "\tA\tNoteDAT/A.dat\r\n\tC\t\r\n\tB2\tNoteDAT/B.dat\r\n";
        QCOMPARE(ProgramFixture::readFile(index), both);
        QCOMPARE(ShownTree(second), QStringLiteral("A\nC\nB2\n"));
        QVERIFY_SOON(ShownTree(first) == QStringLiteral("A\nC\nB2\n"));
        QVERIFY(!first.doc().m_bTreeModified && !second.doc().m_bTreeModified);
        QCOMPARE(ProgramFixture::readFile(index), both); // the reload wrote nothing
        QVERIFY(first.prompts().messages().empty() && second.prompts().messages().empty());
    }

    // 切换到该窗口: the window that has it comes to the front, and this start ends as a
    // normal end does.
    void switchingRaisesTheOtherWindowAndEndsTheStart()
    {
        ProgramFixture first;
        const QString index = first.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        QVERIFY(first.start({index}));
        QSignalSpy raised(first.app().indexMarks(), &IndexMarkKeeper::raiseRequested);

        ProgramFixture second;
        second.prompts().answerChoice(0);
        QVERIFY(!second.start({index}));
        QCOMPARE(second.app().ExitInstance(), 1);
        QVERIFY(raised.wait(5000));
        QVERIFY(second.prompts().unexpected().isEmpty());
    }

    void aMarkFromAnotherComputerIsToldWithWhoAndSince()
    {
        ProgramFixture f;
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        IndexMark elsewhere{"ann", RunningProgram{"laptop", "another boot", 4242, 7}, "w",
                            1'790'000'000, ""};
        WriteMark(OsName(index), elsewhere);
        f.prompts().answerChoice(0); // 仍然打开
        QVERIFY(f.start({index}));
        const PromptChoice& asked = f.prompts().choices().front();
        QCOMPARE(asked.text, QStringLiteral("此索引正在 ann@laptop 上编辑（自 %1）。")
                                 .arg(QDateTime::fromSecsSinceEpoch(1'790'000'000)
                                          .toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        QCOMPARE(asked.buttons, QStringList({QStringLiteral("仍然打开"), QStringLiteral("取消")}));
        QCOMPARE(asked.escapeButton, 1);
        QCOMPARE(ReadMark(OsName(index))->program, ThisProgram()); // now this window's

        // 取消 at the start ends it as a normal end.
        ProgramFixture cancelled;
        WriteMark(OsName(index), elsewhere);
        cancelled.prompts().answerChoice(1);
        QVERIFY(!cancelled.start({index}));
        QCOMPARE(cancelled.app().ExitInstance(), 1);
    }

    // A mark left by a program that no longer runs here, or one that is no mark, is
    // taken over without a word; closing the index takes this window's mark away.
    void leftOrDamagedMarksAreTakenOver()
    {
        ProgramFixture f;
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        RunningProgram ended = ThisProgram();
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        ended.pid = child;
        WriteMark(OsName(index), IndexMark{"me", ended, "w", 1, ""});
        QVERIFY(f.start({index}));
        QVERIFY(f.prompts().choices().empty());
        QCOMPARE(ReadMark(OsName(index))->program, ThisProgram());

        QVERIFY(f.documents().OnFileNew());
        QVERIFY(!PathExists(MarkFileOf(OsName(index))));

        NotebookFolder::write(QFile::decodeName(MarkFileOf(OsName(index)).c_str()), "garbage\n");
        QCOMPARE(f.documents().OpenDocumentFile(index), IndexDocumentManager::OpenResult::Opened);
        QVERIFY(f.prompts().choices().empty());
        QCOMPARE(ReadMark(OsName(index))->program, ThisProgram());
    }
};

QTEST_MAIN(IndexMarkTest)
#include "IndexMarkTest.moc"
