// The sync tools' conflict copies of the open index: found at open and when they come,
// merged into the tree as one change undo takes back, and moved to the trash when the
// user agrees; a copy that is not an index is left alone.
#include "FrameStatusBar.h"
#include "app/ProgramFixture.h"
#include "history/History.h"
#include "sharing/IndexCopyMerger.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

namespace {

const QString kCaption = QStringLiteral("合并冲突副本");
const QString kCopyName = QStringLiteral("small.sync-conflict-20240131-235959-ABCDEF7.nid");
// The copy another computer saved: C renamed to C2, D added under B.
const std::string kCopy = "\tA\tNoteDAT/A.dat\r\n\tB\tNoteDAT/B.dat\r\n/A\tC2\t\r\n/B\tD\t\r\n";

QString TrashedCopy(const QString& name)
{
    return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Trash/files/")) +
           name;
}

} // namespace

class ConflictCopiesTest : public QObject {
    Q_OBJECT

private slots:
    void aCopyFoundAtOpenMergesAsOneUndoableChangeAndGoesToTheTrash()
    {
        ProgramFixture program;
        const QString index = program.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        const QString copy = program.writeIndex(kCopyName, kCopy);
        QVERIFY(program.start({index}));
        QCOMPARE(program.frame().frameStatusBar()->message(),
                 QStringLiteral("发现 1 个冲突副本。"));
        QVERIFY(program.enabled(ID_FILE_MERGE_COPIES));
        CTreeNode* a = program.doc().m_pHead;
        program.tree().setExpanded(program.tree().GetTreeCtrl().indexOf(a->m_hItem), true);

        // No kept version: what only the copy has is added, the rename as a node of its own.
        program.prompts().answer(PromptAnswer::Yes);
        program.trigger(ID_FILE_MERGE_COPIES);
        QCOMPARE(program.listNames(), std::string("A|C|C2|B|D"));
        QVERIFY(program.doc().m_bTreeModified);
        // A is open as it was; B stays closed.
        a = program.doc().m_pHead;
        QVERIFY(program.tree().isExpanded(program.tree().GetTreeCtrl().indexOf(a->m_hItem)));
        const CTreeNode* b = a->m_pNext->m_pNext->m_pNext;
        QVERIFY(!program.tree().isExpanded(program.tree().GetTreeCtrl().indexOf(b->m_hItem)));
        QCOMPARE(program.prompts().messages().size(), std::size_t{1});
        CompareBox(
            program.prompts().messages().front(),
            QStringLiteral("已把 %1 合并到树中。\n要把这个冲突副本移到回收站吗？").arg(kCopyName),
            kCaption, PromptButtons::YesNo, PromptIcon::Question, &program.frame());
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(ProgramFixture::readFile(TrashedCopy(kCopyName)), kCopy);
        QVERIFY(!program.enabled(ID_FILE_MERGE_COPIES));
        // Nothing is written before the user saves.
        QCOMPARE(ProgramFixture::readFile(index), kSmallIndex);

        program.frame().SetActivePane(&program.tree());
        program.trigger(ID_EDIT_UNDO);
        QCOMPARE(program.listNames(), std::string("A|B|C"));
        program.trigger(ID_EDIT_REDO);
        QCOMPARE(program.listNames(), std::string("A|C|C2|B|D"));
        QVERIFY(program.documents().OnFileSave());
        QCOMPARE(ProgramFixture::readFile(index),
                 "\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n/A\tC2\t\r\n\tB\tNoteDAT/B.dat\r\n/B\tD\t\r\n");
        QVERIFY(program.prompts().unexpected().isEmpty());
    }

    void aCopyThatComesLaterMergesFromTheKeptVersionAndMayStay()
    {
        ProgramFixture program;
        const QString index = program.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        // The version both computers had, kept when it was saved here.
        History history(DefaultHistoryPath());
        QVERIFY(!history.Keep(OsFileName(index), kSmallIndex));
        QVERIFY(program.start({index}));
        QVERIFY(!program.enabled(ID_FILE_MERGE_COPIES));
        const QString copy = program.writeIndex(
            QStringLiteral("small (conflicted copy 2024-01-31 235959).nid"), kCopy);
        QTRY_COMPARE(program.frame().frameStatusBar()->message(),
                     QStringLiteral("发现 1 个冲突副本。"));
        QVERIFY(program.enabled(ID_FILE_MERGE_COPIES));

        // The copy's rename applies: C is C2 now, not a second node.
        program.prompts().answer(PromptAnswer::No);
        program.trigger(ID_FILE_MERGE_COPIES);
        QCOMPARE(program.listNames(), std::string("A|C2|B|D"));
        QCOMPARE(ProgramFixture::readFile(copy), kCopy);
        QVERIFY(program.prompts().unexpected().isEmpty());
    }

    void aCopyTheTrashCannotTakeStaysWhereItIs()
    {
        ProgramFixture program;
        const QString index = program.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        const QString copy = program.writeIndex(kCopyName, kCopy);
        // A file where the trash's folder should be.
        const QString trash = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("Trash");
        QDir(trash).removeRecursively();
        QDir().mkpath(QFileInfo(trash).path());
        NotebookFolder::write(trash, "not a folder");
        QVERIFY(program.start({index}));
        program.prompts().answer(PromptAnswer::Yes);
        program.prompts().answer(PromptAnswer::Ok);
        program.trigger(ID_FILE_MERGE_COPIES);
        QCOMPARE(program.prompts().messages().size(), std::size_t{2});
        CompareBox(program.prompts().messages().back(),
                   QStringLiteral("不能把 %1 移到回收站，它仍留在原处。").arg(kCopyName), kCaption,
                   PromptButtons::Ok, PromptIcon::Warning, &program.frame());
        QCOMPARE(ProgramFixture::readFile(copy), kCopy);
        QVERIFY(!QFile::exists(program.folder().path() + QStringLiteral("/files")));
        QCOMPARE(program.listNames(), std::string("A|C|C2|B|D"));
        QVERIFY(program.enabled(ID_FILE_MERGE_COPIES));
        QFile::remove(trash);
        QVERIFY(program.prompts().unexpected().isEmpty());
    }

    void aCopyThatIsNoIndexIsLeftAlone()
    {
        ProgramFixture program;
        const QString index = program.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        const QString name = QStringLiteral("small (Mary's conflicted copy 2024-01-31).nid");
        const std::string picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        const QString copy = program.writeIndex(name, picture);
        QVERIFY(program.start({index}));
        program.prompts().answer(PromptAnswer::Ok);
        program.trigger(ID_FILE_MERGE_COPIES);
        QCOMPARE(program.prompts().messages().size(), std::size_t{1});
        CompareBox(program.prompts().messages().front(),
                   QStringLiteral("%1 不是索引文件，没有合并，仍留在原处。").arg(name), kCaption,
                   PromptButtons::Ok, PromptIcon::Warning, &program.frame());
        QCOMPARE(program.listNames(), std::string("A|B|C"));
        QVERIFY(!program.doc().m_bTreeModified);
        QCOMPARE(ProgramFixture::readFile(copy), picture);
        QVERIFY(program.prompts().unexpected().isEmpty());
    }
};

QTEST_MAIN(ConflictCopiesTest)
#include "ConflictCopiesTest.moc"
