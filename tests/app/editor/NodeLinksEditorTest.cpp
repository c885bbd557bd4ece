// Node links in the running program: how the editor shows them and the note's Markdown,
// going to a link's node through the tree pane's selection road, the completer, copying
// links, and the backlinks search.
#include "CodePage.h"
#include "FrameStatusBar.h"
#include "Profile.h"
#include "app/ProgramFixture.h"
#include "editor/EditorLinks.h"
#include "editor/LinkCompleter.h"
#include "editor/NoteHighlighter.h"
#include "find/FindBar.h"
#include "find/FindResults.h"
#include "find/FindWorker.h"
#include "find/NotebookFinder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QCompleter>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QTextBlock>
#include <QTextLayout>

// Runs the program on a notebook of three nodes and checks node links from their look to
// navigation, completion, copying and search. LinkFixture writes the notes, starts the program
// with 甲's note in the editor, and finds a piece of text and the format it is drawn with. That
// format is read from the text layout, so a case can ask for a new look and unchanged bytes at
// once. Where an edited note is about to be left, the answer to the save question is queued first.
// Popups and search results may come later than the key press, so the QTRY macros wait for them.
Q_DECLARE_METATYPE(PromptAnswer)

class NodeLinksEditorTest : public QObject {
    Q_OBJECT

private slots:
    void linksAreShownAndTheBytesStay();
    void markdownIsShownWhenAskedAndKept();
    void ctrlClickTakesTheSelectionRoad_data();
    void ctrlClickTakesTheSelectionRoad();
    void ctrlEnterGoesAndAMissingNodeIsSaidSo();
    void typingALinkOffersNodes();
    void linksAreCopied();
    void backlinksSearchTheNotesAsTheEditorHoldsThem();
};

namespace {

// 甲 holds 乙; 丙 beside it. 甲's note links to 乙, to a node none has, and, in code, to 丙.
const std::string kJia = "\xBC\xD7";
const std::string kYi = "\xD2\xD2";
const std::string kBing = "\xB1\xFB";
const std::string kIndex = "\t" + kJia + "\tNoteDAT/A.dat\r\n/" + kJia + "\t" + kYi +
                           "\tNoteDAT/B.dat\r\n\t" + kBing + "\tNoteDAT/C.dat\r\n";
const std::string kNoteA =
    "# head\r\nsee [[/" + kJia + "/" + kYi + "]] and [[/none]]\r\n`[[/" + kBing + "]]` *it*\r\n";

class LinkFixture : public ProgramFixture {
public:
    bool open()
    {
        folder().writeNote("NoteDAT/A.dat", kNoteA);
        folder().writeNote("NoteDAT/B.dat", "back to [[/" + kJia + "]]\r\n");
        // 丙 has the text of a link to 甲 twice, once in code and once escaped, and neither is a
        // link. The backlinks case depends on this.
        folder().writeNote("NoteDAT/C.dat",
                           "`[[/" + kJia + "]]` in code, \\[[/" + kJia + "]] escaped\r\n");
        writeIndex(QStringLiteral("links.nid"), kIndex);
        return start({QStringLiteral("links.nid")});
    }
    QString currentName() { return FromCodePage(doc().m_pCurrent->m_strName); }
    EditorLinks& links() { return frame().links(); }

    // The look of the text at this position of the editor.
    QTextCharFormat formatAt(int position)
    {
        const QTextBlock block = editor().document()->findBlock(position);
        // Layout ranges count from the start of their block, while the position counts from the
        // start of the document.
        const int inBlock = position - block.position();
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            // The end is exclusive: a range with start 4 and length 8 covers 4 to 11.
            if (range.start <= inBlock && inBlock < range.start + range.length)
                return range.format;
        }
        // Text without a range of its own gets a default format, which has no underline and normal
        // weight.
        return {};
    }
    int positionOf(const QString& text)
    {
        // Each line end is one character in the plain text and one position in the document, so
        // the index serves as a position. Text that is absent gives -1, so callers must ask for
        // text the note holds.
        return static_cast<int>(editor().toPlainText().indexOf(text));
    }
    void putCaret(int position)
    {
        // textCursor() returns a copy; the caret moves only when the copy is set again.
        QTextCursor cursor = editor().textCursor();
        cursor.setPosition(position);
        editor().setTextCursor(cursor);
    }
};

} // namespace

