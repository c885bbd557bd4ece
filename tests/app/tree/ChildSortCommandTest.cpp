// The commands that sort the current node's children: pinyin and the alphabet by name,
// the code page's bytes by code; one undo; and the index read again shows the order.
#include "CodePage.h"
#include "Resource.h"
#include "app/NodeCommandScripts.h"

namespace {

// The rows of P with these children, none with a note; then Z at the top level.
Rows Parent(const QStringList& children)
{
    Rows rows{{"", "P", true}};
    for (const QString& child : children)
        rows.push_back({"/P", ToCodePage(child), true});
    rows.push_back({"/P/" + ToCodePage(children.front()), "below", true});
    rows.push_back({"", "Z", true});
    return rows;
}

QString Shown(const QStringList& children, const QString& first)
{
    QString shown = QStringLiteral("P\n");
    for (const QString& child : children) {
        shown += QStringLiteral("  ") + child + u'\n';
        if (child == first)
            shown += QStringLiteral("    below\n");
    }
    return shown + QStringLiteral("Z\n");
}

// The rows of a stored index, to open it again.
Rows RowsOf(const std::string& index)
{
    Rows rows;
    std::size_t start = 0;
    while (start < index.size()) {
        const std::size_t end = index.find("\r\n", start);
        const std::string line = index.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab + 1);
        rows.push_back({line.substr(0, tab), line.substr(tab + 1, tab2 - tab - 1), true});
        start = end + 2;
    }
    return rows;
}

// Chinese names: level-one characters, a level-two one (仨) and one of the extension (丂),
// whose bytes stand apart from their readings.
const QStringList kChinese = {QStringLiteral("赵"), QStringLiteral("仨"), QStringLiteral("李"),
                              QStringLiteral("丂"), QStringLiteral("张"), QStringLiteral("阿"),
                              QStringLiteral("王")};
const QStringList kLatin = {QStringLiteral("cherry"), QStringLiteral("Banana"),
                            QStringLiteral("apple"), QStringLiteral("Date")};

} // namespace

class ChildSortCommandTest : public QObject {
    Q_OBJECT

private slots:
    void sortsAndReadsBackAsShown_data();
    void sortsAndReadsBackAsShown();
    void oneUndoPutsTheOrderBack();
    void enabledForTwoChildrenOrMore();
};

void ChildSortCommandTest::sortsAndReadsBackAsShown_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("Chinese by name: pinyin")
        << kChinese << ID_NODE_SORT_BY_NAME
        << QStringList{"阿", "丂", "李", "仨", "王", "张", "赵"};
    QTest::newRow("Chinese by code: GB18030 bytes")
        << kChinese << ID_NODE_SORT_BY_CODE
        << QStringList{"丂", "阿", "李", "王", "张", "赵", "仨"};
    QTest::newRow("Latin by name: the alphabet, either case")
        << kLatin << ID_NODE_SORT_BY_NAME << QStringList{"apple", "Banana", "cherry", "Date"};
    QTest::newRow("Latin by code: capitals first")
        << kLatin << ID_NODE_SORT_BY_CODE << QStringList{"Banana", "Date", "apple", "cherry"};
}

void ChildSortCommandTest::sortsAndReadsBackAsShown()
{
    QFETCH(QStringList, children);
    QFETCH(int, command);
    QFETCH(QStringList, sorted);
    TreePaneFixture f(Parent(children));
    f.click("P");
    f.doc().m_bTreeModified = false;
    f.pane().runCommand(command);
    const QString shown = Shown(sorted, children.front());
    QCOMPARE(f.shownTree(), shown);
    QVERIFY(f.doc().m_bTreeModified);
    QCOMPARE(f.currentName(), std::string("P"));
    QCOMPARE(f.selectedName(), std::string("P"));

    TreePaneFixture reopened(RowsOf(StoreIndex(f.doc())));
    QCOMPARE(reopened.shownTree(), shown);
    QVERIFY(f.prompts().messages().empty());
}

void ChildSortCommandTest::oneUndoPutsTheOrderBack()
{
    TreePaneFixture f(Parent(kLatin));
    f.click("P");
    // The child that has one below it is open, and stays so through every step.
    const HTREEITEM open = f.node("cherry")->m_hItem;
    f.pane().setExpanded(f.pane().GetTreeCtrl().indexOf(open), true);
    const auto stillOpen = [&f, open] {
        return f.node("cherry")->m_hItem == open &&
               f.pane().isExpanded(f.pane().GetTreeCtrl().indexOf(open));
    };
    const std::string storedBefore = StoreIndex(f.doc());
    const QString shownBefore = f.shownTree();
    f.pane().runCommand(ID_NODE_SORT_BY_NAME);
    const QString shownAfter = f.shownTree();
    QVERIFY(stillOpen());

    f.pane().runCommand(ID_EDIT_UNDO);
    QCOMPARE(f.shownTree(), shownBefore);
    QCOMPARE(StoreIndex(f.doc()), storedBefore);
    QCOMPARE(f.currentName(), std::string("P"));
    QCOMPARE(f.selectedName(), std::string("P"));
    QVERIFY(stillOpen());
    QVERIFY(!Enabled(f.pane(), ID_EDIT_UNDO));
    f.pane().runCommand(ID_EDIT_REDO);
    QCOMPARE(f.shownTree(), shownAfter);
    QVERIFY(stillOpen());
}

void ChildSortCommandTest::enabledForTwoChildrenOrMore()
{
    TreePaneFixture f({{"", "P", true}, {"/P", "a", true}, {"/P", "b", true}});
    f.click("P");
    QVERIFY(Enabled(f.pane(), ID_NODE_SORT_BY_NAME));
    QVERIFY(Enabled(f.pane(), ID_NODE_SORT_BY_CODE));
    f.click("a");
    QVERIFY(!Enabled(f.pane(), ID_NODE_SORT_BY_NAME));
    QVERIFY(!Enabled(f.pane(), ID_NODE_SORT_BY_CODE));
    // Already in order: nothing to undo, and the tree is not changed.
    f.click("P");
    f.doc().m_bTreeModified = false;
    f.pane().runCommand(ID_NODE_SORT_BY_CODE);
    QVERIFY(!f.doc().m_bTreeModified);
    QVERIFY(!Enabled(f.pane(), ID_EDIT_UNDO));
}

QTEST_MAIN(ChildSortCommandTest)
#include "ChildSortCommandTest.moc"
