// The tree pane's item model against a plain tree through runs of changes, and the
// texts it keeps without a copy.
#include "TreeModel.h"
#include "index/IndexFile.h"
#include "tree/TreeBuilder.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <map>
#include <random>

class TreeModelChangesTest : public QObject {
    Q_OBJECT

private slots:
    void changesAgreeWithAPlainTree_data();
    void changesAgreeWithAPlainTree();
    void keptTextsOutliveTheListThatHadThem();
    void aReorderKeepsWhatTheViewsHold();
};

namespace {

// The same tree kept plainly: each parent's children in order (null: the top level).
class PlainTree {
public:
    void insert(HTREEITEM item, HTREEITEM parent, int row)
    {
        auto& siblings = m_children[parent];
        siblings.insert(siblings.begin() + std::min<std::ptrdiff_t>(row, std::ssize(siblings)),
                        item);
        m_parents[item] = parent;
    }
    void remove(HTREEITEM item)
    {
        std::erase(m_children[m_parents.at(item)], item);
        std::vector<HTREEITEM> pending{item};
        while (!pending.empty()) {
            const HTREEITEM gone = pending.back();
            pending.pop_back();
            pending.insert(pending.end(), m_children[gone].begin(), m_children[gone].end());
            m_children.erase(gone);
            m_parents.erase(gone);
            m_removed.push_back(gone);
        }
    }
    void move(HTREEITEM item, HTREEITEM parent, int row)
    {
        std::erase(m_children[m_parents.at(item)], item);
        insert(item, parent, row);
    }
    bool isWithin(HTREEITEM item, HTREEITEM ancestor) const
    {
        for (; item; item = m_parents.at(item))
            if (item == ancestor)
                return true;
        return false;
    }

    std::map<HTREEITEM, std::vector<HTREEITEM>> m_children;
    std::map<HTREEITEM, HTREEITEM> m_parents;
    std::vector<HTREEITEM> m_removed;
};

// Every parent's children, rows and parents, as the calls and the views read them.
void CheckAgainst(const TreeModel& model, const PlainTree& plain)
{
    for (const auto& [parent, children] : plain.m_children) {
        QCOMPARE(model.GetChildItems(parent), children);
        QCOMPARE(model.GetChildCount(parent), static_cast<int>(children.size()));
        QCOMPARE(model.rowCount(model.indexOf(parent)), static_cast<int>(children.size()));
        for (std::size_t row = 0; row < children.size(); ++row) {
            const HTREEITEM child = children[row];
            const QModelIndex index = model.index(static_cast<int>(row), 0, model.indexOf(parent));
            QCOMPARE(model.itemAt(index), child);
            QCOMPARE(model.parent(index), model.indexOf(parent));
            QCOMPARE(model.GetItemRow(child), static_cast<int>(row));
            QCOMPARE(model.GetParentItem(child), parent);
            QCOMPARE(model.GetChildItem(parent, static_cast<int>(row)), child);
        }
        QCOMPARE(model.GetChildItem(parent, static_cast<int>(children.size())), nullptr);
    }
    for (const HTREEITEM gone : plain.m_removed) {
        QCOMPARE(model.GetItemRow(gone), -1);
        QCOMPARE(model.indexOf(gone), QModelIndex());
    }
}

} // namespace

void TreeModelChangesTest::changesAgreeWithAPlainTree_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("hubs"); // parents most items go under: long lists of children
    QTest::newRow("nominal: many small families") << 1u << 40;
    QTest::newRow("nominal: a few large families") << 2u << 3;
    QTest::newRow("robustness: one family grown and shrunk across sizes") << 3u << 1;
}

// Inserts, moves, reorders and removals at every row, with lists of children growing and
// shrinking past each size they are kept in.
void TreeModelChangesTest::changesAgreeWithAPlainTree()
{
    QFETCH(unsigned, seed);
    QFETCH(int, hubs);
    TreeModel model;
    QAbstractItemModelTester tester(&model);
    PlainTree plain;
    std::map<HTREEITEM, std::string> texts;
    std::mt19937 random(seed);
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    std::vector<HTREEITEM> live;
    const auto anyParent = [&]() -> HTREEITEM {
        if (live.empty() || pick(4) == 0)
            return nullptr;
        return live[pick(std::min<std::size_t>(live.size(), static_cast<std::size_t>(hubs)))];
    };
    for (int step = 0; step < 3000; ++step) {
        const std::size_t what = pick(11);
        if (what < 5 || live.size() < 3) {
            const HTREEITEM parent = anyParent();
            const int row = static_cast<int>(pick(plain.m_children[parent].size() + 2));
            const HTREEITEM item = model.InsertItemAt(std::to_string(step), parent, row);
            plain.insert(item, parent, row);
            texts[item] = std::to_string(step);
            live.push_back(item);
        } else if (what < 8) {
            const HTREEITEM item = live[pick(live.size())];
            const HTREEITEM parent = anyParent();
            const int row = static_cast<int>(pick(plain.m_children[parent].size() + 1));
            model.MoveItem(item, parent, row);
            if (!plain.isWithin(parent, item))
                plain.move(item, parent, row);
        } else if (what == 10) {
            const HTREEITEM parent = anyParent();
            std::vector<HTREEITEM> order = plain.m_children[parent];
            std::ranges::shuffle(order, random);
            model.ReorderChildren(parent, order);
            plain.m_children[parent] = order;
        } else {
            // One item, or a few at once, some of them maybe below others or neighbours.
            std::vector<HTREEITEM> doomed{live[pick(live.size())]};
            for (std::size_t more = what == 9 ? pick(4) : 0; more > 0; --more)
                doomed.push_back(pick(2) ? live[pick(live.size())]
                                         : model.GetChildItem(model.GetParentItem(doomed[0]),
                                                              model.GetItemRow(doomed[0]) + 1));
            model.DeleteItems(doomed);
            for (const HTREEITEM item : doomed)
                if (plain.m_parents.count(item))
                    plain.remove(item);
            std::erase_if(live, [&plain](HTREEITEM h) { return !plain.m_parents.count(h); });
        }
        if (step % 250 == 0)
            CheckAgainst(model, plain);
        if (QTest::currentTestFailed())
            return;
    }
    CheckAgainst(model, plain);
    for (const HTREEITEM item : live)
        QCOMPARE(model.GetItemText(item), texts[item]);
}

