// The new-node command: the offered position, the content of the note, where the node
// goes in the tree and the list, the first node of an empty notebook, every refusal.
#include "NodeCommandScripts.h"

#include <QDir>

using Names = std::vector<std::string>;
Q_DECLARE_METATYPE(Names)

namespace {

// Expected both when the position names no node and when it names an orphan, a node whose own
// parent is not in the tree.
const QString kNoParent = QStringLiteral("没有这个父节点，节点不能创建！");

// Builds the expected text with the full path of the note file. home() is joined directly, so it
// must end with a separator. This message ends in an ASCII exclamation mark, while the import
// messages end in the full-width one.
QString CreateFailed(const TreePaneFixture& f, const std::string& file)
{
    return QStringLiteral("创建文件") + f.folder().home() + QString::fromStdString(file) +
           QStringLiteral("失败!");
}

// Runs the command with the new-node dialog answered by input.
void RunNewNode(TreePaneFixture& f, const NewNodeInput& input, DialogSeen* seen = nullptr)
{
    // The answer is prepared first, because OnNodeNew runs the dialog and returns only after it
    // has closed.
    AnswerNewNode(f.prompts(), input, seen);
    f.pane().OnNodeNew();
    // A failed QVERIFY in a helper records the failure but returns from the helper alone; the
    // calling test goes on.
    QVERIFY(f.prompts().unexpected().isEmpty());
}

// Takes the note's path as the index stores it, relative to the notebook folder.
bool NoteExists(const TreePaneFixture& f, const std::string& file)
{
    return QFile::exists(f.folder().notePath(file));
}

} // namespace

// Each test builds a notebook from rows of parent path and name, prepares the answers to the
// dialog and the message boxes, and runs OnNodeNew. It then compares the list of nodes, the tree
// as shown, the current node, the editor, the note files and the change flags. The list and the
// tree are checked apart because an orphan stands in the list but not in the tree. Where the order
// or place of a node matters, StoreAndReopen writes the index and reads it back, and the tree must
// look the same.
class NewNodeCommandTest : public QObject {
    Q_OBJECT

private slots:
    void offersTheCurrentPositionAndCancelChangesNothing_data();
    void offersTheCurrentPositionAndCancelChangesNothing();
    void addsTheLastChildWithItsNote_data();
    void addsTheLastChildWithItsNote();
    void theParentIsExpandedToShowTheNewNode();
    void theFirstNodeOfAnEmptyNotebook_data();
    void theFirstNodeOfAnEmptyNotebook();
    void failuresTellAndAddNothing_data();
    void failuresTellAndAddNothing();
    void importLimits_data();
    void importLimits();
    void aCurrentOrphanTakesNoChild();
    void theOfferedPositionKeepsBytesWithoutACharacter();
    void aTypedPositionNamesTheFirstOfTwins();
    void aNodeTheIndexWouldReadBackElsewhereIsRefused_data();
    void aNodeTheIndexWouldReadBackElsewhereIsRefused();
    void anEditedNoteIsOfferedForTheNodeItCameFrom_data();
    void anEditedNoteIsOfferedForTheNodeItCameFrom();
    void threeChildrenReadBackInTheOrderAdded();
};

// The position offered is the current node's full path: its parent path, a slash and its name. A
// at the top level gives /A, and a node below /A/B gives /A/B/ and its name.
void NewNodeCommandTest::offersTheCurrentPositionAndCancelChangesNothing_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("clicked"); // empty: keep the current node the tree chose
    QTest::addColumn<bool>("dropCurrent");
    QTest::addColumn<QString>("offered");

    // Rows hold names as code page bytes. The escaped name is the node that the second data row
    // clicks as 节点.
    const Rows family{{"", "A"}, {"/A", "B"}, {"/A/B", "\xBD\xDA\xB5\xE3"}};
    QTest::newRow("nominal: the current node's full path") << family << "" << false << "/A";
    QTest::newRow("nominal: three deep, in Chinese") << family << "节点" << false << "/A/B/节点";
    QTest::newRow("boundary: an empty notebook") << Rows{} << "" << false << "";
    QTest::newRow("boundary: nodes but no current node") << family << "" << true << "";
}

