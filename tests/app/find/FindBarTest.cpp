// The find bar in the running program: opening and closing it, what typing finds in
// which order, keys and clicks that go to results through the tree pane's selection road
// (with its question about an edited note), and what another notebook does to it.
#include "find/FindBar.h"

#include "ProgressPane.h"
#include "StringTable.h"
#include "app/ProgramFixture.h"
#include "find/FindResults.h"
#include "find/FindWorker.h"
#include "find/NotebookFinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <algorithm>

// Makes PromptAnswer storable in a QVariant, which QTest needs to keep it as a column of a data
// table and hand it back through QFETCH.
Q_DECLARE_METATYPE(PromptAnswer)

class FindBarTest : public QObject {
    Q_OBJECT

private slots:
    void findItemOpensTheBarBelowThePanesFromEitherPane();
    void escapeAndTheCloseButtonCloseIt();
    void typingListsWhatIsFound_data();
    void typingListsWhatIsFound();
    void theEditedNoteIsSearchedAsTheEditorHoldsIt();
    void aNewSearchDeliversNothingOfTheOneBefore();
    void eachSearchSeesTheListAsItIsNow();
    void goingToAResultTakesTheSelectionRoad_data();
    void goingToAResultTakesTheSelectionRoad();
    void f3AndShiftF3GoThroughTheResultsFromAnyPane();
    void aNodeNotInTheTreeCannotBeGoneTo();
    void aMatchBeyondThePartShownIsSaidSo();
    void anotherNotebookClearsTheBar();
    void aSearchIsWatchedAndItsStopButtonStopsIt();
};

namespace {

// A above B and "apple tree"; C; "gone" whose note file is missing; an orphan last, so
// that A is current after opening. In the list "apple tree" comes after C.
const std::string kIndex = "\tA\tNoteDAT/A.dat\r\n"
                           "/A\tB\tNoteDAT/B.dat\r\n"
                           "\tC\tNoteDAT/C.dat\r\n"
                           "/A\tapple tree\t\r\n"
                           "\tgone\tNoteDAT/missing.dat\r\n"
                           "/X\torphan\tNoteDAT/O.dat\r\n";

// The program started on the small notebook above, with shortcuts to the bar, its rows and its
// worker. Each test builds its own, so edits, saved notes and search state don't carry over from
// one test to the next.
class FindFixture : public ProgramFixture {
public:
    // The notes and the index are written before start(), which is given the index name to open.
    // NoteDAT/missing.dat is left out on purpose of the files written here, and "apple tree" has
    // an empty note path, so it can be found by name only.
    bool open()
    {
        folder().writeNote("NoteDAT/A.dat", "first line\r\nan apple a day");
        // The last two bytes are one double-byte character, shown as U+7646 in the rows. Its
        // second byte is 0x41, the same as the letter A, which the code page row of the data table
        // relies on.
        folder().writeNote("NoteDAT/B.dat", "no fruit here\r\nApple pie "
                                            "\xB0\x41");
        folder().writeNote("NoteDAT/C.dat", "cherry");
        folder().writeNote("NoteDAT/O.dat", "orphan apple");
        writeIndex(QStringLiteral("find.nid"), kIndex);
        return start({QStringLiteral("find.nid")});
    }

    FindBar& bar() { return *frame().findBar(); }
    // The bar is opened first and the choice then stays for later find() calls in the same test.
    // With names only, the missing note file adds no row, so the expected lists hold just the name
    // matches.
    void searchNamesOnly()
    {
        trigger(ID_EDIT_FIND);
        bar().findChild<QRadioButton*>("FindScopeNames")->setChecked(true);
    }
    NotebookFinder& finder() { return frame().finder(); }

