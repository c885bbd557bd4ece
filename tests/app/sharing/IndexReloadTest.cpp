// What another window or program writes to the open index: loaded again in place while
// the tree has no unsaved change, merged by the next save (Save, autosave) while it has;
// the merge one undo takes back, its conflicts told in a box; an index taken away or
// replaced by a folder keeps the tree.
#include "CodePage.h"
#include "FileErrorText.h"
#include "FrameStatusBar.h"
#include "app/ProgramFixture.h"
#include "app/recovery/WaitIdle.h"
#include "recovery/AutoSaver.h"

#include <QDir>
#include <QScrollBar>

namespace {

const QString kReloaded = QStringLiteral("索引文件已被其他程序修改，已重新载入。");
const QString kMergeLater = QStringLiteral("索引文件已被其他程序修改，保存时将合并。");
const QString kMerged = QStringLiteral("已与其他程序对索引文件的修改合并。");

// A with children C and D, B with child E, then enough nodes to scroll.
std::string TallIndex()
{
    std::string index = "\tA\tNoteDAT/A.dat\r\n/A\tC\tNoteDAT/C.dat\r\n/A\tD\t\r\n"
                        "\tB\tNoteDAT/B.dat\r\n/B\tE\t\r\n";
    for (int n = 0; n < 100; ++n)
        index += "\tN" + std::to_string(n) + "\t\r\n";
    return index;
}

CTreeNode* NodeNamed(CPlumaroDoc& doc, const std::string& name)
{
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        if (node->m_strName == name)
            return node;
    return nullptr;
}

QString StatusOf(ProgramFixture& f)
{
    return f.frame().frameStatusBar()->message();
}

} // namespace

class IndexReloadTest : public QObject {
    Q_OBJECT

private:
    static bool expanded(ProgramFixture& f, const std::string& name)
    {
        const CTreeNode* node = NodeNamed(f.doc(), name);
        return node && f.tree().isExpanded(f.tree().GetTreeCtrl().indexOf(node->m_hItem));
    }
    static void choose(ProgramFixture& f, const std::string& name)
    {
        f.tree().setFocus();
        Select(f, name);
    }
    // The small notebook opened, and its A moved below B, unsaved; the index's path.
    static QString openAndMoveA(ProgramFixture& f)
    {
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        if (!f.start({index}))
            return {};
        choose(f, "A");
        f.trigger(ID_NODE_MOVE_DOWN);
        return index;
    }

private slots:
    void aChangeWithoutUnsavedWorkIsLoadedInPlace()
    {
        ProgramFixture f;
        f.folder().writeNote("NoteDAT/C.dat", "c");
        const QString index = f.writeIndex(QStringLiteral("tall.nid"), TallIndex());
        QVERIFY(f.start({index}));
        for (const char* name : {"A", "B"})
            f.tree().expand(f.tree().GetTreeCtrl().indexOf(NodeNamed(f.doc(), name)->m_hItem));
        choose(f, "C");
        QCOMPARE(f.editor().toPlainText(), QStringLiteral("c"));
        f.tree().verticalScrollBar()->setValue(40);
        // The editor's text changed: asked as a click on another node asks.
        f.editor().setFocus();
        f.editor().moveCursor(QTextCursor::End);
        QTest::keyClicks(&f.editor(), QStringLiteral("x"));
        f.prompts().answer(PromptAnswer::Yes);

        // Another window adds F under B and takes D away.
        std::string theirs = TallIndex();
        theirs.replace(theirs.find("/A\tD\t\r\n"), 7, "");
        theirs.insert(theirs.find("/B\tE"), "/B\tF\t\r\n");
        f.writeIndex(QStringLiteral("tall.nid"), theirs);
        QVERIFY_SOON(StatusOf(f) == kReloaded);

        QCOMPARE(f.prompts().messages().size(), std::size_t{1});
        CompareBox(f.prompts().messages().front(), QStringLiteral("节点文件已经改变，是否保存？"),
                   QStringLiteral("保存文件"), PromptButtons::YesNo, PromptIcon::None, &f.tree());
        QCOMPARE(f.folder().readNote("NoteDAT/C.dat"), std::string("cx"));
        QVERIFY(NodeNamed(f.doc(), "F") && NodeNamed(f.doc(), "F")->m_hItem);
        QVERIFY(!NodeNamed(f.doc(), "D"));
        QCOMPARE(FullPath(*f.doc().m_pCurrent), std::string("/A/C"));
        QCOMPARE(f.tree().GetTreeCtrl().GetSelectedItem(), f.doc().m_pCurrent->m_hItem);
        QCOMPARE(f.editor().toPlainText(), QStringLiteral("cx"));
        QVERIFY(expanded(f, "A") && expanded(f, "B") && !expanded(f, "N0"));
        QCOMPARE(f.tree().verticalScrollBar()->value(), 40);
        QVERIFY(!f.doc().m_bTreeModified && !f.doc().m_bNoteModified);
        QCOMPARE(ProgramFixture::readFile(index), theirs); // nothing written
        QVERIFY(f.prompts().allAnswersUsed() && f.prompts().unexpected().isEmpty());
    }

