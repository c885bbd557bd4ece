// The change-node command: renaming (carried into the positions below), the four
// actions on the note, the replacement question, every failure, the tree-changed flag.
#include "NodeCommandScripts.h"

#include <QDir>

namespace {

// Drives the change-node command on small trees given as rows of parent position, name and an
// optional flag for a node without a note. A test queues its answers, runs OnNodeSet, which shows
// the dialog and the boxes before it returns, and then compares the node, the shown tree, the
// editor, the note files and the modified flags. Answers therefore have to be queued before the
// command runs. Table-driven tests take their expected values from the _data slot of the same
// name, and some of these are markers that the test replaces once its fixture exists.
const QString kReplaceQuestion = QStringLiteral("你的操作不可撤消哦，你真的要放弃以前的文档吗?");

// Queues only the dialog's input; answers to message boxes must be queued by the caller
// beforehand. A failed QVERIFY returns from this helper alone, so the calling test is marked as
// failed but still goes on to its own checks.
void RunNodeSet(TreePaneFixture& f, const NodeSetInput& input, DialogSeen* seen = nullptr)
{
    AnswerNodeSet(f.prompts(), input, seen);
    f.pane().OnNodeSet();
    QVERIFY(f.prompts().unexpected().isEmpty());
}

// The owner is the pane, whereas the box that refuses a name belongs to the open dialog.
void ExpectReplaceQuestion(const PromptMessage& box, const QWidget* pane)
{
    QCOMPARE(box.text, kReplaceQuestion);
    QCOMPARE(box.caption, QStringLiteral("确认替换"));
    QCOMPARE(box.buttons, PromptButtons::YesNo);
    QCOMPARE(box.icon, PromptIcon::None);
    QCOMPARE(box.owner, pane);
}

// Takes the name in the form a node stores, such as NoteDAT/AAAAAAAA.dat, and looks for it in the
// fixture's folder.
bool NoteExists(const TreePaneFixture& f, const std::string& file)
{
    return QFile::exists(f.folder().notePath(file));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is called first to fill a table,
// and its partner then runs once per row. Every run builds its own fixture, so no tree or note
// carries over to the next.
class NodeSetCommandTest : public QObject {
    Q_OBJECT

private slots:
    void withoutACurrentNodeNothingToChange();
    void cancelKeepsTheNodeButMarksTheTree();
    void renameOnlyTouchesNoNote();
    void aNameLeftAsShownKeepsItsBytes();
    void actionsOnTheNote_data();
    void actionsOnTheNote();
    void anEditedNoteIsOfferedBeforeTheEditorIsFilledAnew_data();
    void anEditedNoteIsOfferedBeforeTheEditorIsFilledAnew();
    void failuresKeepTheNote_data();
    void failuresKeepTheNote();
    void importLimits_data();
    void importLimits();
    void aCurrentOrphanIsRenamedOutsideTheTree();
    void aRenamedParentReadsBackWithItsSubtree();
    void aNameTheIndexWouldReadBackElsewhereIsRefused_data();
    void aNameTheIndexWouldReadBackElsewhereIsRefused();
};

// With no node there is nothing to edit, so the command must stop at its message before any dialog
// runs and must leave the tree unmarked.
void NodeSetCommandTest::withoutACurrentNodeNothingToChange()
{
    TreePaneFixture f(Rows{});
    f.prompts().answer(PromptAnswer::Ok);

    f.pane().OnNodeSet();

    QCOMPARE(f.prompts().dialogsRun(), std::size_t(0));
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    const PromptMessage& box = f.prompts().messages()[0];
    QCOMPARE(box.text, QStringLiteral("没有节点可以更改!"));
    QCOMPARE(box.caption, QStringLiteral("无节点"));
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(box.icon, PromptIcon::None);
    QCOMPARE(box.owner, &f.pane());
    QVERIFY(!f.doc().m_bTreeModified);
}

void NodeSetCommandTest::cancelKeepsTheNodeButMarksTheTree()
{
    // Names are stored as code page bytes and shown decoded: BD DA B5 E3 appears in the dialog as
    // 节点. The path shown with it is the parent's position, /A, without the node's own name.
    TreePaneFixture f({{"", "A"}, {"/A", "\xBD\xDA\xB5\xE3"}});
    f.click("\xBD\xDA\xB5\xE3");
    DialogSeen seen;
    CancelDialog(f.prompts(), &seen);

    f.pane().OnNodeSet();

    QCOMPARE(seen.path, QStringLiteral("/A"));
    QCOMPARE(seen.name, QStringLiteral("节点"));
    QCOMPARE(seen.parent, &f.window());
    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  节点\n"));
    QCOMPARE(f.doc().m_pCurrent->m_strFile, TreePaneFixture::NoteFileOf("\xBD\xDA\xB5\xE3"));
    // Cancel still marks the tree, although name and note file are unchanged. An action that fails
    // under an unchanged name does not, as failuresKeepTheNote shows.
    QVERIFY(f.doc().m_bTreeModified);
}

// A rename leaves the editor alone, so unsaved typing must survive it without a question: the text
// stays in the editor, the note stays marked as modified, and the file still holds the old text.
void NodeSetCommandTest::renameOnlyTouchesNoNote()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B"}});
    f.click("B");
    f.edit(" typed");

    RunNodeSet(f, {QStringLiteral("新名"), 0, QString()});

    QVERIFY2(f.prompts().messages().empty(), "no question, though the node has a note");
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  新名\n"));
    CTreeNode* node = f.doc().m_pCurrent;
    QCOMPARE(node->m_strName, std::string("\xD0\xC2\xC3\xFB"));
    QCOMPARE(node->m_strFile, TreePaneFixture::NoteFileOf("B"));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of B typed"));
    QVERIFY(f.doc().m_bNoteModified);
    QVERIFY(f.doc().m_bTreeModified);
    QCOMPARE(f.noteOnDisk("B"), std::string("note of B"));
}

void NodeSetCommandTest::aNameLeftAsShownKeepsItsBytes()
{
    // 0x80 is no character of the code page: the dialog shows a replacement character,
    // which would not encode back to it.
    TreePaneFixture f({{"", "a\x80z", true}, {"/a\x80z", "C", true}});

    // The current node is the first row, as nothing was clicked. Its shown name goes back
    // unchanged, so the command has to keep the stored bytes and not encode the text again;
    // otherwise C's position, /a\x80z, would no longer match its parent.
    RunNodeSet(f, {FromCodePage("a\x80z"), 0, QString()});

    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("a\x80z"));
    QCOMPARE(f.node("C")->m_strPath, std::string("/a\x80z"));
    QVERIFY(f.doc().m_bTreeModified);
    StoreAndReopen(f);
    QCOMPARE(f.shownTree(), QStringLiteral("a\uFFFDz\n  C\n"));
}