// Takes the list, the tree and the current node before the command and compares them after Cancel.
void NewNodeCommandTest::offersTheCurrentPositionAndCancelChangesNothing()
{
    QFETCH(Rows, rows);
    QFETCH(QString, clicked);
    QFETCH(bool, dropCurrent);
    QFETCH(QString, offered);

    TreePaneFixture f(rows);
    if (!clicked.isEmpty())
        f.click(ToCodePage(clicked));
    // Clears the pointer by hand to get a notebook that has nodes but no current one.
    if (dropCurrent)
        f.doc().m_pCurrent = nullptr;
    const Names list = f.listNames();
    const QString shown = f.shownTree();
    const CTreeNode* current = f.doc().m_pCurrent;
    DialogSeen seen;
    CancelDialog(f.prompts(), &seen);

    f.pane().OnNodeNew();

    QCOMPARE(f.prompts().dialogsRun(), std::size_t(1));
    QCOMPARE(seen.path, offered);
    // The name field starts blank whatever node is current; only the position is filled in.
    QCOMPARE(seen.name, QString());
    QCOMPARE(seen.parent, &f.window());
    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.listNames(), list);
    QCOMPARE(f.shownTree(), shown);
    QCOMPARE(f.doc().m_pCurrent, current);
    // Cancel must not count as a change, unlike the failures after OK in
    // failuresTellAndAddNothing.
    QVERIFY(!f.doc().m_bTreeModified);
}

// The radio value and the file field together decide the note. With nothing chosen (0) the field
// decides: blank gives no note, new gives an empty one and a path is imported.
void NewNodeCommandTest::addsTheLastChildWithItsNote_data()
{
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("fileField"); // "<source>" stands for a user's file
    QTest::addColumn<std::string>("noteFile");
    QTest::addColumn<QString>("editor");

    // The file has code page bytes and a CR LF line end. The editor is expected to show Chinese
    // characters and a plain line feed.
    const std::string imported = "imported \xD6\xD0\xCE\xC4\r\nline two";
    QTest::newRow("nominal: no note")
        << int(CNewNode::IdContentNone) << "" << std::string() << "NO FILE!";
    QTest::newRow("nominal: a new empty note")
        << int(CNewNode::IdContentNew) << "" << kFirstFreeNote << "";
    QTest::newRow("nominal: an imported note") << int(CNewNode::IdContentImport) << "<source>"
                                               << kFirstFreeNote << "imported 中文\nline two";
    QTest::newRow("nominal: nothing chosen and \"new\" typed")
        << 0 << "new" << kFirstFreeNote << "";
    // The typed word wins over the chosen button: no file called new is looked for, and an empty
    // note is made.
    QTest::newRow("nominal: import chosen and \"new\" typed")
        << int(CNewNode::IdContentImport) << "new" << kFirstFreeNote << "";
    QTest::newRow("nominal: nothing chosen and a path typed")
        << 0 << "<source>" << kFirstFreeNote << "imported 中文\nline two";
    QTest::newRow("boundary: nothing chosen, nothing typed")
        << 0 << "" << std::string() << "NO FILE!";
}