// A text handed over without a copy reads back for as long as the tree has its item,
// whatever becomes of the list it came from; emptying the tree lets the list's bytes go.
void TreeModelChangesTest::keptTextsOutliveTheListThatHadThem()
{
    TreeModel model;
    DocumentState doc;
    LoadIndex(doc, "\tOld\t\r\n/Old\tChild\t\r\n");
    BuildTree(doc, model);
    const HTREEITEM old = model.GetChildItem(nullptr, 0);
    const std::weak_ptr<const NodeArena> arena = doc.ShareArena();
    QCOMPARE(model.GetItemText(old), std::string("Old"));

    // The document drops its list and loads another before the tree is built again.
    doc.ClearNodes();
    LoadIndex(doc, "\tNew\t\r\n");
    QVERIFY(!arena.expired());
    QCOMPARE(model.GetItemText(old), std::string("Old"));
    QCOMPARE(model.data(model.index(0, 0, model.indexOf(old))).toString(), QStringLiteral("Child"));

    BuildTree(doc, model);
    QVERIFY(arena.expired());
    QCOMPARE(model.GetItemText(model.GetChildItem(nullptr, 0)), std::string("New"));

    // A rename is a copy of its own: the list may change the bytes it came from.
    std::string name = "Renamed";
    model.SetItemText(model.GetChildItem(nullptr, 0), name);
    name = "xxxxxxx";
    QCOMPARE(model.GetItemText(model.GetChildItem(nullptr, 0)), std::string("Renamed"));
    model.DeleteAllItems();
    doc.ClearNodes();
    QCOMPARE(model.rowCount(), 0);
}

// A reorder is one change of the layout: the views keep the selection, the current item
// and the open items where they went. An order that is not of the parent's children,
// each once, changes nothing.
void TreeModelChangesTest::aReorderKeepsWhatTheViewsHold()
{
    TreeModel model;
    QAbstractItemModelTester tester(&model);
    const HTREEITEM parent = model.InsertItem("P", nullptr);
    std::vector<HTREEITEM> children;
    for (const char* name : {"a", "b", "c", "d"})
        children.push_back(model.InsertItem(name, parent));
    const HTREEITEM below = model.InsertItem("below", children[1]);
    QTreeView view;
    view.setModel(&model);
    view.setSelectionModel(model.selectionModel());
    view.expand(model.indexOf(parent));
    view.expand(model.indexOf(children[1]));
    model.Select(children[2]);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);

    const std::vector<HTREEITEM> order{children[3], children[2], children[1], children[0]};
    model.ReorderChildren(parent, order);
    QCOMPARE(model.GetChildItems(parent), order);
    QCOMPARE(layouts.count(), 1);
    QCOMPARE(moves.count(), 0);
    QCOMPARE(model.GetSelectedItem(), children[2]);
    QCOMPARE(view.currentIndex(), model.indexOf(children[2]));
    QVERIFY(model.selectionModel()->isSelected(model.indexOf(children[2])));
    QVERIFY(view.isExpanded(model.indexOf(children[1])));
    QCOMPARE(model.GetParentItem(below), children[1]);
    QCOMPARE(model.GetItemRow(children[1]), 2);

    const std::vector<std::vector<HTREEITEM>> wrongOrders = {
        {children[0], children[1], children[2]},
        {order[0], order[0], order[2], order[3]},
        {below, order[1], order[2], order[3]}};
    for (const std::vector<HTREEITEM>& wrong : wrongOrders) {
        model.ReorderChildren(parent, wrong);
        QCOMPARE(model.GetChildItems(parent), order);
    }
    QCOMPARE(layouts.count(), 1);
}

QTEST_MAIN(TreeModelChangesTest)
#include "TreeModelChangesTest.moc"