void NodeLinksEditorTest::linksAreShownAndTheBytesStay()
{
    LinkFixture f;
    QVERIFY(f.open());
    // The 3 skips [[/ and lands on the first character of the name, inside the link.
    const QTextCharFormat link = f.formatAt(f.positionOf(QStringLiteral("[[/甲/乙")) + 3);
    QVERIFY(link.fontUnderline());
    QCOMPARE(link.underlineStyle(), QTextCharFormat::SingleUnderline);
    const QTextCharFormat missing = f.formatAt(f.positionOf(QStringLiteral("[[/none")) + 3);
    QCOMPARE(missing.underlineStyle(), QTextCharFormat::DashUnderline);
    QVERIFY(missing.foreground() != link.foreground());
    // In a code span: no link.
    QCOMPARE(f.formatAt(f.positionOf(QStringLiteral("[[/丙")) + 3).underlineStyle(),
             QTextCharFormat::NoUnderline);
    // Markdown is off by default: the heading is plain.
    QVERIFY(f.formatAt(2).fontWeight() != QFont::Bold);
    QVERIFY(!f.doc().m_bNoteModified);
    // Lines are joined with CR LF, the ending the note was written with, so the result can be
    // compared with the file's bytes.
    QCOMPARE(f.editor().ReadAll("\r\n"), kNoteA);

    // A node comes to have the missing path: its link is shown as found.
    CTreeNode* bing = f.doc().m_pHead->m_pNext->m_pNext;
    bing->m_strName.assign("none");
    // The node gets its name before the tree item does, so whatever reacts to the changed item
    // already finds /none among the paths.
    f.tree().GetTreeCtrl().SetItemText(bing->m_hItem, bing->m_strName);
    QCOMPARE(f.formatAt(f.positionOf(QStringLiteral("[[/none")) + 3).underlineStyle(),
             QTextCharFormat::SingleUnderline);
    QVERIFY(!f.doc().m_bNoteModified);
}

void NodeLinksEditorTest::markdownIsShownWhenAskedAndKept()
{
    LinkFixture f;
    QVERIFY(f.open());
    QVERIFY(!Profile().markdown());
    f.trigger(ID_VIEW_MARKDOWN);
    QVERIFY(Profile().markdown());
    f.frame().router().refresh();
    QVERIFY(f.frame().router().actions(ID_VIEW_MARKDOWN).constFirst()->isChecked());
    // Position 2 is the h of head, after the # and the space.
    QCOMPARE(f.formatAt(2).fontWeight(), QFont::Bold);
    QVERIFY(f.formatAt(f.positionOf(QStringLiteral("it*"))).fontItalic());
    // This position is the backtick itself, so the background covers the marks of the code span as
    // well as its text.
    QVERIFY(f.formatAt(f.positionOf(QStringLiteral("`[[/丙"))).background().style() != Qt::NoBrush);
    // The links look as before.
    QVERIFY(f.formatAt(f.positionOf(QStringLiteral("[[/甲/乙")) + 3).fontUnderline());
    QVERIFY(!f.doc().m_bNoteModified);
    QCOMPARE(f.editor().ReadAll("\r\n"), kNoteA);
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), kNoteA);

    // The same command switches the display off again.
    f.trigger(ID_VIEW_MARKDOWN);
    QVERIFY(!Profile().markdown());
    QVERIFY(f.formatAt(2).fontWeight() != QFont::Bold);
}

void NodeLinksEditorTest::ctrlClickTakesTheSelectionRoad_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<std::string>("noteOfA");
    // The typed ! stands before the note's first character, so a saved note is the old one with !
    // in front.
    QTest::newRow("nominal: Yes saves the edited note first") << PromptAnswer::Yes << "!" + kNoteA;
    QTest::newRow("nominal: No drops the edits") << PromptAnswer::No << kNoteA;
}