// A is current at the start, so the new node becomes its last child. In the list it must come
// after the whole branch of B, which ends with C, and before Z.
void NewNodeCommandTest::addsTheLastChildWithItsNote()
{
    QFETCH(int, radio);
    QFETCH(QString, fileField);
    QFETCH(std::string, noteFile);
    QFETCH(QString, editor);

    TreePaneFixture f({{"", "A"}, {"/A", "B"}, {"/A/B", "C"}, {"", "Z"}});
    const QString source =
        UserFile(f, QStringLiteral("source.txt"), "imported \xD6\xD0\xCE\xC4\r\nline two");
    // The real path is known only once the fixture has made its folder, so the row carries a
    // marker that is replaced here.
    if (fileField == QStringLiteral("<source>"))
        fileField = source;

    // The missing position means the offered one is left as it stands, here /A.
    RunNewNode(f, {QStringLiteral("新"), std::nullopt, radio, fileField});

    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.shownTree(), QStringLiteral("A\n  B\n    C\n  新\nZ\n"));
    QCOMPARE(f.listNames(), (Names{"A", "B", "C", "\xD0\xC2", "Z"}));
    CTreeNode* added = f.node("\xD0\xC2");
    // A node stores the full path of its parent and not its own, so a child of A holds /A.
    QCOMPARE(added->m_strPath, std::string("/A"));
    QCOMPARE(added->m_strFile, noteFile);
    QCOMPARE(added->m_hParent, f.node("A")->m_hItem);
    QCOMPARE(f.doc().m_pCurrent, added);
    QCOMPARE(f.selectedName(), std::string("\xD0\xC2"));
    QCOMPARE(f.editorShows(), editor);
    QVERIFY(f.doc().m_bTreeModified);
    // Showing the new node's text in the editor must not count as editing its note.
    QVERIFY(!f.doc().m_bNoteModified);
    // An empty editor with a note file means a new note: the file must exist and hold nothing.
    if (!noteFile.empty() && editor.isEmpty())
        QCOMPARE(f.folder().readNote(noteFile), std::string());
    QCOMPARE(QFileInfo::exists(source), true); // the user's file is only read
}

void NewNodeCommandTest::theParentIsExpandedToShowTheNewNode()
{
    TreePaneFixture f({{"", "A"}, {"/A", "B"}});
    f.click("B");
    // Collapsed after the click, so that B is still the current node while both A and B are
    // closed.
    f.pane().collapseAll();

    RunNewNode(f, {QStringLiteral("C"), std::nullopt, 0, QString()});

    TreeModel& tree = f.pane().GetTreeCtrl();
    // Both levels must open: C hangs under B, and B could not be seen if A stayed closed.
    QVERIFY(f.pane().isExpanded(tree.indexOf(f.node("A")->m_hItem)));
    QVERIFY(f.pane().isExpanded(tree.indexOf(f.node("B")->m_hItem)));
    QCOMPARE(f.selectedName(), std::string("C"));
}

// In an empty notebook no parent can exist, so the position is not looked up. A blank one puts the
// node at the top level, and any other text is kept as the node's path.
void NewNodeCommandTest::theFirstNodeOfAnEmptyNotebook_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("editor");

    QTest::newRow("nominal: at the top, with a new note")
        << "" << int(CNewNode::IdContentNew) << "Top\n"
        << "";
    QTest::newRow("nominal: at the top, without a note")
        << "" << int(CNewNode::IdContentNone) << "Top\n"
        << "NO FILE!";
    QTest::newRow("robustness: a position naming nothing is kept, the node is not shown")
        << "/elsewhere" << int(CNewNode::IdContentNone) << ""
        << "NO FILE!";
}

// The single node is both the head of the list and the current one, even when its path keeps it
// out of the tree.
void NewNodeCommandTest::theFirstNodeOfAnEmptyNotebook()
{
    QFETCH(QString, position);
    QFETCH(int, radio);
    QFETCH(QString, shown);
    QFETCH(QString, editor);

    TreePaneFixture f(Rows{});
    RunNewNode(f, {QStringLiteral("Top"), position, radio, QString()});

    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.listNames(), Names{"Top"});
    QCOMPARE(f.doc().m_pHead, f.doc().m_pCurrent);
    // The typed position is stored unchanged. With /elsewhere no node matches, so the tree shows
    // nothing while the list has the node.
    QCOMPARE(f.doc().m_pHead->m_strPath, ToCodePage(position));
    QCOMPARE(f.shownTree(), shown);
    // The first node becomes current in the document without being selected in the tree, even in
    // the rows where it is shown.
    QCOMPARE(f.selectedName(), std::string("<none>"));
    QCOMPARE(f.editorShows(), editor);
    QVERIFY(f.doc().m_bTreeModified);
    QVERIFY(!f.doc().m_bNoteModified);
}