void NodeSetCommandTest::actionsOnTheNote_data()
{
    QTest::addColumn<bool>("hasNote");
    QTest::addColumn<int>("radio");
    QTest::addColumn<PromptAnswer>("answer"); // Ok: no question expected
    QTest::addColumn<std::string>("file");    // "<old>": the note it had
    QTest::addColumn<QString>("editor");

    // The table is filled before a fixture exists, so the test swaps this marker for the file name
    // it reads from the node.
    const std::string old = "<old>";
    QTest::newRow("nominal: no note, a new one, no question")
        << false << int(CNodeSet::IdActionNew) << PromptAnswer::Ok << kFirstFreeNote << "";
    QTest::newRow("nominal: no note, imported, no question")
        << false << int(CNodeSet::IdActionImport) << PromptAnswer::Ok << kFirstFreeNote
        << "from the user";
    QTest::newRow("nominal: no note, detached, no question")
        << false << int(CNodeSet::IdActionDetach) << PromptAnswer::Ok << std::string()
        << "NO FILE!";
    // A replacement gets a file of its own, the first free name, and does not write over the old
    // note.
    QTest::newRow("nominal: replaced by a new note on Yes")
        << true << int(CNodeSet::IdActionNew) << PromptAnswer::Yes << kFirstFreeNote << "";
    QTest::newRow("nominal: replaced by an import on Yes")
        << true << int(CNodeSet::IdActionImport) << PromptAnswer::Yes << kFirstFreeNote
        << "from the user";
    QTest::newRow("nominal: detached on Yes") << true << int(CNodeSet::IdActionDetach)
                                              << PromptAnswer::Yes << std::string() << "NO FILE!";
    // No declines only the action on the note. The new name B2 is still expected in these rows, as
    // in the others.
    QTest::newRow("refused: a new note, No")
        << true << int(CNodeSet::IdActionNew) << PromptAnswer::No << old << "note of B";
    QTest::newRow("refused: an import, No")
        << true << int(CNodeSet::IdActionImport) << PromptAnswer::No << old << "note of B";
    QTest::newRow("refused: detaching, No")
        << true << int(CNodeSet::IdActionDetach) << PromptAnswer::No << old << "note of B";
}

