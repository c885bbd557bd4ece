// A user's first notebook: from an empty start, a tree three levels deep with new,
// imported and detached notes and a renamed parent, saved, opened again and found as it was.
#include "NodeCommandScripts.h"
#include "files/FileIo.h"

#include <filesystem>

// Plays one user session through the tree pane's own commands. The answers to dialogs and
// questions are queued before the command that raises them, because the command runs its prompts
// before it returns. One fixture serves the whole test, so each step builds on the node the step
// before left current. The index is then compared byte for byte, loaded back into the same
// document, and the tree, the notes and the number of questions are checked again.
class NodeEditFlowTest : public QObject {
    Q_OBJECT

private slots:
    void buildRenameSaveAndReopen();
};

void NodeEditFlowTest::buildRenameSaveAndReopen()
{
    TreePaneFixture f(Rows{});
    const std::string chapterText = "\xB5\xDA\xD2\xBB\xD5\xC2\xC4\xDA\xC8\xDD\r\nsecond line";
    const QString chapterFile = UserFile(f, QStringLiteral("chapter.txt"), chapterText);
    ScriptedPrompts& prompts = f.prompts();

    AnswerNewNode(prompts, {QStringLiteral("Root"), std::nullopt, CNewNode::IdContentNew, {}});
    f.pane().OnNodeNew();
    f.edit(QStringLiteral("root text"));

    // Leaving Root's edited note for the new node asks to save it first.
    prompts.answer(PromptAnswer::Yes);
    AnswerNewNode(
        prompts, {QStringLiteral("Chapter"), std::nullopt, CNewNode::IdContentImport, chapterFile});
    f.pane().OnNodeNew();
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("第一章内容\nsecond line"));

    AnswerNewNode(prompts, {QStringLiteral("Section"), std::nullopt, CNewNode::IdContentNone, {}});
    f.pane().OnNodeNew();

    // The position is typed in because Section is current by now. The offers kept above put
    // Chapter below Root and Section below Chapter, each under the node current at the time, while
    // Notes has to stand beside Section.
    AnswerNewNode(
        prompts,
        {QStringLiteral("Notes"), QStringLiteral("/Root/Chapter"), CNewNode::IdContentNew, {}});
    f.pane().OnNodeNew();
    prompts.answer(PromptAnswer::Yes); // give up the note: detach it
    AnswerNodeSet(prompts, {QStringLiteral("Notes"), CNodeSet::IdActionDetach, {}});
    f.pane().OnNodeSet();

    f.click("Chapter");
    AnswerNodeSet(prompts, {QStringLiteral("第一章"), 0, {}});
    f.pane().OnNodeSet();

    const QString shown = QStringLiteral("Root\n  第一章\n    Section\n    Notes\n");
    QCOMPARE(f.shownTree(), shown);
    QVERIFY(prompts.allAnswersUsed());
    QVERIFY(prompts.unexpected().isEmpty());
    QCOMPARE(prompts.messages().size(), std::size_t(2)); // the save and replace questions

    const std::filesystem::path index =
        OsPath(ToCodePage(f.folder().path() + QStringLiteral("/first.nid")));
    StoreIndexFile(f.doc(), index);
    QVERIFY(!f.doc().m_bTreeModified);
    const std::string chapter = ToCodePage(u"第一章");
    // A line holds the parent's position, the name and the note file, split by tabs. The last two
    // positions contain the new chapter name, so the rename reached the nodes below it.
    QCOMPARE(ReadWholeFile(index),
             "\tRoot\t" + kFirstFreeNote + "\r\n" +                      //
                 "/Root\t" + chapter + "\t" + kSecondFreeNote + "\r\n" + //
                 "/Root/" + chapter + "\tSection\t\r\n" +                //
                 "/Root/" + chapter + "\tNotes\t\r\n");

    LoadIndexFile(f.doc(), index);
    f.pane().OnInitialUpdate();
    f.editor().OnInitialUpdate();
    f.pane().expandAll();

    QCOMPARE(f.shownTree(), shown);
    // The chapter was current when the index was stored; after loading, the first row is.
    QCOMPARE(f.currentName(), std::string("Root"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("root text"));
    f.click(chapter);
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("第一章内容\nsecond line"));
    f.click("Section");
    QCOMPARE(f.editor().placeholderText(), QStringLiteral("NO FILE!"));
    f.click("Notes");
    QCOMPARE(f.editor().placeholderText(), QStringLiteral("NO FILE!"));
    QCOMPARE(f.folder().readNote("NoteDAT/AAAAAAAC.dat"), std::string()); // detached, kept
    QCOMPARE(prompts.messages().size(), std::size_t(2));
}

QTEST_MAIN(NodeEditFlowTest)
#include "NodeEditFlowTest.moc"