// The noteLeft column follows from the order of work: the note file is made before the parent is
// looked up and before the import is read, so a later failure leaves it behind, empty.
void NewNodeCommandTest::failuresTellAndAddNothing_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("fileField");
    QTest::addColumn<bool>("noNoteFolder");
    QTest::addColumn<QString>("message"); // "<create>": the creation message
    QTest::addColumn<bool>("noteLeft");   // the first free note file stays on disk, empty

    const Rows tree{{"", "A"}, {"/A", "B"}};
    const QString missing = QStringLiteral("/nowhere/missing.txt");
    // A blank position names no parent once the notebook has nodes. Only the first node may go to
    // the top level this way.
    QTest::newRow("refused: a second top-level node")
        << tree << "" << int(CNewNode::IdContentNone) << "" << false << kNoParent << false;
    QTest::newRow("refused: no such parent, its new note stays")
        << tree << "/A/X" << int(CNewNode::IdContentNew) << "" << false << kNoParent << true;
    // The position must match a full path exactly: /A and /A/B exist here, /A/ does not.
    QTest::newRow("refused: a name that only begins like a node's")
        << tree << "/A/" << int(CNewNode::IdContentNone) << "" << false << kNoParent << false;
    QTest::newRow("refused: the parent is an orphan")
        << Rows{{"", "A"}, {"/gone", "O"}} << "/gone/O" << int(CNewNode::IdContentNone) << ""
        << false << kNoParent << false;
    // Both nodes called O have the full path /gone/O. The first stands before its parent in the
    // list and is an orphan, the second is a real child. The search stops at the first, so the
    // command is refused.
    QTest::newRow("refused: the first node of that path is an orphan")
        << Rows{{"", "A"}, {"/gone", "O"}, {"", "gone"}, {"/gone", "O"}} << "/gone/O"
        << int(CNewNode::IdContentNone) << "" << false << kNoParent << false;
    QTest::newRow("failed: the note file cannot be created")
        << tree << "/A" << int(CNewNode::IdContentNew) << "" << true << "<create>" << false;
    QTest::newRow("failed: the file to import does not exist, an empty note stays")
        << tree << "/A" << int(CNewNode::IdContentImport) << missing << false
        << QStringLiteral("导入文件") + missing + QStringLiteral("失败！") << true;
    QTest::newRow("failed: the file to import is a folder")
        << tree << "/A" << int(CNewNode::IdContentImport) << "/" << false
        << QStringLiteral("导入文件/失败！") << true;
}

// Runs the command with one thing wrong and expects a single message, with list, tree, current
// node and editor as before.
void NewNodeCommandTest::failuresTellAndAddNothing()
{
    QFETCH(Rows, rows);
    QFETCH(QString, position);
    QFETCH(int, radio);
    QFETCH(QString, fileField);
    QFETCH(bool, noNoteFolder);
    QFETCH(QString, message);
    QFETCH(bool, noteLeft);

    TreePaneFixture f(rows);
    // Without the folder for notes the new note file cannot be created.
    if (noNoteFolder)
        QVERIFY(QDir(f.folder().home() + QStringLiteral("NoteDAT")).removeRecursively());
    // The message contains the fixture's own folder, so it can only be built here and not in the
    // data table.
    if (message == QStringLiteral("<create>"))
        message = CreateFailed(f, kFirstFreeNote);
    const Names list = f.listNames();
    const QString shown = f.shownTree();
    const CTreeNode* current = f.doc().m_pCurrent;
    const QString editor = f.editor().toPlainText();
    f.prompts().answer(PromptAnswer::Ok);

    RunNewNode(f, {QStringLiteral("N"), position, radio, fileField});

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    // The owner is the pane: these failures come after the dialog has closed, while the refusals
    // in aNodeTheIndexWouldReadBackElsewhereIsRefused are told over the open dialog.
    ExpectPlainBox(f.prompts().messages()[0], message, &f.pane());
    QCOMPARE(f.listNames(), list);
    QCOMPARE(f.shownTree(), shown);
    QCOMPARE(f.doc().m_pCurrent, current);
    QCOMPARE(f.editorShows(), editor);
    QVERIFY2(f.doc().m_bTreeModified, "a failed command still counts as a change");
    QCOMPARE(NoteExists(f, kFirstFreeNote), noteLeft);
    if (noteLeft)
        QCOMPARE(f.folder().readNote(kFirstFreeNote), std::string());
}