void NodeLinksEditorTest::ctrlClickTakesTheSelectionRoad()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(std::string, noteOfA);
    LinkFixture f;
    QVERIFY(f.open());
    f.frame().SetActivePane(&f.editor());
    f.editor().moveCursor(QTextCursor::Start);
    QTest::keyClicks(&f.editor(), QStringLiteral("!"));

    const int at = f.positionOf(QStringLiteral("甲/乙"));
    // A separate cursor finds the place of the link, so the editor's own caret stays where the
    // typing left it.
    QTextCursor cursor(f.editor().document());
    cursor.setPosition(at);
    // cursorRect() is in the viewport's coordinates, which is why the click below goes to the
    // viewport and not to the editor.
    const QPoint point = f.editor().cursorRect(cursor).center();
    f.prompts().answer(answer);
    QTest::mouseClick(f.editor().viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    QTRY_COMPARE(f.currentName(), QStringLiteral("乙"));

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    CompareBox(f.prompts().messages().front(), QStringLiteral("节点文件已经改变，是否保存？"),
               QStringLiteral("保存文件"), PromptButtons::YesNo, PromptIcon::None, &f.tree());
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), noteOfA);
    // The tree's selection and the document's current node must agree after the jump.
    QCOMPARE(f.tree().GetTreeCtrl().GetSelectedItem(), f.doc().m_pCurrent->m_hItem);
    QVERIFY(f.prompts().allAnswersUsed());
}

void NodeLinksEditorTest::ctrlEnterGoesAndAMissingNodeIsSaidSo()
{
    LinkFixture f;
    QVERIFY(f.open());
    f.frame().SetActivePane(&f.editor());
    // The caret just after a missing link's brackets.
    f.putCaret(f.positionOf(QStringLiteral("[[/none]]")) + 9);
    QTest::keyClick(&f.editor(), Qt::Key_Return, Qt::ControlModifier);
    // A missing node is reported in the status bar, without a box, and the current node stays.
    QCOMPARE(f.frame().frameStatusBar()->message(), QStringLiteral("没有节点的完整路径是 /none。"));
    QCOMPARE(f.currentName(), QStringLiteral("甲"));
    QVERIFY(!f.doc().m_bNoteModified);

    // Inside a code span, Ctrl+Enter is no link's.
    f.putCaret(f.positionOf(QStringLiteral("[[/丙")) + 3);
    QVERIFY(!f.links().GoToLinkAtCaret());

    // The caret is between the two opening brackets, the other edge of what counts as the link.
    f.putCaret(f.positionOf(QStringLiteral("[[/甲/乙")) + 1);
    QTest::keyClick(&f.editor(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(f.currentName(), QStringLiteral("乙"));
    QVERIFY(f.prompts().messages().empty());
}

void NodeLinksEditorTest::typingALinkOffersNodes()
{
    LinkFixture f;
    QVERIFY(f.open());
    f.frame().SetActivePane(&f.editor());
    f.editor().moveCursor(QTextCursor::End);
    LinkCompleter& completer = f.links().completer();
    // With nothing typed yet, all nodes are offered in tree order.
    QCOMPARE(completer.offers(QString()),
             (QStringList{QStringLiteral("/甲"), QStringLiteral("/甲/乙"), QStringLiteral("/丙")}));
    // The name first, then the paths that hold it.
    QCOMPARE(completer.offers(QStringLiteral("甲")),
             (QStringList{QStringLiteral("/甲"), QStringLiteral("/甲/乙")}));
    QCOMPARE(completer.offers(QStringLiteral("no node")), QStringList());

    QTest::keyClicks(&f.editor(), QStringLiteral("[["));
    QTRY_VERIFY(completer.isOpen());
    QCOMPARE(completer.completer().popup()->model()->rowCount(), 3);
    // Inserted, not typed: keyClicks() passes characters through Latin-1, which has no 乙.
    f.editor().insertPlainText(QStringLiteral("乙"));
    QTRY_VERIFY(completer.isOpen());
    // Only /甲/乙 holds the typed name, so one row is left of the three.
    QCOMPARE(completer.completer().popup()->model()->rowCount(), 1);
    QTest::keyClick(completer.completer().popup(), Qt::Key_Return);
    QVERIFY(!completer.isOpen());
    // Accepting replaces the typed 乙 with the full path and adds the closing brackets. The note
    // ends with a line break, so the link has the last line to itself.
    QVERIFY(f.editor().toPlainText().endsWith(QStringLiteral("\n[[/甲/乙]]")));
    QCOMPARE(f.editor().ReadAll("\r\n"), kNoteA + "[[/" + kJia + "/" + kYi + "]]");
    // Typing on after the link offers nothing.
    QTest::keyClicks(&f.editor(), QStringLiteral(" x"));
    QVERIFY(!completer.isOpen());
}

void NodeLinksEditorTest::linksAreCopied()
{
    LinkFixture f;
    QVERIFY(f.open());
    f.trigger(ID_NODE_COPY_LINK);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("[[/甲]]"));

    f.trigger(ID_EDIT_FIND);
    QTest::keyClicks(f.frame().findBar()->textField(), QStringLiteral("[["));
    // Both conditions are needed: the worker may be idle before the search has begun, and rows may
    // be there before it has ended. Each of the three notes holds [[, hence 3.
    QTRY_VERIFY(!f.frame().finder().worker().running() &&
                f.frame().findBar()->results().rowCount() == 3);
    const QList<QAction*> actions = f.frame().findBar()->resultList()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("复制为链接"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("全部复制为链接"));
    // Rows count from 0 in tree order, so row 1 is 乙.
    f.frame().findBar()->setCurrentRow(1);
    actions.at(0)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("[[/甲/乙]]"));
    actions.at(1)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("[[/甲]]\n[[/甲/乙]]\n[[/丙]]"));
}