    // Types the text into the bar and waits for the search to end.
    void find(const QString& text)
    {
        trigger(ID_EDIT_FIND);
        // Without this, the text of a second find() would be typed after the first one.
        bar().textField()->clear();
        QTest::keyClicks(bar().textField(), text);
        waitForResults();
    }
    void waitForResults()
    {
        // An idle worker alone doesn't show the end, as it is also idle before the search has
        // started, so the status must hold text too. When the time runs out, the macro leaves only
        // this helper: the failure is recorded, but the calling test goes on.
        QTRY_VERIFY(!bar().status().isEmpty() && !finder().worker().running());
    }
    // Each entry is a row's display text: the full path and, for a match in a note, a line break
    // and the line it was found in. A row for an unreadable file has the message as its second
    // line.
    QStringList rows()
    {
        QStringList shown;
        for (int row = 0; row < bar().results().rowCount(); ++row)
            shown << bar().results().index(row).data().toString();
        return shown;
    }
    // Needs a current node, since m_pCurrent is dereferenced without a check.
    QString currentName() { return QString::fromStdString(doc().m_pCurrent->m_strName.str()); }
    // The row of the node whose note file is missing, which every search of notes lists.
    QString missingRow() const
    {
        // The home folder is put directly before NoteDAT, so it has to bring its own trailing
        // separator.
        return QStringLiteral("/gone\n没有找到 %1NoteDAT/missing.dat。").arg(folder().home());
    }
    void doubleClickRow(int row)
    {
        QListView* list = bar().resultList();
        const QModelIndex index = bar().results().index(row);
        // visualRect() gives a place within the viewport only for a row scrolled into view; a
        // click at the centre of any other row would miss it.
        list->scrollTo(index);
        // A double click is a click, then a second press reported as a double click.
        const QPoint centre = list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
};

// The rows for "apple" that belong to the tree, joined by '|' as the tests join rows(). The order
// is the tree's: "/A/apple tree" follows "/A/B" although C stands between them in the index. It
// has no second line because its name matched, not a note.
const QString kAppleRows =
    QStringLiteral("/A\nan apple a day|/A/B\nApple pie \u7646|/A/apple tree");

} // namespace

void FindBarTest::findItemOpensTheBarBelowThePanesFromEitherPane()
{
    FindFixture f;
    QVERIFY(f.open());
    QVERIFY(f.bar().isHidden());
    QCOMPARE(f.frame().dockWidgetArea(&f.bar()), Qt::BottomDockWidgetArea);

    // Ctrl+F in either pane.
    for (QWidget* pane : {static_cast<QWidget*>(&f.tree()), static_cast<QWidget*>(&f.editor())}) {
        // Closing first makes the second pass prove something: the first has left the bar open.
        f.bar().close();
        f.frame().SetActivePane(pane);
        // Focus may arrive only after events are handled, so it is waited for before the key is
        // sent.
        QTRY_VERIFY(pane->hasFocus());
        QVERIFY(f.enabled(ID_EDIT_FIND));
        QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(f.bar().isVisible());
        QTRY_VERIFY(f.bar().textField()->hasFocus());
    }
    // The menu item comes in 编辑 below 粘贴, after a separator (later items follow it).
    QMenu* edit = f.frame().menuBar()->actions().at(2)->menu();
    const QList<QAction*> items = edit->actions();
    // The position of the item, or items.size() when no action has that name; the check that
    // follows rules out both that and position 0, so find - 1 is a valid index.
    const qsizetype find =
        std::find_if(items.begin(), items.end(),
                     [](const QAction* item) { return item->objectName() == u"ID_EDIT_FIND"; }) -
        items.begin();
    QVERIFY(find > 0 && find < items.size());
    QCOMPARE(items.at(find)->text(), QStringLiteral("查找(&F)...\tCtrl+F"));
    QVERIFY(items.at(find - 1)->isSeparator());
    qsizetype paste = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->objectName() == QLatin1String("ID_EDIT_PASTE"))
            paste = i;
    // Strictly before find - 1, because that position is the separator's.
    QVERIFY(paste >= 0 && paste < find - 1);
    // Both panes stay, side by side above the bar.
    QCOMPARE(f.frame().splitter()->count(), 3); // and the preview, hidden
    QVERIFY(f.tree().isVisible() && f.editor().isVisible());
    QVERIFY(f.bar().geometry().top() >= f.frame().splitter()->geometry().bottom());