void NodeSetCommandTest::actionsOnTheNote()
{
    QFETCH(bool, hasNote);
    QFETCH(int, radio);
    QFETCH(PromptAnswer, answer);
    QFETCH(std::string, file);
    QFETCH(QString, editor);

    // The third field of a row means "without a note", hence the negation.
    TreePaneFixture f({{"", "A"}, {"/A", "B", !hasNote}});
    f.click("B");
    const std::string oldFile(f.doc().m_pCurrent->m_strFile);
    if (file == "<old>")
        file = oldFile;
    const QString source = UserFile(f, QStringLiteral("user.txt"), "from the user");
    // Ok in the table means that no question is expected, so nothing is queued and the box count
    // below must be 0.
    if (answer != PromptAnswer::Ok)
        f.prompts().answer(answer);

    RunNodeSet(f, {QStringLiteral("B2"), radio, source});

    QCOMPARE(f.prompts().messages().size(), std::size_t(answer == PromptAnswer::Ok ? 0 : 1));
    if (answer != PromptAnswer::Ok)
        ExpectReplaceQuestion(f.prompts().messages()[0], &f.pane());
    CTreeNode* node = f.doc().m_pCurrent;
    QCOMPARE(node->m_strName, std::string("B2"));
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  B2\n"));
    QCOMPARE(node->m_strFile, file);
    QCOMPARE(f.editorShows(), editor);
    QVERIFY(f.doc().m_bTreeModified);
    if (hasNote)
        QCOMPARE(f.noteOnDisk("B"), std::string("note of B")); // never emptied or deleted
    // A newly made note must match the editor on disk as well: empty for a new one, "from the
    // user" for an import.
    if (file == kFirstFreeNote)
        QCOMPARE(QString::fromStdString(f.folder().readNote(file)), editor);
}

void NodeSetCommandTest::anEditedNoteIsOfferedBeforeTheEditorIsFilledAnew_data()
{
    QTest::addColumn<bool>("hasNote");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QList<PromptAnswer>>("answers"); // to the replacement, then the save
    QTest::addColumn<std::string>("onDisk");          // B's old note afterwards
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("noteModified");

    using A = PromptAnswer;
    const std::string saved = "note of B, typed";
    // With Yes to both questions, "note of B, typed" goes into B's old file before the editor is
    // emptied for the new note.
    QTest::newRow("nominal: Yes saves the text into the old note, then a new note")
        << true << int(CNodeSet::IdActionNew) << QList<A>{A::Yes, A::Yes} << saved << "" << false;
    QTest::newRow("nominal: No drops the text, then an import")
        << true << int(CNodeSet::IdActionImport) << QList<A>{A::Yes, A::No}
        << std::string("note of B") << "from the user" << false;
    QTest::newRow("nominal: Yes saves the text, then the note is detached")
        << true << int(CNodeSet::IdActionDetach) << QList<A>{A::Yes, A::Yes} << saved << "NO FILE!"
        << false;
    // Without a note there is nothing to replace, so the save question is the only box. B never
    // had a file, which is why reading its note gives the unreadable marker.
    QTest::newRow("nominal: a node without a note is asked about too")
        << false << int(CNodeSet::IdActionNew) << QList<A>{A::No} << std::string("<unreadable>")
        << "" << false;
    // Declining the replacement leaves the editor as it is, so the save question must not appear
    // and the text stays marked as modified.
    QTest::newRow("refused: the replacement declined, the text stays unasked")
        << true << int(CNodeSet::IdActionDetach) << QList<A>{A::No} << std::string("note of B")
        << "note of B, typed" << true;
}

