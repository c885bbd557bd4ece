// Text typed where the editor shows a placeholder: only that text is saved, a node
// without a note gets a new note file for it (a change of the tree, undone and redone as
// the others are), and with no current node the text stays in the editor.
#include "Resource.h"
#include "app/NodeCommandScripts.h"

#include <QFile>

class TextWithoutNoteTest : public QObject {
    Q_OBJECT

private slots:
    void yesKeepsTheTypedTextWithTheNode_data();
    void yesKeepsTheTypedTextWithTheNode();
    void theNewNoteIsAChangeOfTheTreeToUndo();
    void undoOrRedoAfterTheNoteWasMadeWaits_data();
    void undoOrRedoAfterTheNoteWasMadeWaits();
    void withoutCurrentNodeTheTextStaysInTheEditor();
    void theFirstNodeOfAnEmptyNotebookCanKeepTheText_data();
    void theFirstNodeOfAnEmptyNotebookCanKeepTheText();
};

void TextWithoutNoteTest::yesKeepsTheTypedTextWithTheNode_data()
{
    QTest::addColumn<bool>("noteMissing"); // else B has no note
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<std::string>("savedInto");
    QTest::newRow("nominal: a node without a note gets the first free name")
        << false << QStringLiteral("NO FILE!") << kFirstFreeNote;
    QTest::newRow("robustness: a missing note file holds only the text")
        << true << QStringLiteral("File Not Found!") << TreePaneFixture::NoteFileOf("B");
}

void TextWithoutNoteTest::yesKeepsTheTypedTextWithTheNode()
{
    QFETCH(bool, noteMissing);
    QFETCH(QString, placeholder);
    QFETCH(std::string, savedInto);
    TreePaneFixture f({{"", "A"}, {"/A", "B", !noteMissing}, {"/A", "C"}});
    if (noteMissing)
        QVERIFY(QFile::remove(f.folder().notePath(TreePaneFixture::NoteFileOf("B"))));
    f.click("B");
    QCOMPARE(f.editorShows(), placeholder);
    f.edit(QStringLiteral("my text"));
    f.prompts().answer(PromptAnswer::Yes);

    f.click("C");

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    ExpectSaveQuestion(f.prompts().messages()[0], &f.pane());
    QCOMPARE(f.node("B")->m_strFile, savedInto);
    QCOMPARE(f.folder().readNote(savedInto), std::string("my text"));
    QCOMPARE(f.doc().m_bTreeModified, !noteMissing);
    QCOMPARE(f.currentName(), std::string("C"));
    QCOMPARE(f.editorShows(), QStringLiteral("note of C"));

    f.click("B");
    QCOMPARE(f.editorShows(), QStringLiteral("my text"));
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    // The index names the new note: it opens again with it.
    StoreAndReopen(f);
    QCOMPARE(f.node("B")->m_strFile, savedInto);
}

void TextWithoutNoteTest::theNewNoteIsAChangeOfTheTreeToUndo()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B", true}});
    f.click("B");
    // A rename first: undoing it must not take the note away that came after it.
    AnswerNodeSet(f.prompts(), {QStringLiteral("B2"), 0, QString()});
    f.pane().runCommand(ID_NODE_SET);
    f.edit(QStringLiteral("my text"));
    f.doc().runCommand(ID_NODE_SAVE);
    CTreeNode* node = f.doc().m_pCurrent;
    QCOMPARE(node->m_strFile, kFirstFreeNote);

    f.pane().runCommand(ID_EDIT_UNDO);
    QCOMPARE(node->m_strFile, std::string());
    QCOMPARE(f.editorShows(), QStringLiteral("NO FILE!"));
    // Undo never deletes or empties a note file.
    QCOMPARE(f.folder().readNote(kFirstFreeNote), std::string("my text"));
    f.pane().runCommand(ID_EDIT_UNDO);
    QCOMPARE(node->m_strName, std::string("B"));

    f.pane().runCommand(ID_EDIT_REDO);
    f.pane().runCommand(ID_EDIT_REDO);
    QCOMPARE(node->m_strName, std::string("B2"));
    QCOMPARE(node->m_strFile, kFirstFreeNote);
    QCOMPARE(f.editorShows(), QStringLiteral("my text"));
    QVERIFY(f.prompts().messages().empty());
}

void TextWithoutNoteTest::undoOrRedoAfterTheNoteWasMadeWaits_data()
{
    QTest::addColumn<bool>("undo");
    QTest::newRow("nominal: undo") << true;
    QTest::newRow("nominal: redo") << false;
}

