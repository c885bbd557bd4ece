// Laying an outline out on pages, without a printer: rows indented by level, pages of
// a given number of rows, long names wrapped rather than cut.
#include "PagePrinting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTest>

// Feeds outline lines, each a name and a level, to LayOutOutline and compares the pages of rows it
// returns, each row a text and an indent. The table covers how rows are split and indented, with
// names too short to wrap. The other test covers wrapping, where widths depend on the font, so it
// checks properties of the rows instead of exact breaks. The list types are declared as metatypes
// so that they can be columns of the table.
Q_DECLARE_METATYPE(QList<OutlineLine>)
Q_DECLARE_METATYPE(QList<OutlinePage>)

class PagePrintingTest : public QObject {
    Q_OBJECT

private slots:
    void outlineRowsGoOntoPages_data();
    void outlineRowsGoOntoPages();
    void longNamesWrapAtTheirIndent();
};

namespace {

// Wide enough for the one-letter names of the table to stay on one row each, so rows there match
// lines one to one.
constexpr qreal kWidth = 1000;
constexpr qreal kStep = 20;

} // namespace

void PagePrintingTest::outlineRowsGoOntoPages_data()
{
    QTest::addColumn<QList<OutlineLine>>("lines");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<QList<OutlinePage>>("pages");

    QTest::newRow("nominal: indented by level, two rows a page")
        << QList<OutlineLine>{{"A", 0}, {"B", 1}, {"C", 2}, {"D", 1}, {"E", 0}} << 2
        << QList<OutlinePage>{{{"A", 0}, {"B", 20}}, {{"C", 40}, {"D", 20}}, {{"E", 0}}};
    // Two lines at two rows a page must end after the first page, with no empty page behind it.
    QTest::newRow("nominal: a page just full")
        << QList<OutlineLine>{{"A", 0}, {"B", 1}} << 2 << QList<OutlinePage>{{{"A", 0}, {"B", 20}}};
    QTest::newRow("robustness: nothing to print is one empty page")
        << QList<OutlineLine>{} << 40 << QList<OutlinePage>{{}};
    QTest::newRow("robustness: a nameless item keeps its row")
        << QList<OutlineLine>{{"A", 0}, {"", 1}, {"C", 1}} << 40
        << QList<OutlinePage>{{{"A", 0}, {"", 20}, {"C", 20}}};
    // A row count below one is treated as one, so two lines take two pages.
    QTest::newRow("robustness: no room on the page still prints a row a page")
        << QList<OutlineLine>{{"A", 0}, {"B", 0}} << -1
        << QList<OutlinePage>{{{"A", 0}}, {{"B", 0}}};
    // Level 100000 times a step of 20 would indent by 2,000,000, so the indent is capped at 1000 /
    // 2 = 500.
    QTest::newRow("robustness: the deepest names keep half the width")
        << QList<OutlineLine>{{"A", 0}, {"Z", 100000}} << 40
        << QList<OutlinePage>{{{"A", 0}, {"Z", kWidth / 2}}};
}

void PagePrintingTest::outlineRowsGoOntoPages()
{
    QFETCH(QList<OutlineLine>, lines);
    QFETCH(int, rowsPerPage);
    QFETCH(QList<OutlinePage>, pages);

    QCOMPARE(LayOutOutline(lines, QFont(), nullptr, kWidth, kStep, rowsPerPage), pages);
}

void PagePrintingTest::longNamesWrapAtTheirIndent()
{
    const QFont font;
    const QFontMetricsF metrics(font);
    const QString words = QStringLiteral("a name of many words ").repeated(20).trimmed();
    // Has no spaces to break at, so it has to be split between characters.
    const QString unbroken = QStringLiteral("长").repeated(200);
    const qreal width = metrics.horizontalAdvance(QStringLiteral("a name of many words")) * 3;

    // 1000 rows a page keeps every wrapped row on one page, which lets the checks below look at
    // the first page alone.
    const QList<OutlinePage> pages =
        LayOutOutline({{QStringLiteral("top"), 0}, {words, 1}, {unbroken, 2}, {"last", 0}}, font,
                      nullptr, width, kStep, 1000);

    QCOMPARE(pages.size(), 1);
    const OutlinePage& rows = pages.front();
    QCOMPARE(rows.front(), (OutlineRow{QStringLiteral("top"), 0}));
    QCOMPARE(rows.back(), (OutlineRow{QStringLiteral("last"), 0}));
    // Every character of each name is printed, in rows within the width left of its indent.
    QString printedWords;
    QString printedUnbroken;
    for (const OutlineRow& row : rows.mid(1, rows.size() - 2)) {
        // The text is trimmed before measuring because a row keeps the space it was broken at, and
        // that space may hang over the edge.
        QVERIFY2(metrics.horizontalAdvance(row.text.trimmed()) <= width - row.indent,
                 qPrintable(row.text));
        // The indent tells the two long names apart: level 1 gives 20 and level 2 gives 40.
        if (row.indent == kStep)
            printedWords += row.text;
        else if (row.indent == 2 * kStep)
            printedUnbroken += row.text;
        else
            QFAIL(qPrintable(QStringLiteral("indent %1").arg(row.indent)));
    }
    // Joining the rows with nothing between them must give the name back, so a wrap may neither
    // drop the space at a break nor repeat a character.
    QCOMPARE(printedWords, words);
    QCOMPARE(printedUnbroken, unbroken);
    // Two rows are the short names. A row holds at most three of the twenty phrases, so the first
    // long name alone needs seven.
    QVERIFY(rows.size() > 2 + 6);
}

QTEST_MAIN(PagePrintingTest)
#include "PagePrintingTest.moc"