    // Its parts, as the user reads them.
    QCOMPARE(f.bar().windowTitle(), QStringLiteral("查找"));
    QCOMPARE(f.bar().findChild<QCheckBox*>("FindMatchCase")->text(), QStringLiteral("区分大小写"));
    QVERIFY(!f.bar().matchCase());
    QCOMPARE(f.bar().findChild<QRadioButton*>("FindScopeNames")->text(),
             QStringLiteral("节点名称"));
    QCOMPARE(f.bar().findChild<QRadioButton*>("FindScopeNotes")->text(),
             QStringLiteral("节点文件"));
    QCOMPARE(f.bar().findChild<QRadioButton*>("FindScopeBoth")->text(), QStringLiteral("两者"));
    QCOMPARE(f.bar().scope(), FindScope::Both);
    QVERIFY(f.prompts().messages().empty());
}

void FindBarTest::escapeAndTheCloseButtonCloseIt()
{
    FindFixture f;
    QVERIFY(f.open());
    f.trigger(ID_EDIT_FIND);
    QTRY_VERIFY(f.bar().textField()->hasFocus());
    QTest::keyClick(f.bar().textField(), Qt::Key_Escape);
    QVERIFY(f.bar().isHidden());
    // The keys go back to the active pane.
    QTRY_VERIFY(f.tree().hasFocus());

    f.trigger(ID_EDIT_FIND);
    QVERIFY(f.bar().isVisible());
    // This is the object name Qt gives the close button in a dock widget's own title bar. A title
    // bar widget put in its place would have no such child.
    QAbstractButton* closeButton = f.bar().findChild<QAbstractButton*>("qt_dockwidget_closebutton");
    QVERIFY(closeButton);
    closeButton->click();
    QVERIFY(f.bar().isHidden());
}

// Qt Test calls this before typingListsWhatIsFound and runs that once for each row. The scope
// column holds the object name of the radio button to check, and the rows column the expected list
// joined by '|'.
void FindBarTest::typingListsWhatIsFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("status");

    // The %1 stays open here because the home folder is known only once the test has a fixture;
    // withHome fills it in.
    const QString missing = QStringLiteral("/gone\n没有找到 %1NoteDAT/missing.dat。");
    // The four nodes are A, B, "apple tree" and the orphan, with one match each. The row for the
    // missing file is listed among them but counted separately, as the one unreadable file.
    QTest::newRow("nominal: names and notes in the tree's order, orphans greyed last")
        << "apple" << false << "FindScopeBoth"
        << kAppleRows + u'|' + missing + QStringLiteral("|/X/orphan (不在树中)\norphan apple")
        << "4 个节点，共 4 处匹配；1 个节点文件无法读取";
    // No note is read in this scope, so neither the missing file's row nor its part of the status
    // appears.
    QTest::newRow("scope: names only") << "apple" << false << "FindScopeNames"
                                       << "/A/apple tree"
                                       << "1 个节点，共 1 处匹配";
    QTest::newRow("scope: notes only")
        << "APPLE" << false << "FindScopeNotes"
        << QStringLiteral("/A\nan apple a day|/A/B\nApple pie \u7646|") + missing +
               QStringLiteral("|/X/orphan (不在树中)\norphan apple")
        << "3 个节点，共 3 处匹配；1 个节点文件无法读取";
    // The only name with this word is "apple tree" in small letters, so matching case leaves
    // nothing.
    QTest::newRow("case: matters") << "Apple" << true << "FindScopeNames"
                                   << ""
                                   << "找不到匹配的节点。";
    // B's note holds the byte 0x41 twice, once in "Apple" and once as the second half of the
    // double-byte character. Only the first is a letter, hence one match and not two.
    QTest::newRow("code page: a trail byte is no letter")
        << "A" << true << "FindScopeNotes" << QStringLiteral("/A/B\nApple pie \u7646|") + missing
        << "1 个节点，共 1 处匹配；1 个节点文件无法读取";
    // 0xDC80 is half of a surrogate pair and stands for no character by itself. The list stays
    // empty even of the missing file's row, although the scope takes in notes.
    QTest::newRow("code page: text it cannot hold finds nothing")
        << QString(QChar(0xDC80)) << false << "FindScopeBoth"
        << ""
        << "查找内容中有代码页不能表示的字符，找不到任何内容。";
}

