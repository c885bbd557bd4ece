// The preview's page changed block by block: after every edit of a table of edits it
// holds what a page built afresh from the same note holds, and the text a whole-page
// rendering shows.
#include "markdown/PreviewBlocks.h"

#include "markdown/MarkdownHtml.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

// Checks PreviewBlocks from two sides: that a changed page equals a new one, and that little of it
// is replaced to get there. Notes are turned into HTML blocks by MarkdownToBlocks, one page is
// carried through edits with Replace, and its toHtml is compared with that of a page made another
// way. The two onlyTheChanged tests ask ChangeTo and ChangedBytes for the extent of a change, or
// look for marks left on paragraphs. A PreviewBlocks remembers the blocks of its page, so Build
// has to come first and the pair must stay together.
class PreviewBlocksTest : public QObject {
    Q_OBJECT

private slots:
    void changedPageIsTheFreshPage_data();
    void changedPageIsTheFreshPage();
    void changedListIsTheFreshList_data();
    void changedListIsTheFreshList();
    void onlyTheChangedBlocksAreReplaced();
    void onlyTheChangedItemsAreReplaced();
    void pageAtOnceIsThePageBlockByBlock_data();
    void pageAtOnceIsThePageBlockByBlock();
};

namespace {

// An edit of the note: at a place, so many bytes taken out and a text put in.
struct Edit {
    // Both numbers are QString positions, in UTF-16 units, so a Chinese character of these notes
    // counts as one. The place refers to the note as the earlier edits of the same row have left
    // it.
    qsizetype at;
    qsizetype removed;
    QString inserted;
};
using Edits = QList<Edit>;

MarkdownPage Page()
{
    // The callbacks need no notebook: each path is given an address, so no link counts as missing,
    // and a picture's destination is passed on unchanged. taskLinks turns the boxes into numbered
    // links, so an edit above a box can change its HTML.
    MarkdownPage page;
    page.nodeHref = [](std::string_view path) { return "plumaro-node:" + std::string(path); };
    page.pictureSrc = [](std::string_view destination) { return std::string(destination); };
    page.taskLinks = true;
    return page;
}

std::vector<std::string> BlocksOf(const QString& note)
{
    // Leaves out the lists, so the tests using this work with whole blocks and not with the items
    // inside a list.
    return MarkdownToBlocks(note.toStdString(), Page()).html;
}

void Build(PreviewBlocks& blocks, QTextDocument& page, const QString& note)
{
    // The HTML and the lists are taken from one rendering and handed over together, as the lists
    // describe that same HTML.
    MarkdownBlocks made = MarkdownToBlocks(note.toStdString(), Page());
    blocks.Build(page, std::move(made.html), std::move(made.lists));
}

void Replace(PreviewBlocks& blocks, QTextDocument& page, const QString& note)
{
    MarkdownBlocks made = MarkdownToBlocks(note.toStdString(), Page());
    blocks.Replace(page, std::move(made.html), std::move(made.lists));
}

const QString kNote = QStringLiteral("# 标题\n\n"
                                     "一段 [[/a]] 文字\n\n"
                                     "| 甲 | 乙 |\n|---|---|\n| 1 | 2 |\n\n"
                                     "- [ ] 待办\n  - [x] 已办\n\n"
                                     "![图](NoteDAT/images/a.png)\n\n"
                                     "> 引用\n\n"
                                     "---\n\n"
                                     "末段\n");

QString Inner(QString text)
{
    // Only line breaks at the start and spaces at the end are cut, so "\n\nab " becomes "ab". Line
    // breaks at the end stay and are compared.
    while (text.startsWith(u'\n'))
        text.remove(0, 1);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

qsizetype At(const QString& text)
{
    // Finds a place in the unedited note. A row with several edits has to add by hand what its
    // earlier edits moved.
    return kNote.indexOf(text);
}

const QString kLists = QStringLiteral("段\n\n"
                                      "- 一\n- 二\n  - 二甲\n  - [ ] 二乙\n- 三\n- 四\n\n"
                                      "3. 甲\n4. 乙\n5. 丙\n\n"
                                      "- 松一\n\n- 松二\n\n  续\n- 松三\n\n"
                                      "末\n");

qsizetype InLists(const QString& text)
{
    return kLists.indexOf(text);
}

// After every edit the page changed holds what a fresh page holds, and the text a
// whole page shows.
void CompareEachEdit(QString note, const Edits& edits)
{
    // One page goes through the whole row, so a mistake left by one edit also shows in the
    // comparisons after the next. The note is a copy, and the caller's text stays as it was.
    QTextDocument changed;
    PreviewBlocks blocks;
    Build(blocks, changed, note);
    for (const Edit& edit : edits) {
        note.replace(edit.at, edit.removed, edit.inserted);
        Replace(blocks, changed, note);

        QTextDocument fresh;
        PreviewBlocks freshBlocks;
        Build(freshBlocks, fresh, note);
        // toHtml covers formats, links and tables as well as the text. This compares two pages
        // made by PreviewBlocks, so the plain text is also held against Qt's own reading of the
        // whole HTML below.
        QCOMPARE(changed.toHtml(), fresh.toHtml());
        // The text a whole page shows, but at its ends: the page opens with an empty
        // block of no height, where a whole page opens with an empty line before a
        // table and ends in a space.
        QTextDocument whole;
        whole.setHtml(QString::fromStdString(MarkdownToHtml(note.toStdString(), Page())));
        QCOMPARE(Inner(changed.toPlainText()), Inner(whole.toPlainText()));
    }
}

} // namespace

Q_DECLARE_METATYPE(Edits)

void PreviewBlocksTest::changedPageIsTheFreshPage_data()
{
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QStringList>("holds");
    const QStringList links{QStringLiteral("plumaro-task:1"), QStringLiteral("plumaro-task:2"),
                            QStringLiteral("plumaro-node:/a"),
                            QStringLiteral("NoteDAT/images/a.png")};
    // The second place is one further on because the x typed first has moved the text: 文字 becomes
    // x文字 and then xy文字.
    QTest::newRow("nominal: typing in a paragraph")
        << Edits{{At("文字"), 0, "x"}, {At("文字") + 1, 0, "y"}} << links;
    QTest::newRow("nominal: inside a table")
        << Edits{{At("| 1"), 0, "| 3 | 4 |\n"}, {At("甲"), 1, "丙"}} << links;
    QTest::newRow("nominal: a paragraph split and joined again")
        << Edits{{At("文字"), 0, "\n\n"}, {At("文字"), 2, ""}} << links;
    QTest::newRow("nominal: the heading deleted") << Edits{{0, At("一段"), ""}} << links;
    QTest::newRow("nominal: a heading put before the first block")
        << Edits{{0, 0, "## 新\n\n"}} << links;
    QTest::newRow("nominal: a fence that makes the rest code, and taken out")
        << Edits{{At("- [ ]"), 0, "```\n"}, {At("- [ ]"), 4, ""}} << links;
    // The only row that expects fewer links: the node link stands above the fence, while the task
    // boxes and the picture below it have become code.
    QTest::newRow("nominal: a fence left open")
        << Edits{{At("- [ ]"), 0, "```\n"}} << QStringList{QStringLiteral("plumaro-node:/a")};
    // The table put in is 13 characters long and 12 are taken out, so one empty line stays before
    // the heading. It makes no block, and the page must still be equal to a fresh one.
    QTest::newRow("nominal: a table put first and taken out again")
        << Edits{{0, 0, "|x|\n|-|\n|y|\n\n"}, {0, 12, ""}} << links;
    QTest::newRow("nominal: two lists made one")
        << Edits{{At("![图]"), 0, "- 又\n\n"}, {At("![图]") - 2, 2, ""}} << links;
    QTest::newRow("nominal: the rule and the last paragraph deleted")
        << Edits{{At("\n---\n"), kNote.size() - At("\n---\n"), ""}} << links;
    // Between the two edits the note is empty, so the page must go down to no blocks at all and be
    // filled again from there.
    QTest::newRow("robustness: everything deleted and written again")
        << Edits{{0, kNote.size(), ""}, {0, 0, kNote}} << links;
}

void PreviewBlocksTest::changedPageIsTheFreshPage()
{
    QFETCH(Edits, edits);
    QFETCH(QStringList, holds);
    QString note = kNote;
    CompareEachEdit(note, edits);
    // A failed QCOMPARE returned only from CompareEachEdit, so without this check the test would
    // carry on after a failure.
    if (QTest::currentTestFailed())
        return;
    for (const Edit& edit : edits)
        note.replace(edit.at, edit.removed, edit.inserted);
    // Two pages that both lost a link would still be equal. The final note is therefore built once
    // more and searched for the links the row names.
    QTextDocument page;
    PreviewBlocks blocks;
    Build(blocks, page, note);
    const QString html = page.toHtml();
    for (const QString& link : holds)
        QVERIFY2(html.contains(link), qPrintable(link));
}

void PreviewBlocksTest::changedListIsTheFreshList_data()
{
    QTest::addColumn<Edits>("edits");
    const qsizetype two = InLists("二\n") + 1;
    // The third edit leaves a lone star, which is plain text. The fourth gives 二xy*z*, where the
    // same star opens an emphasis, so the item's earlier text changes its meaning too.
    QTest::newRow("nominal: typing in an item")
        << Edits{{two, 0, "x"}, {two + 1, 0, "y"}, {two + 2, 0, "*"}, {two + 3, 0, "z*"}};
    // The x moves the rest by one, so the y lands just before 四, still in the last item.
    QTest::newRow("nominal: typing in the first and in the last item")
        << Edits{{InLists("一") + 1, 0, "x"}, {InLists("四") + 1, 0, "y"}};
    QTest::newRow("nominal: typing in a sublist's item") << Edits{{InLists("二甲") + 2, 0, "x"}};
    // After the first edit an empty line stands between 三 and 四, which makes the list loose and
    // puts its items in paragraphs. The second edit fills that line with a new item, and the list
    // is tight again.
    QTest::newRow("nominal: an item split with Enter")
        << Edits{{InLists("三") + 1, 0, "\n"}, {InLists("三") + 2, 0, "- 新"}};
    QTest::newRow("nominal: the first item split") << Edits{{InLists("一") + 1, 0, "\n- 零"}};
    QTest::newRow("nominal: items joined") << Edits{{InLists("三") + 1, 3, ""}};
    QTest::newRow("nominal: an item indented into a sublist")
        << Edits{{InLists("- 三"), 0, "  "}, {InLists("- 三"), 2, ""}};
    QTest::newRow("nominal: an item added to the end of a numbered list")
        << Edits{{InLists("丙") + 1, 0, "\n6. 丁"}, {InLists("乙") + 1, 0, "x"}};
    QTest::newRow("nominal: typing in a loose list's item")
        << Edits{{InLists("松二") + 2, 0, "x"}, {InLists("续") + 1, 0, "y"}};
    QTest::newRow("nominal: a task box ticked in an item") << Edits{{InLists("[ ]") + 1, 1, "x"}};
    // The new box takes number 1 and the one of 二乙 goes from 1 to 2. An item whose own text did
    // not change must therefore be replaced as well, or its link would tick the wrong box.
    QTest::newRow("nominal: a task item added before another")
        << Edits{{InLists("  - [ ]"), 0, "  - [x] 新\n"}};
    // A list cannot mix bullets and numbers, so the one list becomes three: bullets up to 二, a
    // numbered list with 三, and bullets again from 四.
    QTest::newRow("nominal: a bullet changed to a number") << Edits{{InLists("- 三"), 1, "1."}};
    // The items keep their text and only the list's first number goes from 3 to 1, so comparing
    // items alone would miss this change.
    QTest::newRow("nominal: a numbered list's start changed") << Edits{{InLists("3."), 1, "1"}};
    QTest::newRow("nominal: a tight list made loose") << Edits{{InLists("- 二"), 0, "\n"}};
    QTest::newRow("robustness: an empty item and a list that opens an item")
        << Edits{{InLists("三") + 1, 0, "\n-\n- - 深"}, {InLists("三") + 1, 0, "x"}};
}

void PreviewBlocksTest::changedListIsTheFreshList()
{
    QFETCH(Edits, edits);
    CompareEachEdit(kLists, edits);
}

void PreviewBlocksTest::onlyTheChangedBlocksAreReplaced()
{
    QTextDocument page;
    PreviewBlocks blocks;
    blocks.Build(page, BlocksOf(kNote));
    QString note = kNote;
    note.insert(At("| 1"), QStringLiteral("| 3 | 4 |\n"));
    const PreviewBlocks::Change change = blocks.ChangeTo(BlocksOf(note));
    // The heading is block 0, the paragraph 1 and the table 2, and a row added to the table gives
    // one new block for one old.
    QCOMPARE(change.first, 2u);
    QCOMPARE(change.oldCount, 1u);
    QCOMPARE(change.newCount, 1u);
    note.insert(0, QStringLiteral("\n\n\n"));
    // Empty lines make no block, so the table is still the only difference. It is found a second
    // time because ChangeTo only compares: had it taken over the new blocks, the count would now
    // be 0.
    QCOMPARE(blocks.ChangeTo(BlocksOf(note)).newCount, 1u);
}

// A keystroke in one item of a long list replaces that item, not the list: the other
// items' paragraphs stay where they were, and only that item's HTML is counted.
void PreviewBlocksTest::onlyTheChangedItemsAreReplaced()
{
    QTextDocument page;
    PreviewBlocks blocks;
    Build(blocks, page, kLists);
    constexpr int kKept = 7;
    // A user state belongs to the paragraph it was set on, and a newly made paragraph starts with
    // -1. Finding the mark again after the change shows that the paragraph was not made anew.
    QTextBlock first = page.findBlock(int(page.toPlainText().indexOf(u'一')));
    page.findBlock(int(page.toPlainText().indexOf(u'四'))).setUserState(kKept);
    first.setUserState(kKept);
    QString note = kLists;
    note.insert(InLists("三") + 1, u'x');
    const MarkdownBlocks made = MarkdownToBlocks(note.toStdString(), Page());
    // This must be asked before Replace, which makes the new blocks the known ones. The expected
    // size is 14 bytes, as 三 takes three in UTF-8.
    QCOMPARE(blocks.ChangedBytes(made.html, made.lists), std::string("<li>三x</li>\n").size());
    Replace(blocks, page, note);
    QCOMPARE(page.findBlock(first.position()).userState(), kKept);
    // The x put in before it has moved 四 by one position, so it is searched for again. 一 stands
    // before the change and is found at its old position.
    const int changedLast = int(page.toPlainText().indexOf(u'四'));
    QCOMPARE(page.findBlock(changedLast).userState(), kKept);
}

void PreviewBlocksTest::pageAtOnceIsThePageBlockByBlock_data()
{
    QTest::addColumn<QString>("note");
    QTest::newRow("nominal: every kind of block") << kNote;
    // A table is a frame in a QTextDocument, with text blocks around it. A page's start and end
    // and the place between two tables are where the two ways of building could differ by an empty
    // block.
    QTest::newRow("nominal: a table first, tables in a row, a table last")
        << QStringLiteral("|a|\n|-|\n|1|\n\n|b|\n|-|\n|2|\n\n段\n\n|c|\n|-|\n|3|\n");
    // Here one block of the note makes several paragraphs in the page, so a block's place cannot
    // be had by counting paragraphs.
    QTest::newRow("nominal: blocks of several paragraphs")
        << QStringLiteral("```\n一\n\n二\n```\n\n> 甲\n>\n> - 乙\n>   1. 丙\n\n"
                          "- 一\n\n  二\n- 三\n\n1. 四\n2. 五\n\n行一  \n行二\n");
    QTest::newRow("nominal: a heading, a rule and a list only")
        << QStringLiteral("# 甲\n***\n- 乙\n");
    QTest::newRow("robustness: raw HTML, which makes nothing of its own")
        << QStringLiteral("段\n\n<div>x</div>\n\n<div>y</div>\n\n末\n");
    QTest::newRow("robustness: a note of one block") << QStringLiteral("段");
}

// The page made from the whole HTML at once holds what the blocks put in one by one
// give, so that a page changed after it is still a fresh page.
void PreviewBlocksTest::pageAtOnceIsThePageBlockByBlock()
{
    QFETCH(QString, note);
    const QString style = QStringLiteral("pre { background-color: #f4f4f4; }"
                                         "th, td { border: 1px solid #c0c0c0; }");
    QTextDocument atOnce;
    // Qt applies the default style sheet to HTML as it is inserted, not to what is already there,
    // so it has to be set before the page is built.
    atOnce.setDefaultStyleSheet(style);
    PreviewBlocks built;
    built.Build(atOnce, BlocksOf(note));
    QTextDocument oneByOne;
    oneByOne.setDefaultStyleSheet(style);
    PreviewBlocks replaced;
    // Starting from no blocks makes Replace insert the whole note as a change, the other way to
    // the same page.
    replaced.Build(oneByOne, {});
    replaced.Replace(oneByOne, BlocksOf(note));
    QCOMPARE(atOnce.toHtml(), oneByOne.toHtml());
    // Each block where the page says: a block put after the last replaces only it, and
    // takes the page's style as the blocks made at once do.
    note += QStringLiteral("\n\n```\n码\n```\n");
    built.Replace(atOnce, BlocksOf(note));
    replaced.Replace(oneByOne, BlocksOf(note));
    QCOMPARE(atOnce.toHtml(), oneByOne.toHtml());
    // Equal pages could both lack the style, so the code block's colour is looked for as well.
    QVERIFY(atOnce.toHtml().contains(QStringLiteral("background-color:#f4f4f4")));
}

QTEST_MAIN(PreviewBlocksTest)
#include "PreviewBlocksTest.moc"