void NodeSetCommandTest::anEditedNoteIsOfferedBeforeTheEditorIsFilledAnew()
{
    QFETCH(bool, hasNote);
    QFETCH(int, radio);
    QFETCH(QList<PromptAnswer>, answers);
    QFETCH(std::string, onDisk);
    QFETCH(QString, editor);
    QFETCH(bool, noteModified);

    TreePaneFixture f({{"", "A"}, {"/A", "B", !hasNote}});
    f.click("B");
    f.edit(QStringLiteral(", typed"));
    const QString source = UserFile(f, QStringLiteral("user.txt"), "from the user");
    for (const PromptAnswer answer : answers)
        f.prompts().answer(answer);

    RunNodeSet(f, {QStringLiteral("B2"), radio, source});

    const std::vector<PromptMessage>& boxes = f.prompts().messages();
    // A wrong count ends the test here, so boxes[0] and boxes.back() below find a box; every row
    // has at least one answer.
    QCOMPARE(boxes.size(), std::size_t(answers.size()));
    if (hasNote)
        ExpectReplaceQuestion(boxes[0], &f.pane());
    // Two answers mean that the save question followed the replacement question; without a note it
    // is the only one. The declined row has a note and one answer, so it skips this check.
    if (answers.size() == 2 || !hasNote)
        ExpectSaveQuestion(boxes.back(), &f.pane());
    QCOMPARE(f.noteOnDisk("B"), onDisk);
    QCOMPARE(f.editorShows(), editor);
    QCOMPARE(f.doc().m_bNoteModified, noteModified);
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  B2\n"));
    QVERIFY(f.doc().m_bTreeModified);
}

void NodeSetCommandTest::failuresKeepTheNote_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<int>("radio");
    QTest::addColumn<bool>("noNoteFolder");
    QTest::addColumn<QString>("message"); // "<create>": the creation message
    QTest::addColumn<bool>("noteLeft");   // an empty note file stays behind
    QTest::addColumn<bool>("treeModified");

    // The message names the node, not the file that could not be read, and uses the name just
    // typed: 新名 here, B in the row that keeps its name.
    const QString importFailed = QStringLiteral("导入文件新名失败！");
    QTest::newRow("failed: creation, renamed")
        << "新名" << int(CNodeSet::IdActionNew) << true << "<create>" << false << true;
    QTest::newRow("failed: creation, same name")
        << "B" << int(CNodeSet::IdActionNew) << true << "<create>" << false << false;
    // A failed import leaves an empty note file behind, while a failed creation leaves none. In
    // both cases the tree counts as modified only if the name changed.
    QTest::newRow("failed: import names the node, renamed")
        << "新名" << int(CNodeSet::IdActionImport) << false << importFailed << true << true;
    QTest::newRow("failed: import, same name")
        << "B" << int(CNodeSet::IdActionImport) << false << QStringLiteral("导入文件B失败！")
        << true << false;
}