void FindBarTest::typingListsWhatIsFound()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(QString, scope);
    QFETCH(QString, rows);
    QFETCH(QString, status);
    FindFixture f;
    QVERIFY(f.open());
    f.trigger(ID_EDIT_FIND);
    // Case and scope are set before the text, so that the search the text sets off already has
    // them.
    f.bar().findChild<QCheckBox*>("FindMatchCase")->setChecked(matchCase);
    f.bar().findChild<QRadioButton*>(scope)->setChecked(true);
    f.bar().textField()->setText(text);
    // Only texts with a %1 go through arg(), which warns when there is no place to fill.
    const auto withHome = [&f](const QString& text) {
        return text.contains(QLatin1String("%1")) ? text.arg(f.folder().home()) : text;
    };
    QTRY_COMPARE(f.bar().status(), withHome(status));
    QTRY_VERIFY(!f.finder().worker().running());
    QCOMPARE(f.rows().join(u'|'), withHome(rows));

    // The orphan is listed but cannot be chosen; an empty text shows nothing.
    for (int row = 0; row < f.bar().results().rowCount(); ++row)
        QCOMPARE(f.bar().results().flags(f.bar().results().index(row)).testFlag(Qt::ItemIsEnabled),
                 !f.rows()[row].contains(QStringLiteral("(不在树中)")));
    f.bar().textField()->clear();
    QTRY_COMPARE(f.bar().status(), QString());
    QCOMPARE(f.bar().results().rowCount(), 0);
    QVERIFY(f.prompts().messages().empty());
}

// The editor holds text that differs from the file on disk. A search must find what is in the
// editor, must not find what is only in the file, and must leave both the file and the modified
// mark as they were.
void FindBarTest::theEditedNoteIsSearchedAsTheEditorHoldsIt()
{
    FindFixture f;
    QVERIFY(f.open());
    QCOMPARE(f.currentName(), QStringLiteral("A"));
    f.frame().SetActivePane(&f.editor());
    f.editor().selectAll();
    // Typing over the whole selection removes "apple" from the note in the editor, while A.dat
    // still has it.
    f.editor().insertPlainText(QStringLiteral("kiwi 中文"));
    QVERIFY(f.doc().m_bNoteModified);

    f.find(QStringLiteral("kiwi"));
    QCOMPARE(f.rows(), (QStringList{QStringLiteral("/A\nkiwi 中文"), f.missingRow()}));
    f.find(QStringLiteral("apple"));
    QVERIFY(!f.rows().contains(QStringLiteral("/A\nan apple a day")));
    // Nothing was saved.
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("first line\r\nan apple a day"));
    QVERIFY(f.doc().m_bNoteModified);
}