// The largest import is 61439 bytes, one less than 60 times 1024. The two rows lie on either side
// of that limit.
void NewNodeCommandTest::importLimits_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("tooLarge");

    QTest::newRow("boundary: 61439 bytes, copied whole") << 61439 << false;
    QTest::newRow("boundary: 61440 bytes, cut to 61439") << 61440 << true;
}

void NewNodeCommandTest::importLimits()
{
    QFETCH(int, size);
    QFETCH(bool, tooLarge);

    TreePaneFixture f(Rows{{"", "A"}});
    std::string bytes(static_cast<std::size_t>(size), 'x');
    // The last byte differs from the rest, so a cut shows: 61439 bytes keep the y, while 61440
    // lose it and leave 61439 times x.
    bytes.back() = 'y';
    const QString source = UserFile(f, QStringLiteral("big.txt"), bytes);
    if (tooLarge)
        f.prompts().answer(PromptAnswer::Ok);

    RunNewNode(f, {QStringLiteral("Big"), std::nullopt, int(CNewNode::IdContentImport), source});

    QCOMPARE(f.prompts().messages().size(), std::size_t(tooLarge ? 1 : 0));
    if (tooLarge)
        ExpectTooLargeBox(f.prompts().messages()[0], &f.pane());
    // For the smaller size substr gives the whole text, so one comparison serves both rows. Too
    // large a file is still imported, only shortened, and the node is added.
    QCOMPARE(f.folder().readNote(kFirstFreeNote), bytes.substr(0, 61439));
    QCOMPARE(f.currentName(), std::string("Big"));
    // The text is plain ASCII, so one byte becomes one character and the sizes agree.
    QCOMPARE(f.editor().toPlainText().size(), 61439);
}

void NewNodeCommandTest::aCurrentOrphanTakesNoChild()
{
    // A child shown at the top level in the orphan's stead would be out of the tree
    // when the index is read again: the orphan is refused as a parent, as any orphan is.
    TreePaneFixture f({{"", "A"}, {"/gone", "O"}, {"", "Z"}});
    // An orphan is not shown in the tree and cannot be clicked, so it is made current by hand.
    f.doc().m_pCurrent = f.node("O");
    f.prompts().answer(PromptAnswer::Ok);

    DialogSeen seen;
    RunNewNode(f, {QStringLiteral("N"), std::nullopt, 0, QString()}, &seen);

    // The orphan's path is offered like any other; the refusal comes only after OK.
    QCOMPARE(seen.path, QStringLiteral("/gone/O"));
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    ExpectPlainBox(f.prompts().messages()[0], kNoParent, &f.pane());
    QCOMPARE(f.shownTree(), QStringLiteral("A\nZ\n"));
    QCOMPARE(f.listNames(), (Names{"A", "O", "Z"}));
    QCOMPARE(f.currentName(), std::string("O"));
}

// Leaves the offered position untouched, then checks that the stored path has the original bytes
// and not an encoding of the text on the screen.
void NewNodeCommandTest::theOfferedPositionKeepsBytesWithoutACharacter()
{
    // 0x80 is no character of the code page: it is shown as a replacement character,
    // which would not encode back to it.
    TreePaneFixture f({{"", "a\x80z", true}});

    RunNewNode(f, {QStringLiteral("N"), std::nullopt, 0, QString()});

    QVERIFY(f.prompts().messages().empty());
    // Had the path been made from the displayed text, the byte 0x80 would be lost and N would not
    // be found under its parent.
    QCOMPARE(f.node("N")->m_strPath, std::string("/a\x80z"));
    QCOMPARE(f.node("N")->m_hParent, f.node("a\x80z")->m_hItem);
    StoreAndReopen(f);
    // After reading the index again N is still under its parent, whose name shows the replacement
    // character U+FFFD.
    QCOMPARE(f.shownTree(), QStringLiteral("a\uFFFDz\n  N\n"));
}