void NodeSetCommandTest::failuresKeepTheNote()
{
    QFETCH(QString, newName);
    QFETCH(int, radio);
    QFETCH(bool, noNoteFolder);
    QFETCH(QString, message);
    QFETCH(bool, noteLeft);
    QFETCH(bool, treeModified);

    TreePaneFixture f({{"", "A"}, {"/A", "B"}});
    f.click("B");
    const std::string oldFile(f.doc().m_pCurrent->m_strFile);
    // Without its folder the new note file cannot be created, which brings about the creation
    // failure.
    if (noNoteFolder)
        QVERIFY(QDir(f.folder().home() + QStringLiteral("NoteDAT")).removeRecursively());
    // The creation message contains the full path, known only now that the fixture has its folder.
    // home() ends in a separator, so the parts are simply joined.
    if (message == QStringLiteral("<create>"))
        message = QStringLiteral("创建文件") + f.folder().home() +
                  QString::fromStdString(kFirstFreeNote) + QStringLiteral("失败!");
    // Yes accepts the replacement, and Ok closes the failure message that follows it.
    f.prompts().answer(PromptAnswer::Yes);
    f.prompts().answer(PromptAnswer::Ok);

    RunNodeSet(f, {newName, radio, QStringLiteral("/nowhere/missing.txt")});

    QCOMPARE(f.prompts().messages().size(), std::size_t(2));
    ExpectReplaceQuestion(f.prompts().messages()[0], &f.pane());
    ExpectPlainBox(f.prompts().messages()[1], message, &f.pane());
    CTreeNode* node = f.doc().m_pCurrent;
    // The rename stands even though the action failed; only the note file is kept as it was.
    QCOMPARE(FromCodePage(node->m_strName), newName);
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  ") + newName + u'\n');
    QCOMPARE(node->m_strFile, oldFile);
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of B"));
    QCOMPARE(NoteExists(f, kFirstFreeNote), noteLeft);
    QCOMPARE(f.doc().m_bTreeModified, treeModified);
}

void NodeSetCommandTest::importLimits_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("tooLarge");

    QTest::newRow("boundary: 61439 bytes, copied whole") << 61439 << false;
    QTest::newRow("boundary: 61440 bytes, cut to 61439") << 61440 << true;
}

void NodeSetCommandTest::importLimits()
{
    QFETCH(int, size);
    QFETCH(bool, tooLarge);

    TreePaneFixture f({{"", "A", true}});
    std::string bytes(static_cast<std::size_t>(size), 'x');
    // The last byte differs so that the cut shows. Of 61440 bytes, the y at index 61439 is dropped
    // and only x remains; of 61439 bytes, the y at index 61438 is kept.
    bytes.back() = 'y';
    const QString source = UserFile(f, QStringLiteral("big.txt"), bytes);
    if (tooLarge)
        f.prompts().answer(PromptAnswer::Ok);

    RunNodeSet(f, {QStringLiteral("A"), int(CNodeSet::IdActionImport), source});

    QCOMPARE(f.prompts().messages().size(), std::size_t(tooLarge ? 1 : 0));
    if (tooLarge)
        ExpectTooLargeBox(f.prompts().messages()[0], &f.pane());
    QCOMPARE(f.doc().m_pCurrent->m_strFile, kFirstFreeNote);
    QCOMPARE(f.folder().readNote(kFirstFreeNote), bytes.substr(0, 61439));
    QCOMPARE(f.editor().toPlainText().size(), 61439);
}

void NodeSetCommandTest::aCurrentOrphanIsRenamedOutsideTheTree()
{
    TreePaneFixture f({{"", "A"}, {"/gone", "O"}, {"/gone/O", "P"}});
    // No node stands at /gone, so O is not shown in the tree and cannot be clicked; it is made
    // current directly.
    f.doc().m_pCurrent = f.node("O");
    f.prompts().answer(PromptAnswer::Yes);

    RunNodeSet(f, {QStringLiteral("Q"), int(CNodeSet::IdActionNew), QString()});

    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("Q"));
    QCOMPARE(f.doc().m_pCurrent->m_strFile, kFirstFreeNote);
    // For a node outside the tree, the rename is not carried down: P keeps /gone/O although O is
    // now called Q.
    QCOMPARE(f.node("P")->m_strPath, std::string("/gone/O"));
    QCOMPARE(f.shownTree(), QStringLiteral("A\n"));
    QCOMPARE(f.editor().toPlainText(), QString());
}