// Drives a FindWorker of its own, without the bar, so that starts can follow each other with no
// event handled in between.
void FindBarTest::aNewSearchDeliversNothingOfTheOneBefore()
{
    FindFixture f;
    QVERIFY(f.open());
    FindWorker worker;
    QStringList found;
    int finished = 0;
    // Passing this as the context makes hits sent from the search thread arrive through the event
    // loop of the test's thread, so found and finished need no lock.
    connect(&worker, &FindWorker::hitsFound, this, [&](std::shared_ptr<std::vector<FindHit>> hits) {
        for (const FindHit& hit : *hits)
            found << QString::fromStdString(hit.fullPath);
    });
    connect(&worker, &FindWorker::finished, this, [&] { ++finished; });
    const auto snapshot = std::make_shared<FindSnapshot>(f.doc());
    // Each start replaces the search before it. "apple" and "a" would both bring "/A/apple tree",
    // so a leftover of either would show in found; only the orphan's path and a single finished
    // are expected.
    for (const char* text : {"apple", "a", "orphan"})
        worker.start(snapshot,
                     FindRequest{*FindPattern::Make(text, false), FindScope::Names, std::nullopt});
    QTRY_COMPARE(finished, 1);
    QVERIFY(!worker.running());
    QCOMPARE(found, QStringList{QStringLiteral("/X/orphan")});
    found.clear();

    worker.start(snapshot,
                 FindRequest{*FindPattern::Make("apple", false), FindScope::Names, std::nullopt});
    worker.stop();
    // Gives anything already on its way time to arrive. A stopped search sends neither hits nor
    // finished, so the count stays at 1.
    QTest::qWait(50);
    QCOMPARE(finished, 1);
    QCOMPARE(found, QStringList());
}

// Searches share what they know of the list until it changes: by a command that
// reshapes the tree, or by any change that marks the list as changed. (Rows are waited
// for: the search starts once the keys typed in one go are in.)
void FindBarTest::eachSearchSeesTheListAsItIsNow()
{
    FindFixture f;
    QVERIFY(f.open());
    f.searchNamesOnly();
    f.find(QStringLiteral("C"));
    QCOMPARE(f.rows(), QStringList{QStringLiteral("/C")});
    // The same search again with the list unchanged must give the same row.
    f.find(QStringLiteral("C"));
    QCOMPARE(f.rows(), QStringList{QStringLiteral("/C")});

    // The list is in the index's order, A, B, C, so the third node is C; the next line makes sure
    // of it.
    CTreeNode* c = f.doc().m_pHead->m_pNext->m_pNext;
    QCOMPARE(c->m_strName.str(), std::string("C"));
    // The demote command works on the selected node, so C is chosen first. It then moves below A,
    // the node before it at its level, and its parent path becomes "/A".
    QVERIFY(f.tree().GoToItem(c->m_hItem));
    f.frame().SetActivePane(&f.tree());
    f.trigger(ID_NODE_DEMOTE);
    QCOMPARE(c->m_strPath.str(), std::string("/A"));
    f.find(QStringLiteral("C"));
    QTRY_COMPARE(f.rows(), QStringList{QStringLiteral("/A/C")});

    CTreeNode* appleTree = f.doc().m_pHead;
    // Has no check for the end of the list; it relies on the index having this name.
    while (appleTree->m_strName.str() != "apple tree")
        appleTree = appleTree->m_pNext;
    // The name is changed directly, not by a command, so the flag set next is the only sign the
    // search gets that the list is different.
    appleTree->m_strName = "kiwi tree";
    f.doc().m_bTreeModified = true;
    f.find(QStringLiteral("kiwi"));
    QTRY_COMPARE(f.rows(), QStringList{QStringLiteral("/A/kiwi tree")});
    QVERIFY(f.prompts().messages().empty());
}

// noteOfA is what A.dat must hold after the question is answered: with the added "!" for Yes,
// unchanged for No.
void FindBarTest::goingToAResultTakesTheSelectionRoad_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<std::string>("noteOfA");
    QTest::newRow("nominal: Yes saves the edited note first")
        << PromptAnswer::Yes << std::string("first line\r\nan apple a day!");
    QTest::newRow("nominal: No drops the edits")
        << PromptAnswer::No << std::string("first line\r\nan apple a day");
}