    // The other side's node survives the save; one undo gives back this window's own tree.
    void unsavedChangesAreMergedBySaveAndUndone()
    {
        ProgramFixture f;
        const QString index = openAndMoveA(f);
        QCOMPARE(f.listNames(), std::string("B|A|C"));

        f.writeIndex(QStringLiteral("small.nid"), kSmallIndex + "/A\tD\tNoteDAT/D.dat\r\n");
        QVERIFY_SOON(StatusOf(f) == kMergeLater);
        QCOMPARE(f.listNames(), std::string("B|A|C")); // not loaded: it waits for the save

        f.trigger(ID_FILE_SAVE);
        QVERIFY(f.prompts().messages().empty()); // no conflict, no box
        QCOMPARE(StatusOf(f), kMerged);
        const std::string merged = ProgramFixture::readFile(index);
        QCOMPARE(merged, std::string("\tB\tNoteDAT/B.dat\r\n\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n"
                                     "/A\tD\tNoteDAT/D.dat\r\n"));
        QCOMPARE(ShownTree(f), QStringLiteral("B\nA\n  C\n  D\n"));
        QCOMPARE(FullPath(*f.doc().m_pCurrent), std::string("/A"));
        QVERIFY(!f.doc().m_bTreeModified);

        // Our own write is not taken for another program's.
        WaitIdle(300);
        QCOMPARE(StatusOf(f), kMerged);

        f.tree().setFocus();
        f.trigger(ID_EDIT_UNDO);
        QCOMPARE(f.listNames(), std::string("B|A|C"));
        QVERIFY(f.doc().m_bTreeModified);
        QCOMPARE(f.tree().GetTreeCtrl().GetChildCount(nullptr), 2);
        QCOMPARE(FullPath(*f.doc().m_pCurrent), std::string("/A"));
        f.trigger(ID_EDIT_UNDO); // the move before it, still there
        QCOMPARE(f.listNames(), std::string("A|B|C"));
        QVERIFY(f.prompts().unexpected().isEmpty());
    }

    // Two different names for one node: both kept, told in a box. A change another program
    // makes while the box is up, after the file was written, is loaded once it is closed.
    void conflictsAreToldAndAChangeDuringTheSaveIsTakenNext()
    {
        ProgramFixture f;
        const QString index = f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        QVERIFY(f.start({index}));
        CTreeNode* b = NodeNamed(f.doc(), "B");
        choose(f, "B");
        b->m_strName = std::string("Ours");
        f.doc().m_bTreeModified = true;
        const std::string theirs = "\tA\tNoteDAT/A.dat\r\n\tTheirs\tNoteDAT/B.dat\r\n/A\tC\t\r\n";
        f.writeIndex(QStringLiteral("small.nid"), theirs);
        QVERIFY_SOON(StatusOf(f) == kMergeLater);

        std::string later;
        f.prompts().answer(PromptAnswer::Ok);
        f.prompts().whileAsking([&] {
            later = ProgramFixture::readFile(index) + "\tLater\t\r\n";
            f.writeIndex(QStringLiteral("small.nid"), later);
        });
        f.trigger(ID_FILE_SAVE);
        QCOMPARE(f.prompts().messages().size(), std::size_t{1});
        CompareBox(
            f.prompts().messages().front(),
            QStringLiteral("以下节点在两处都被修改，另一处的版本已作为同级节点保留：\n/Ours"),
            QStringLiteral("合并"), PromptButtons::Ok, PromptIcon::Information, &f.frame());
        QCOMPARE(StatusOf(f), QStringLiteral("已与其他程序对索引文件的修改合并，1 个节点有冲突。"));

        QVERIFY_SOON(StatusOf(f) == kReloaded);
        QCOMPARE(ProgramFixture::readFile(index), later);
        QCOMPARE(FromCodePage(f.listNames()), QStringLiteral("A|C|Ours|Theirs (冲突)|Later"));
    }