void NodeSetCommandTest::aRenamedParentReadsBackWithItsSubtree()
{
    // B and its subtree, a sibling whose name only begins like B's, and a second node of
    // B's path that shows nothing below it.
    TreePaneFixture f({{"", "A"},
                       {"/A", "B"},
                       {"/A/B", "C"},
                       {"/A/B/C", "D"},
                       {"/A", "BB"},
                       {"/A/BB", "E"},
                       {"/A", "B", true}});
    // The lower node is renamed first, so D's position has to change twice: /A/B/C becomes
    // /A/B/C2, then /A/B/新/C2. E's /A/BB also starts with /A/B and must stay, so a plain prefix
    // match would not do.
    f.click("C");
    RunNodeSet(f, {QStringLiteral("C2"), 0, QString()});
    f.click("B");
    RunNodeSet(f, {QStringLiteral("B/新"), 0, QString()});
    const QString shown = QStringLiteral("A\n  B/新\n    C2\n      D\n  BB\n    E\n  B\n");
    QCOMPARE(f.shownTree(), shown);

    // The new name contains a slash, the separator of positions, so reading the index back shows
    // whether the subtree still finds its parent.
    StoreAndReopen(f);

    QCOMPARE(f.shownTree(), shown);
    f.click("D");
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("note of D"));
}

void NodeSetCommandTest::aNameTheIndexWouldReadBackElsewhereIsRefused_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<std::string>("current");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mended"); // the name typed next; empty: Cancel
    QTest::addColumn<QString>("shown");  // afterwards, and once the index is read again

    const Rows family{{"", "A"}, {"/A", "B"}, {"/A/B", "b1"}, {"/A", "C"}, {"/A/C", "c1"}};
    const QString taken = QStringLiteral("这个位置已经有同名的节点，节点不能改成这个名称！");
    // If C became B, c1 would be stored at /A/B just like b1, and the index could not tell which
    // of the two nodes it belongs to.
    QTest::newRow("refused: a sibling's name, then another name")
        << family << std::string("C") << "B" << taken << "D"
        << "A\n  B\n    b1\n  D\n    c1\n";
    QTest::newRow("refused: a sibling's name, then Cancel")
        << family << std::string("C") << "B" << taken << ""
        << "A\n  B\n    b1\n  C\n    c1\n";
    // No node stands at /A/N, so o is hidden. Renaming B to N would make o appear below it on the
    // next reading; with M it stays hidden.
    QTest::newRow("refused: the position a hidden node waits for")
        << Rows{{"", "A"}, {"/A", "B"}, {"/A/N", "o"}} << std::string("B") << "N"
        << QStringLiteral("有不在树中的节点用着这个位置，节点不能改成这个名称！") << "M"
        << "A\n  M\n";
}

void NodeSetCommandTest::aNameTheIndexWouldReadBackElsewhereIsRefused()
{
    QFETCH(Rows, rows);
    QFETCH(std::string, current);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, mended);
    QFETCH(QString, shown);

    TreePaneFixture f(rows);
    f.click(current);
    f.prompts().answer(PromptAnswer::Ok);
    // The script writes into this through a reference while the command runs, so it has to be
    // declared before the call and outlive it.
    RefusedOk seen;
    AnswerRefusedName<CNodeSet>(f.prompts(), name, 0, mended, seen);

    f.pane().OnNodeSet();

    QVERIFY(f.prompts().unexpected().isEmpty());
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    // The refusal belongs to the dialog, which is still open at that moment, so the script
    // recorded the dialog's address for this comparison.
    expectOkBox(f.prompts().messages()[0], text, QStringLiteral("改名失败"), seen.dialog);
    QVERIFY(seen.stayedOpen);
    QCOMPARE(seen.nameShown, name);
    QCOMPARE(f.shownTree(), shown);
    // After Cancel the node keeps its old name; otherwise the mended name is compared in code page
    // bytes, the form in which nodes store it.
    QCOMPARE(f.currentName(), mended.isEmpty() ? current : ToCodePage(mended));
    StoreAndReopen(f);
    QCOMPARE(f.shownTree(), shown);
}

// The test class is declared in a .cpp file, so the moc output included below has to come after
// the class.
QTEST_MAIN(NodeSetCommandTest)
#include "NodeSetCommandTest.moc"