void FindBarTest::goingToAResultTakesTheSelectionRoad()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(std::string, noteOfA);
    FindFixture f;
    QVERIFY(f.open());
    f.frame().SetActivePane(&f.editor());
    // Puts the "!" at the very end, which gives "an apple a day!" in the file when the note is
    // saved.
    f.editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.editor(), QStringLiteral("!"));
    f.find(QStringLiteral("apple"));

    // Enter on B's row.
    f.bar().setCurrentRow(1);
    // The answer is laid ready before the key, because the question comes up while the key is
    // being handled.
    f.prompts().answer(answer);
    QTest::keyClick(f.bar().resultList(), Qt::Key_Return);

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    CompareBox(f.prompts().messages().front(), QStringLiteral("节点文件已经改变，是否保存？"),
               QStringLiteral("保存文件"), PromptButtons::YesNo, PromptIcon::None, &f.tree());
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), noteOfA);
    QCOMPARE(f.currentName(), QStringLiteral("B"));
    // The tree's selection and the document's current node must agree, whichever answer was given.
    QCOMPARE(f.tree().GetTreeCtrl().GetSelectedItem(), f.doc().m_pCurrent->m_hItem);
    // The first match is selected in the editor and can be seen; nothing is edited.
    QCOMPARE(f.editor().textCursor().selectedText(), QStringLiteral("Apple"));
    QVERIFY(f.editor().viewport()->rect().contains(f.editor().cursorRect()));
    QVERIFY(!f.doc().m_bNoteModified);

    // A double click on the name match goes there too, without a question now.
    f.doubleClickRow(2);
    // Row 2 is "/A/apple tree". B's note was not edited, so leaving it asks nothing and the
    // message count stays at 1.
    QCOMPARE(f.currentName(), QStringLiteral("apple tree"));
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    QVERIFY(f.prompts().allAnswersUsed());
}

void FindBarTest::f3AndShiftF3GoThroughTheResultsFromAnyPane()
{
    FindFixture f;
    QVERIFY(f.open());
    f.find(QStringLiteral("apple"));
    // Closing the bar keeps its results: F3 still steps through them from the tree, and the bar is
    // visible again at the end of the test.
    QTest::keyClick(f.bar().textField(), Qt::Key_Escape);
    f.frame().SetActivePane(&f.tree());
    QTRY_VERIFY(f.tree().hasFocus());
    QTRY_VERIFY(f.enabled(ID_FIND_NEXT) && f.enabled(ID_FIND_PREV));

    // The node with the missing note can be gone to; the orphan is passed over, and the
    // end comes round to the start.
    QStringList visited;
    // Four rows can be gone to, so the fifth press shows the wrap. The first press goes to A,
    // though A is already the current node, because no result has been visited yet.
    for (int i = 0; i < 5; ++i) {
        // The key goes to whichever widget has the focus at that moment, as going to a result may
        // move it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        visited << f.currentName();
    }
    QCOMPARE(visited.join(u','), QStringLiteral("A,B,apple tree,gone,A"));
    // Going back from A wraps to the end of the list and skips the orphan there, which leads to
    // "gone".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(f.currentName(), QStringLiteral("gone"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(f.currentName(), QStringLiteral("apple tree"));
    QVERIFY(f.bar().isVisible());
    QVERIFY(f.prompts().messages().empty());
}