void NewNodeCommandTest::aTypedPositionNamesTheFirstOfTwins()
{
    // X is shown under the first A; the second A has no children.
    TreePaneFixture f({{"", "A"}, {"/A", "X"}, {"", "A", true}, {"", "Z"}});
    // Z is made current so that the parent is found from the typed path and not from the current
    // node.
    f.click("Z");

    RunNewNode(f, {QStringLiteral("N"), QStringLiteral("/A"), 0, QString()});

    QVERIFY(f.prompts().messages().empty());
    // The index stores parents by path, and both nodes called A answer to /A. The first takes the
    // child, and the same happens when the index is read, so the picture must not change.
    const QString shown = QStringLiteral("A\n  X\n  N\nA\nZ\n");
    QCOMPARE(f.shownTree(), shown);
    QCOMPARE(f.listNames(), (Names{"A", "X", "N", "A", "Z"}));
    QCOMPARE(f.currentName(), std::string("N"));
    StoreAndReopen(f);
    QCOMPARE(f.shownTree(), shown);
}

// In these cases the node could be added, but reading the index again would show a different tree.
// The refusal comes while the dialog is open, so the user can type another name or cancel.
void NewNodeCommandTest::aNodeTheIndexWouldReadBackElsewhereIsRefused_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("current"); // in list order
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mended"); // the name typed next; empty: Cancel
    QTest::addColumn<QString>("shown");  // afterwards, and once the index is read again

    const Rows family{{"", "A"}, {"/A", "X"}, {"/A/X", "x1"}, {"", "Z"}};
    const QString taken = QStringLiteral("这个位置已经有同名的节点，节点不能创建！");
    QTest::newRow("refused: a sibling of the same name, then another name")
        << family << 0 << "X" << taken << "Y"
        << "A\n  X\n    x1\n  Y\nZ\n";
    QTest::newRow("refused: a sibling of the same name, then Cancel")
        << family << 0 << "X" << taken << ""
        << "A\n  X\n    x1\nZ\n";
    // The hidden node o has the parent path /A/N, which names nothing yet. A new N under A would
    // get exactly that full path, and o would turn up below it at the next reading.
    QTest::newRow("refused: a hidden node waits for the new full path")
        << Rows{{"", "A"}, {"/A/N", "o"}} << 0 << "N"
        << QStringLiteral("有不在树中的节点用着这个位置，节点不能创建！") << "M"
        << "A\n  M\n";
    // The current node is number 2 counted from 0, the second A. A child with the path /A would be
    // read back under the first A, so it is refused there.
    QTest::newRow("refused: the current parent has an earlier twin")
        << Rows{{"", "A"}, {"/A", "X"}, {"", "A", true}, {"", "Z"}} << 2 << "N"
        << QStringLiteral("父节点与另一个节点同名同位置，节点不能创建在它下面！") << ""
        << "A\n  X\nA\nZ\n";
}

// The first OK is refused; then either the mended name is accepted or the dialog is cancelled. An
// empty mended name means Cancel in all the checks below.
void NewNodeCommandTest::aNodeTheIndexWouldReadBackElsewhereIsRefused()
{
    QFETCH(Rows, rows);
    QFETCH(int, current);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, mended);
    QFETCH(QString, shown);

    TreePaneFixture f(rows);
    // Walks the list and not the tree, since equal names could not be told apart by name.
    CTreeNode* parent = f.doc().m_pHead;
    for (int i = 0; i < current; ++i)
        parent = parent->m_pNext;
    f.pane().GetTreeCtrl().Select(parent->m_hItem);
    // Cleared after the selection, so that the flag read at the end tells of the command alone.
    f.doc().m_bTreeModified = false;
    f.prompts().answer(PromptAnswer::Ok);
    RefusedOk seen;
    AnswerRefusedName<CNewNode>(f.prompts(), name, CNewNode::IdContentNew, mended, seen);

    f.pane().OnNodeNew();

    QVERIFY(f.prompts().unexpected().isEmpty());
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    expectOkBox(f.prompts().messages()[0], text, QStringLiteral("新建失败"), seen.dialog);
    // The dialog must stay open with the refused name still in it, so the user corrects it instead
    // of starting again.
    QVERIFY(seen.stayedOpen);
    QCOMPARE(seen.nameShown, name);
    // Nothing was made for the refused node: one note at most, for the node added.
    QCOMPARE(NoteExists(f, kFirstFreeNote), !mended.isEmpty());
    // A second note would mean that the refused attempt had already made a file before the check.
    QVERIFY(!NoteExists(f, kSecondFreeNote));
    // A refusal inside the dialog is no change; only the node added with the mended name sets the
    // flag.
    QCOMPARE(f.doc().m_bTreeModified, !mended.isEmpty());
    QCOMPARE(f.shownTree(), shown);
    if (!mended.isEmpty())
        QCOMPARE(f.currentName(), ToCodePage(mended));
    StoreAndReopen(f);
    QCOMPARE(f.shownTree(), shown);
}