// Undo of a new node, or its redo, changes the current node: the text typed into a node
// without a note is offered first, and saving it makes a change of its own, which is the
// last one then. The command stops there: an undo would take the new note away at once.
void TextWithoutNoteTest::undoOrRedoAfterTheNoteWasMadeWaits()
{
    QFETCH(bool, undo);
    TreePaneFixture f({{"", "A"}, {"/A", "B", true}});
    f.click("B");
    AnswerNewNode(f.prompts(),
                  {QStringLiteral("N"), std::nullopt, int(CNewNode::IdContentNone), QString()});
    f.pane().OnNodeNew();
    QCOMPARE(f.currentName(), std::string("N"));
    if (!undo)
        f.pane().runCommand(ID_EDIT_UNDO);
    CTreeNode* typedInto = f.doc().m_pCurrent;
    QCOMPARE(typedInto->m_strName, std::string(undo ? "N" : "B"));
    f.edit(QStringLiteral("my text"));
    f.prompts().answer(PromptAnswer::Yes);

    f.pane().runCommand(undo ? ID_EDIT_UNDO : ID_EDIT_REDO);

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    ExpectSaveQuestion(f.prompts().messages()[0], &f.pane());
    QCOMPARE(f.doc().m_pCurrent, typedInto);
    QCOMPARE(typedInto->m_strFile, kFirstFreeNote);
    QCOMPARE(f.folder().readNote(kFirstFreeNote), std::string("my text"));
    QCOMPARE(f.editorShows(), QStringLiteral("my text"));
    QVERIFY(!f.doc().m_bNoteModified);
    QVERIFY(!f.pane().history().CanRedo());
    // Neither undone nor redone: N is still there after the undo, still gone after the redo.
    QCOMPARE(f.listNames(), undo ? (std::vector<std::string>{"A", "B", "N"})
                                 : (std::vector<std::string>{"A", "B"}));
}

void TextWithoutNoteTest::withoutCurrentNodeTheTextStaysInTheEditor()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B"}});
    f.doc().SetMainWindow(&f.window());
    f.click("B");
    f.prompts().answer(PromptAnswer::Yes);
    f.pane().runCommand(ID_NODE_DELETE); // the last node of the list: none is current
    f.prompts().clear();
    QCOMPARE(f.editorShows(), QStringLiteral("NO SELECT!"));
    f.edit(QStringLiteral("my text"));
    f.prompts().answer(PromptAnswer::Yes);
    f.prompts().answer(PromptAnswer::Ok);

    f.click("A");
    QTest::qWait(0);

    const std::vector<PromptMessage>& boxes = f.prompts().messages();
    QCOMPARE(boxes.size(), std::size_t(2));
    ExpectSaveQuestion(boxes[0], &f.pane());
    QCOMPARE(boxes[1].text, QStringLiteral("当前节点不存在，输入的文字无法保存!"));
    QCOMPARE(boxes[1].caption, QStringLiteral("保存失败"));
    QCOMPARE(boxes[1].buttons, PromptButtons::Ok);
    QCOMPARE(boxes[1].icon, PromptIcon::None);
    QCOMPARE(boxes[1].owner, &f.window());
    QCOMPARE(f.currentName(), std::string("<none>"));
    QCOMPARE(f.selectedName(), std::string("<none>"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("my text"));
    QVERIFY(f.doc().m_bNoteModified);
    QCOMPARE(f.noteOnDisk("A"), std::string("note of A"));

    // No lets the text go, as the user chose.
    f.prompts().answer(PromptAnswer::No);
    f.click("A");
    QCOMPARE(f.currentName(), std::string("A"));
    QCOMPARE(f.editorShows(), QStringLiteral("note of A"));
    QVERIFY(f.prompts().allAnswersUsed());
}

void TextWithoutNoteTest::theFirstNodeOfAnEmptyNotebookCanKeepTheText_data()
{
    QTest::addColumn<int>("radio");
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<QString>("editor");
    QTest::newRow("nominal: Yes, into its new note")
        << int(CNewNode::IdContentNew) << PromptAnswer::Yes << "my text";
    QTest::newRow("nominal: Yes, into a note made for it")
        << int(CNewNode::IdContentNone) << PromptAnswer::Yes << "my text";
    QTest::newRow("nominal: No drops it")
        << int(CNewNode::IdContentNone) << PromptAnswer::No << "NO FILE!";
}

void TextWithoutNoteTest::theFirstNodeOfAnEmptyNotebookCanKeepTheText()
{
    QFETCH(int, radio);
    QFETCH(PromptAnswer, answer);
    QFETCH(QString, editor);
    TreePaneFixture f(Rows{});
    f.edit(QStringLiteral("my text"));
    AnswerNewNode(f.prompts(), {QStringLiteral("Top"), std::nullopt, radio, QString()});
    f.prompts().answer(answer);

    f.pane().OnNodeNew();

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    ExpectSaveQuestion(f.prompts().messages()[0], &f.pane());
    QCOMPARE(f.currentName(), std::string("Top"));
    QCOMPARE(f.editorShows(), editor);
    QVERIFY(!f.doc().m_bNoteModified);
    if (answer == PromptAnswer::Yes) {
        QCOMPARE(f.doc().m_pCurrent->m_strFile, kFirstFreeNote);
        QCOMPARE(f.folder().readNote(kFirstFreeNote), std::string("my text"));
    }
}

QTEST_MAIN(TextWithoutNoteTest)
#include "TextWithoutNoteTest.moc"