void FindBarTest::aNodeNotInTheTreeCannotBeGoneTo()
{
    FindFixture f;
    QVERIFY(f.open());
    f.searchNamesOnly();
    f.find(QStringLiteral("orphan"));
    QCOMPARE(f.rows(), QStringList{QStringLiteral("/X/orphan (不在树中)")});
    QVERIFY(!f.enabled(ID_FIND_NEXT));

    // A double click, Enter and F3 are each tried on the one row, an orphan's. None may change the
    // current node or bring up a message.
    f.doubleClickRow(0);
    QTest::keyClick(f.bar().textField(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    QCOMPARE(f.currentName(), QStringLiteral("A"));
    QVERIFY(f.prompts().messages().empty());
}

void FindBarTest::aMatchBeyondThePartShownIsSaidSo()
{
    FindFixture f;
    QVERIFY(f.open());
    // The match starts at byte 70007: 70000 letters, 2 bytes of line end and 5 of "late ". That
    // lies past the 61439 bytes the editor shows, yet the search still finds it.
    f.folder().writeNote("NoteDAT/C.dat", std::string(70000, 'x') + "\r\nlate cherry");
    f.find(QStringLiteral("cherry"));
    QCOMPARE(f.rows(), (QStringList{QStringLiteral("/C\nlate cherry"), f.missingRow()}));

    // Going to C loads its note, which brings up the box about the file being too large, so its
    // answer has to be ready beforehand.
    f.prompts().answer(PromptAnswer::Ok);
    QTest::keyClick(f.bar().textField(), Qt::Key_Return);
    QCOMPARE(f.currentName(), QStringLiteral("C"));
    CompareBox(f.prompts().messages().at(0), QStringLiteral("文件太大，只截取前面部分！"),
               QStringLiteral("文件错误"), PromptButtons::Ok, PromptIcon::None, &f.frame());
    QCOMPARE(f.bar().status(),
             QStringLiteral("匹配位于节点文件中未显示的部分（前 61439 字节之后）。"));
    // The match isn't in the text the editor holds, so nothing is selected and the status tells
    // the reason instead.
    QVERIFY(!f.editor().textCursor().hasSelection());
}

void FindBarTest::anotherNotebookClearsTheBar()
{
    FindFixture f;
    QVERIFY(f.open());
    f.find(QStringLiteral("apple"));
    QVERIFY(f.bar().results().rowCount() > 0);

    f.trigger(ID_FILE_NEW);
    // These are plain comparisons without waiting: the bar must already be empty when the command
    // returns.
    QCOMPARE(f.bar().results().rowCount(), 0);
    QCOMPARE(f.bar().text(), QString());
    QCOMPARE(f.bar().status(), QString());
    QVERIFY(!f.finder().worker().running());
    QVERIFY(!f.enabled(ID_FIND_NEXT));
    QVERIFY(f.prompts().messages().empty());
}

// A quick search shows nothing once it ended; one stopped with the pane's button
// delivers nothing more.
void FindBarTest::aSearchIsWatchedAndItsStopButtonStopsIt()
{
    FindFixture f;
    QVERIFY(f.open());
    auto* pane = f.frame().findChild<ProgressPane*>(QStringLiteral("IDS_FIND_PROGRESS"));
    QVERIFY(pane);
    // Also leaves "apple" in the text field, which is what lets the reopened bar below search
    // without typing.
    f.find(QStringLiteral("apple"));
    QVERIFY(!pane->watching());
    QVERIFY(pane->isHidden());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // A bar opened again searches at once, before the window sees any event.
    QTest::keyClick(f.bar().textField(), Qt::Key_Escape);
    f.trigger(ID_EDIT_FIND);
    // No event is handled between the command and this check, so the search can't have been
    // reported as ended yet, however quick it is.
    QVERIFY(f.finder().worker().running());
    QVERIFY(pane->watching());
    pane->findChild<QToolButton*>(QStringLiteral("IDS_PROGRESS_STOP"))->click();
    QVERIFY(!f.finder().worker().running());
    QVERIFY(!pane->watching());
    // Lets hits that were already on their way arrive; they must not reach the list or the status
    // after the stop.
    QTest::qWait(50);
    QCOMPARE(f.bar().results().rowCount(), 0);
    QCOMPARE(f.bar().status(), QString());
}

QTEST_MAIN(FindBarTest)
#include "FindBarTest.moc"