// The noteOfB column is what B's file must hold afterwards: the edited text after Yes, the old
// text after No.
void NewNodeCommandTest::anEditedNoteIsOfferedForTheNodeItCameFrom_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<std::string>("noteOfB");

    QTest::newRow("nominal: Yes writes into the note the text came from")
        << PromptAnswer::Yes << std::string("note of B, edited");
    QTest::newRow("nominal: No drops the edit") << PromptAnswer::No << std::string("note of B");
}

// Three nodes are in play: B, whose edited note is in the editor, A, the typed parent, and the new
// N. The edit may reach B's file and no other.
void NewNodeCommandTest::anEditedNoteIsOfferedForTheNodeItCameFrom()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(std::string, noteOfB);

    TreePaneFixture f({{"", "A"}, {"/A", "B"}});
    f.click("B");
    // Adds to the text shown, so note of B becomes note of B, edited, and the note counts as
    // changed.
    f.edit(", edited");
    f.prompts().answer(answer);

    // Under A, which is not the current node.
    RunNewNode(f,
               {QStringLiteral("N"), QStringLiteral("/A"), int(CNewNode::IdContentNew), QString()});

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    const PromptMessage& box = f.prompts().messages()[0];
    QCOMPARE(box.text, QStringLiteral("节点文件已经改变，是否保存？"));
    QCOMPARE(box.caption, QStringLiteral("保存文件"));
    QCOMPARE(box.buttons, PromptButtons::YesNo);
    QCOMPARE(f.noteOnDisk("B"), noteOfB);
    // A is the parent of the new node but not the node being edited, so its note must stay
    // untouched.
    QCOMPARE(f.noteOnDisk("A"), std::string("note of A"));
    // The new note must be empty: the text left in the editor must not slip into it.
    QCOMPARE(f.folder().readNote(kFirstFreeNote), std::string());
    QCOMPARE(f.currentName(), std::string("N"));
    QCOMPARE(f.editor().toPlainText(), QString());
    QVERIFY(!f.doc().m_bNoteModified);
    QVERIFY(f.prompts().allAnswersUsed());
}

// Adds three nodes under the same parent, checks their order in the tree and expects it unchanged
// after the index has been stored and read.
void NewNodeCommandTest::threeChildrenReadBackInTheOrderAdded()
{
    TreePaneFixture f({{"", "A"}, {"/A", "old"}, {"/A/old", "deep"}, {"", "Z"}});
    for (const QString& name :
         {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
        RunNewNode(f, {name, QStringLiteral("/A"), int(CNewNode::IdContentNew), QString()});
    // The new children follow old and its whole branch, in the order they were added and before Z.
    // The position /A is typed each time because every added node becomes current, and its own
    // path would be offered next.
    const QString shown = QStringLiteral("A\n  old\n    deep\n  one\n  two\n  three\nZ\n");
    QCOMPARE(f.shownTree(), shown);
    // Each round makes one note, so the third node has the third file name, ending in C.
    QCOMPARE(f.node("three")->m_strFile, std::string("NoteDAT/AAAAAAAC.dat"));

    StoreAndReopen(f);

    QCOMPARE(f.shownTree(), shown);
    // Reading an index must leave the tree unmodified, although three nodes were added before it
    // was stored.
    QVERIFY(!f.doc().m_bTreeModified);
}

// Gives the tests their application object. The moc file is included below because the test class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(NewNodeCommandTest)
#include "NewNodeCommandTest.moc"