void NodeLinksEditorTest::backlinksSearchTheNotesAsTheEditorHoldsThem()
{
    LinkFixture f;
    QVERIFY(f.open());
    f.frame().SetActivePane(&f.editor());
    f.editor().moveCursor(QTextCursor::End);
    // The text is only in the editor, not in the file, so a search that read 甲's note from disk
    // would miss it.
    f.editor().insertPlainText(QStringLiteral("`[[/甲]]` self [[/甲]]"));
    f.trigger(ID_NODE_BACKLINKS);
    FindBar& bar = *f.frame().findBar();
    QVERIFY(bar.isVisible());
    QCOMPARE(bar.text(), QStringLiteral("[[/甲]]"));
    QCOMPARE(bar.scope(), FindScope::Notes);
    // 丙's note has the text in code and behind an escape only: no link.
    QTRY_VERIFY(!f.frame().finder().worker().running() && bar.results().rowCount() > 0);
    QCOMPARE(bar.results().rowCount(), 2);
    QCOMPARE(FromCodePage(bar.results().hit(0).fullPath), QStringLiteral("/甲"));
    // The code span on the same line does not count as a match, though it appears in the text
    // before the match.
    QCOMPARE(bar.results().hit(0).noteMatches, 1u);
    QCOMPARE(FromCodePage(bar.results().hit(0).line->before), QStringLiteral("`[[/甲]]` self "));
    QCOMPARE(FromCodePage(bar.results().hit(1).fullPath), QStringLiteral("/甲/乙"));
    QCOMPARE(FromCodePage(bar.results().hit(1).line->before), QStringLiteral("back to "));

    // Gone to as a find result: the road asks about the edited note.
    f.prompts().answer(PromptAnswer::No);
    bar.setCurrentRow(1);
    QTest::keyClick(bar.resultList(), Qt::Key_Return);
    QCOMPARE(f.currentName(), QStringLiteral("乙"));
    // The jump selects the found link in 乙's note, not just its line.
    QCOMPARE(f.editor().textCursor().selectedText(), QStringLiteral("[[/甲]]"));
    QVERIFY(f.prompts().allAnswersUsed());

    // The same text typed is a search for text again, in code too.
    bar.textField()->setText(QString());
    // The field already held this text, and setting an equal text sends no change signal. Emptying
    // it first makes this a real change that starts a new search.
    bar.textField()->setText(QStringLiteral("[[/甲]]"));
    // There were two rows before as well, so the wait also looks for 丙 in the second. 甲 is no
    // longer found: the answer No dropped the inserted text, and its saved note has only the
    // longer [[/甲/乙]]. The row count is tested first, so that hit(1) is read only when it exists.
    QTRY_VERIFY(!f.frame().finder().worker().running() && bar.results().rowCount() == 2 &&
                FromCodePage(bar.results().hit(1).fullPath) == QStringLiteral("/丙"));
}

QTEST_MAIN(NodeLinksEditorTest)
#include "NodeLinksEditorTest.moc"