    // Autosave's pause after the change, and the close box's OK, merge as Save does.
    void autosaveMerges_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("nominal: after the pause") << false;
        QTest::newRow("nominal: the close box's OK") << true;
    }
    void autosaveMerges()
    {
        QFETCH(bool, closing);
        ProgramFixture f;
        Profile().setAutoSave(true);
        const QString index = openAndMoveA(f);
        f.writeIndex(QStringLiteral("small.nid"), kSmallIndex + "\tD\t\r\n");
        QVERIFY_SOON(StatusOf(f) == kMergeLater);
        if (closing) {
            f.prompts().answer(PromptAnswer::Ok);
            f.frame().close();
        }
        QVERIFY(WaitIdle(AutoSaver::kIdleDelayMs * 3, [&] { return !f.doc().m_bTreeModified; }));
        QCOMPARE(ProgramFixture::readFile(index),
                 std::string("\tB\tNoteDAT/B.dat\r\n\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n\tD\t\r\n"));
        QCOMPARE(f.listNames(), std::string("B|A|C|D"));
        QCOMPARE(f.prompts().messages().size(), std::size_t(closing ? 1 : 0)); // EXITMESSAGE
    }

    // Taken away while open: the tree stays, the status bar says so, Save writes it again.
    // A folder in its place: the same, and Save asks for another name.
    void anIndexGoneOrReplacedByAFolderKeepsTheTree_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("robustness: index removed") << false;
        QTest::newRow("robustness: index replaced by a folder") << true;
    }
    void anIndexGoneOrReplacedByAFolderKeepsTheTree()
    {
        QFETCH(bool, folder);
        ProgramFixture f;
        const QString index = openAndMoveA(f);
        QVERIFY(QFile::remove(index));
        if (folder)
            QVERIFY(QDir().mkdir(index));
        const QString told =
            folder ? QStringLiteral("索引文件 %1 已被一个文件夹取代。树仍保留，请用“另存为”保存。")
                   : QStringLiteral("索引文件 %1 已不在磁盘上。树仍保留，保存时将重新写入。");
        QVERIFY_SOON(StatusOf(f) == told.arg(index));
        QCOMPARE(f.listNames(), std::string("B|A|C"));

        const QString elsewhere = f.folder().path() + QStringLiteral("/elsewhere.nid");
        if (folder)
            f.prompts().answerSave(elsewhere);
        f.trigger(ID_FILE_SAVE);
        QCOMPARE(f.prompts().fileRequests().size(), std::size_t(folder ? 1 : 0));
        const std::string ours = "\tB\tNoteDAT/B.dat\r\n\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n";
        QCOMPARE(ProgramFixture::readFile(folder ? elsewhere : index), ours);
        QVERIFY(!f.doc().m_bTreeModified);
        QVERIFY(f.prompts().messages().empty());

        // The file written again is watched as before.
        if (!folder) {
            f.writeIndex(QStringLiteral("small.nid"), ours + "\tD\t\r\n");
            QVERIFY_SOON(StatusOf(f) == kReloaded);
            QCOMPARE(f.listNames(), std::string("B|A|C|D"));
        }
    }

    // Autosave does not bring back an index taken away (a sync tool may have carried its
    // removal from another computer): it says once that it could not save, the tree stays
    // unsaved, and Save writes the index again.
    void autosaveLeavesAGoneIndexToSave()
    {
        ProgramFixture f;
        Profile().setAutoSave(true);
        const QString index = openAndMoveA(f);
        QVERIFY(QFile::remove(index));
        f.prompts().answer(PromptAnswer::Ok);
        QVERIFY(
            WaitIdle(AutoSaver::kIdleDelayMs * 3, [&] { return !f.prompts().messages().empty(); }));
        QVERIFY(!QFile::exists(index));
        QVERIFY(f.doc().m_bTreeModified);
        QCOMPARE(f.prompts().messages().size(), std::size_t{1});
        CompareBox(f.prompts().messages().front(),
                   FileErrorMessage(FileErrorCause::FileNotFound, index), QStringLiteral("Plumaro"),
                   PromptButtons::Ok, PromptIcon::Exclamation, &f.frame());

        f.trigger(ID_FILE_SAVE);
        QCOMPARE(ProgramFixture::readFile(index),
                 std::string("\tB\tNoteDAT/B.dat\r\n\tA\tNoteDAT/A.dat\r\n/A\tC\t\r\n"));
        QVERIFY(!f.doc().m_bTreeModified);
        QCOMPARE(f.prompts().messages().size(), std::size_t{1});
        QVERIFY(f.prompts().allAnswersUsed() && f.prompts().unexpected().isEmpty());
    }
};

QTEST_MAIN(IndexReloadTest)
#include "IndexReloadTest.moc"
