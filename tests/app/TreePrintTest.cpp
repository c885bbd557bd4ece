// Printing the tree pane: every item's name as the pane shows it, folded ones included,
// indented by its level, one a line, the pages numbered. And the real program asked to
// print without a printer: it never waits for anybody.
#include "CodePage.h"
#include "PagePrinting.h"
#include "PrintedPdf.h"
#include "ProgramFixture.h"

#include <QProcess>
#include <QTest>

class TreePrintTest : public QObject {
    Q_OBJECT

private slots:
    void printsEveryNameIndentedByLevelOnNumberedPages();
    void printingWithoutAPrinterEndsAtOnce_data();
    void printingWithoutAPrinterEndsAtOnce();
};

namespace {

// Ten chapters of four sections of three items: 170 names over more than one page.
struct Book {
    std::string index;
    QList<OutlineLine> shown; // in the pane's order, with their levels
};

Book ThreeLevels()
{
    Book book;
    const auto add = [&book](const QString& position, const QString& name, int depth) {
        book.index += ToCodePage(position) + '\t' + ToCodePage(name) + "\t\r\n";
        book.shown.push_back({name, depth});
    };
    for (int chapter = 1; chapter <= 10; ++chapter) {
        const QString chapterName = QStringLiteral("第%1章").arg(chapter);
        add(QString(), chapterName, 0);
        for (int section = 1; section <= 4; ++section) {
            const QString sectionName = QStringLiteral("Section %1.%2").arg(chapter).arg(section);
            add(u'/' + chapterName, sectionName, 1);
            for (int item = 1; item <= 3; ++item)
                add(u'/' + chapterName + u'/' + sectionName,
                    QStringLiteral("item-%1.%2.%3").arg(chapter).arg(section).arg(item), 2);
        }
    }
    return book;
}

} // namespace

void TreePrintTest::printsEveryNameIndentedByLevelOnNumberedPages()
{
    ProgramFixture f;
    const Book book = ThreeLevels();
    f.writeIndex(QStringLiteral("book.nid"), book.index);
    QVERIFY(f.start({QStringLiteral("book.nid")}));
    // What is folded on screen is printed all the same.
    f.tree().collapseAll();
    f.tree().expand(f.tree().model()->index(1, 0));

    QTest::keyClick(&f.tree(), Qt::Key_P, Qt::ControlModifier);

    QCOMPARE(f.print().asked(), 1);
    const QList<PrintedLine> printed = ReadPrintedLines(f.print().fileName());
    QVERIFY(!printed.isEmpty());
    const int pages = printed.back().page;
    QVERIFY2(pages >= 2, "170 names fill more than one page");
    QList<OutlineLine> names;
    std::map<int, qreal> leftOfLevel;
    int page = 0;
    for (qsizetype at = 0; at < printed.size(); ++at) {
        const PrintedLine& line = printed[at];
        // The last line of each page is its number and the count of pages.
        if (at + 1 == printed.size() || printed[at + 1].page != line.page) {
            QCOMPARE(line.page, ++page);
            QCOMPARE(line.text, QStringLiteral("%1 / %2").arg(page).arg(pages));
            continue;
        }
        const OutlineLine& expected = book.shown.value(names.size());
        names.push_back({line.text, expected.depth});
        // Each level starts at its own place, on every page.
        const auto [left, first] = leftOfLevel.emplace(expected.depth, line.left);
        QVERIFY2(first || qAbs(left->second - line.left) < 0.5, qPrintable(line.text));
    }
    QCOMPARE(names, book.shown);
    QCOMPARE(leftOfLevel.size(), std::size_t(3));
    const qreal step = leftOfLevel[1] - leftOfLevel[0];
    QVERIFY(step > 5);
    QVERIFY(qAbs(leftOfLevel[2] - leftOfLevel[1] - step) < 0.5);
}

void TreePrintTest::printingWithoutAPrinterEndsAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("why");
    QTest::newRow("robustness: /p without a default printer")
        << QStringList{"/p", "small.nid"} << "there is no default printer";
    QTest::newRow("robustness: /pt on a printer that is not there")
        << QStringList{"/pt", "small.nid", "Office laser", "driver", "port"}
        << "there is no printer named \"Office laser\"";
}

void TreePrintTest::printingWithoutAPrinterEndsAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, why);
    const NotebookFolder folder;
    NotebookFolder::write(folder.path() + QStringLiteral("/small.nid"), kSmallIndex);

    // The real program, with no print server to find printers on: a print dialog would
    // wait for an answer that never comes, and the run would time out.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("CUPS_SERVER"), folder.path() + QStringLiteral("/no-cups"));
    environment.remove(QStringLiteral("PRINTER"));
    environment.remove(QStringLiteral("LPDEST"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    program.start(QStringLiteral(PLUMARO_BINARY), arguments);
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program waited instead of ending");
    }

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("Plumaro: cannot print \"small.nid\": %1.\n").arg(why)),
             qPrintable(said));
}

QTEST_MAIN(TreePrintTest)
#include "TreePrintTest.moc"
