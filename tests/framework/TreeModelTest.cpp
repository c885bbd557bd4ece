// The tree pane's item model: handles, appending, bulk filling and the synchronous
// selection report when items go away.
#include "TreeModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <map>

namespace {

// Records the selected item each time the model reports a change, as the pane reads it.
class SelectionLog {
public:
    // Only changes after construction are recorded, so tests make their first selection before
    // creating the log. The lambda holds this, so the log must stay at its address while the model
    // can still report.
    explicit SelectionLog(TreeModel& model) : m_model(model)
    {
        // The selected item is read inside the signal, not afterwards: the entry is what a
        // listener sees at that moment, even if the selection changes again later.
        QObject::connect(&model, &TreeModel::selectedItemChanged,
                         [this] { m_reports.push_back(m_model.GetSelectedItem()); });
    }
    const std::vector<HTREEITEM>& reports() const { return m_reports; }

private:
    TreeModel& m_model;
    std::vector<HTREEITEM> m_reports;
};

// A { A1 { A11 }, A2, A3 }, by name.
std::map<QString, HTREEITEM> InsertFamily(TreeModel& model)
{
    // Parents go in before their children because each call looks up the parent's handle in the
    // map. A name not yet there would give a null handle, and the item would land at the top
    // level.
    std::map<QString, HTREEITEM> items;
    items["A"] = model.InsertItem("A", nullptr);
    items["A1"] = model.InsertItem("A1", items["A"]);
    items["A11"] = model.InsertItem("A11", items["A1"]);
    items["A2"] = model.InsertItem("A2", items["A"]);
    items["A3"] = model.InsertItem("A3", items["A"]);
    return items;
}

} // namespace

// Each test builds its own TreeModel. Those that attach a QAbstractItemModelTester also have the
// general rules of Qt item models checked at every signal, so a wrong begin/end pair or parent
// index fails the test even where no line compares it.
class TreeModelTest : public QObject {
    Q_OBJECT

private slots:
    void insertAppendsLastAndGivesHandles();
    void insertUnderARemovedItemMakesNothing();
    void bulkFillAnnouncesOneReset();
    void singleInsertsAnnounceTheirRows();
    void deleteItemRemovesTheSubtree();
    void itemsInDisplayOrderGoDepthFirst();
    void deletingTheSelectedItemReportsTheNewSelection_data();
    void deletingTheSelectedItemReportsTheNewSelection();
    void deleteAllItemsReportsNoSelection();
    void deletingAnUnselectedItemReportsNothing();
    void deletingSeveralItemsMovesTheSelectionOnce_data();
    void deletingSeveralItemsMovesTheSelectionOnce();
    void setItemTextDecodesTheCodePage();
    void textsOfEverySizeAreKept();
    void aClickInTheViewIsReportedAsItHappens();
};

void TreeModelTest::insertAppendsLastAndGivesHandles()
{
    TreeModel model;
    QAbstractItemModelTester tester(&model);
    const HTREEITEM a = model.InsertItem("A", nullptr);
    const HTREEITEM b = model.InsertItem("B", a);
    const HTREEITEM c = model.InsertItem("C", a);
    const HTREEITEM z = model.InsertItem("Z", nullptr);

    QVERIFY(a && b && c && z);
    QCOMPARE(model.GetChildItems(nullptr), (std::vector<HTREEITEM>{a, z}));
    QCOMPARE(model.GetChildItems(a), (std::vector<HTREEITEM>{b, c}));
    QCOMPARE(model.GetParentItem(c), a);
    // Null stands for the top level both ways: as the parent passed in and as the parent given
    // back.
    QCOMPARE(model.GetParentItem(a), nullptr);
    QCOMPARE(model.itemAt(model.indexOf(c)), c);
    QCOMPARE(model.indexOf(c).row(), 1);
    // Inserting selects nothing, not even the first item of an empty tree.
    QCOMPARE(model.GetSelectedItem(), nullptr);
}

void TreeModelTest::insertUnderARemovedItemMakesNothing()
{
    TreeModel model;
    const HTREEITEM a = model.InsertItem("A", nullptr);
    const HTREEITEM b = model.InsertItem("B", a);
    model.DeleteItem(a);

    // b went away together with its parent a. A stale parent must give null; treating it like a
    // null parent would put C at the top level.
    QCOMPARE(model.InsertItem("C", b), nullptr);
    QCOMPARE(model.indexOf(b), QModelIndex());
    QCOMPARE(model.rowCount(), 0);
}

void TreeModelTest::bulkFillAnnouncesOneReset()
{
    TreeModel model;
    model.InsertItem("old", nullptr);
    QTreeView view;
    view.setModel(&model);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);

    {
        // The reset lasts as long as this object, so the counts are checked only after the scope
        // closes.
        TreeModel::BulkFill fill(model);
        model.DeleteAllItems();
        HTREEITEM parent = nullptr;
        // Every tenth item, n0, n10 up to n90, goes to the top level and each other item goes
        // under the one before it. That makes ten chains, each ten levels deep.
        for (int i = 0; i < 100; ++i)
            parent = model.InsertItem("n" + std::to_string(i), i % 10 ? parent : nullptr);
    }

    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    // Ten rows and not eleven: the item named old is gone too.
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(view.model()->rowCount(), 10);
}

void TreeModelTest::singleInsertsAnnounceTheirRows()
{
    TreeModel model;
    QAbstractItemModelTester tester(&model);
    const HTREEITEM a = model.InsertItem("A", nullptr);
    // Created after A is inserted, so only B and C are counted.
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);

    model.InsertItem("B", a);
    model.InsertItem("C", a);

    QCOMPARE(inserts.count(), 2);
    // The arguments of rowsInserted are the parent, the first row and the last row. The second
    // signal is for C, which goes in at row 1 behind B.
    QCOMPARE(inserts.at(1).at(0).value<QModelIndex>(), model.indexOf(a));
    QCOMPARE(inserts.at(1).at(1).toInt(), 1);
}

void TreeModelTest::deleteItemRemovesTheSubtree()
{
    TreeModel model;
    QAbstractItemModelTester tester(&model);
    const HTREEITEM a = model.InsertItem("A", nullptr);
    const HTREEITEM b = model.InsertItem("B", a);
    const HTREEITEM b1 = model.InsertItem("B1", b);
    const HTREEITEM c = model.InsertItem("C", a);
    model.SetItemData(b1, 41);
    model.SetItemData(c, 42);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);

    model.DeleteItem(b);

    // One signal for the whole subtree: b is announced, and b1 goes with it without a signal of
    // its own.
    QCOMPARE(removals.count(), 1);
    QCOMPARE(model.GetChildItems(a), std::vector<HTREEITEM>{c});
    // c moved up from row 1, so the row of an index must follow the removal.
    QCOMPARE(model.indexOf(c).row(), 0);
    QCOMPARE(model.indexOf(b1), QModelIndex());
    // Handles of removed items may still be passed in. They read as an empty text and zero data,
    // and the 41 stored before is not given back.
    QCOMPARE(model.GetItemText(b1), std::string());
    QCOMPARE(model.GetItemData(b1), std::uintptr_t(0));
    QCOMPARE(model.GetItemData(c), std::uintptr_t(42));
    model.DeleteItem(b1); // a stale handle does nothing
    QCOMPARE(model.rowCount(model.indexOf(a)), 1);
}

void TreeModelTest::itemsInDisplayOrderGoDepthFirst()
{
    TreeModel model;
    QCOMPARE(model.ItemsInDisplayOrder(), std::vector<HTREEITEM>{});
    // C goes in before B, so the order of insertion (a, c, b, b1, d, c1) differs from the display
    // order and cannot pass for it.
    const HTREEITEM a = model.InsertItem("A", nullptr);
    const HTREEITEM c = model.InsertItem("C", nullptr);
    const HTREEITEM b = model.InsertItem("B", a);
    const HTREEITEM b1 = model.InsertItem("B1", b);
    const HTREEITEM d = model.InsertItem("D", a);
    const HTREEITEM c1 = model.InsertItem("C1", c);
    QCOMPARE(model.ItemsInDisplayOrder(), (std::vector<HTREEITEM>{a, b, b1, d, c, c1}));

    // Removed items are gone from it.
    model.DeleteItem(b);
    QCOMPARE(model.ItemsInDisplayOrder(), (std::vector<HTREEITEM>{a, d, c, c1}));
}

void TreeModelTest::deletingTheSelectedItemReportsTheNewSelection_data()
{
    // Tree: A { A1 { A11 }, A2, A3 }, Z
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("selectedAfter"); // empty: none

    // The rows follow one rule: the next sibling of the deleted item, else the previous one, else
    // the parent, else nothing.
    QTest::newRow("nominal: the next sibling") << "A1"
                                               << "A1"
                                               << "A2";
    QTest::newRow("nominal: the previous sibling when it was the last") << "A3"
                                                                        << "A3"
                                                                        << "A2";
    // The new selection is sought from the deleted item, not from the selected one: A11 has no
    // siblings, but A1 is followed by A2.
    QTest::newRow("nominal: a descendant selected moves off the whole subtree") << "A11"
                                                                                << "A1"
                                                                                << "A2";
    QTest::newRow("nominal: the parent when it was the only child") << "A11"
                                                                    << "A11"
                                                                    << "A1";
    QTest::newRow("nominal: a top-level item with a sibling") << "A2"
                                                              << "A"
                                                              << "Z";
    QTest::newRow("robustness: the only top-level item leaves none") << "Z"
                                                                     << "Z"
                                                                     << "";
}

void TreeModelTest::deletingTheSelectedItemReportsTheNewSelection()
{
    QFETCH(QString, selected);
    QFETCH(QString, deleted);
    QFETCH(QString, selectedAfter);

    TreeModel model;
    QAbstractItemModelTester tester(&model);
    std::map<QString, HTREEITEM> items = InsertFamily(model);
    // Z must be the only top-level item for its row, so A and everything below it is removed
    // before Z is inserted.
    if (deleted == "Z")
        model.DeleteItem(items["A"]);
    items["Z"] = model.InsertItem("Z", nullptr);
    model.Select(items[selected]);
    SelectionLog log(model);
    HTREEITEM stillThereDuringReport = nullptr;
    const HTREEITEM doomed = items[deleted];
    // Notes whether the doomed item still has a valid index during the report. The selection has
    // to move before the rows go, so that listeners can still read the item they are leaving.
    QObject::connect(&model, &TreeModel::selectedItemChanged, [&] {
        stillThereDuringReport = model.indexOf(doomed).isValid() ? doomed : nullptr;
    });

    model.DeleteItem(doomed);

    const HTREEITEM expected = selectedAfter.isEmpty() ? nullptr : items[selectedAfter];
    // Exactly one report, with no null entry in between while the selection moves.
    QCOMPARE(log.reports(), std::vector<HTREEITEM>{expected});
    QCOMPARE(model.GetSelectedItem(), expected);
    QCOMPARE(stillThereDuringReport, doomed);
    // Checks the highlight as well: the new item must be selected in the selection model the views
    // share.
    if (expected)
        QVERIFY(model.selectionModel()->isSelected(model.indexOf(expected)));
}

void TreeModelTest::deleteAllItemsReportsNoSelection()
{
    TreeModel model;
    const HTREEITEM a = model.InsertItem("A", nullptr);
    model.Select(a);
    SelectionLog log(model);

    {
        TreeModel::BulkFill fill(model);
        model.DeleteAllItems();
        model.InsertItem("B", nullptr);
    }

    // One entry that is null, not an empty log: the loss of the selection is reported even inside
    // a bulk fill, and the newly inserted B is not selected in its place.
    QCOMPARE(log.reports(), std::vector<HTREEITEM>{nullptr});
    QCOMPARE(model.GetSelectedItem(), nullptr);
    QVERIFY(!model.selectionModel()->hasSelection());
}

void TreeModelTest::deletingAnUnselectedItemReportsNothing()
{
    TreeModel model;
    const HTREEITEM a = model.InsertItem("A", nullptr);
    const HTREEITEM b = model.InsertItem("B", a);
    const HTREEITEM c = model.InsertItem("C", a);
    model.Select(c);
    SelectionLog log(model);

    model.DeleteItem(b);

    // Deleting b moves c from row 1 to row 0, but the selected item is still the same one, so a
    // change of row alone must not be reported.
    QVERIFY(log.reports().empty());
    QCOMPARE(model.GetSelectedItem(), c);
}

void TreeModelTest::deletingSeveralItemsMovesTheSelectionOnce_data()
{
    // Tree: A { A1 { A11 }, A2, A3 }, Z
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QString>("selectedAfter"); // empty: none
    QTest::addColumn<QString>("left");          // A's children afterwards
    QTest::addColumn<int>("removals");

    // A2, the next sibling, is going too, so the selection skips to A3 in one step. A1 and A2 are
    // neighbours and leave as one run of rows.
    QTest::newRow("nominal: over the siblings going too to the next that stays")
        << "A1" << QStringList{"A1", "A2"} << "A3"
        << "A3" << 1;
    // The items are passed last first, and still they leave as one run: the grouping must not
    // depend on the order of the list.
    QTest::newRow("nominal: the previous that stays when none after it does")
        << "A2" << QStringList{"A3", "A2"} << "A1"
        << "A1" << 1;
    // The selected A11 lies below one of the doomed items. With A1, A2 and A3 all going, the
    // search ends at their parent A.
    QTest::newRow("nominal: the parent when every sibling goes")
        << "A11" << QStringList{"A1", "A2", "A3"} << "A"
        << "" << 1;
    // A11 is already covered by A1, so it causes no removal of its own and the count stays at one.
    QTest::newRow("nominal: an item below another one goes with it")
        << "A11" << QStringList{"A11", "A1"} << "A2"
        << "A2 A3" << 1;
    // A2 stays between A1 and A3, so their rows cannot be announced as a single range.
    QTest::newRow("nominal: a selection elsewhere stays; two runs, two removals")
        << "A2" << QStringList{"A1", "A3"} << "A2"
        << "A2" << 2;
    QTest::newRow("robustness: every top-level item leaves none")
        << "A2" << QStringList{"Z", "A"} << ""
        << "" << 1;
}

void TreeModelTest::deletingSeveralItemsMovesTheSelectionOnce()
{
    QFETCH(QString, selected);
    QFETCH(QStringList, deleted);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, left);
    QFETCH(int, removals);

    TreeModel model;
    QAbstractItemModelTester tester(&model);
    std::map<QString, HTREEITEM> items = InsertFamily(model);
    items["Z"] = model.InsertItem("Z", nullptr);
    model.Select(items[selected]);
    SelectionLog log(model);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    std::vector<HTREEITEM> doomed;
    for (const QString& name : deleted)
        doomed.push_back(items[name]);

    model.DeleteItems(doomed);

    const HTREEITEM expected = selectedAfter.isEmpty() ? nullptr : items[selectedAfter];
    // A selection that stays must cause no report at all; one that moves must cause exactly one,
    // however many items go.
    if (selectedAfter == selected)
        QVERIFY(log.reports().empty());
    else
        QCOMPARE(log.reports(), std::vector<HTREEITEM>{expected});
    QCOMPARE(model.GetSelectedItem(), expected);
    QCOMPARE(removed.count(), removals);
    QStringList children;
    for (const HTREEITEM child : model.GetChildItems(items["A"]))
        children << QString::fromStdString(model.GetItemText(child));
    QCOMPARE(children.join(u' '), left);
    for (const HTREEITEM gone : doomed)
        QCOMPARE(model.indexOf(gone), QModelIndex());
}

void TreeModelTest::setItemTextDecodesTheCodePage()
{
    TreeModel model;
    // "节点" in the Chinese code page.
    const HTREEITEM a = model.InsertItem("\xBD\xDA\xB5\xE3", nullptr);
    // Four bytes give two characters. InsertItem takes text in the code page, and data() hands
    // views the decoded form.
    QCOMPARE(model.data(model.indexOf(a)).toString(), QStringLiteral("节点"));
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    model.SetItemText(a, "new");

    QCOMPARE(changes.count(), 1);
    // GetItemText gives back the stored bytes, while data() below must show the new text too and
    // not an earlier decoded one.
    QCOMPARE(model.GetItemText(a), std::string("new"));
    QCOMPARE(model.data(model.indexOf(a)).toString(), QStringLiteral("new"));
}

void TreeModelTest::textsOfEverySizeAreKept()
{
    TreeModel model;
    std::vector<std::pair<HTREEITEM, std::string>> made;
    // Enough short texts to fill several blocks, with a huge one and empty ones between.
    for (int i = 0; i < 150'000; ++i) {
        // The three huge texts come at 7, 50,007 and 100,007, and each thousandth text is empty.
        // Short texts follow each huge one, so the storage has to carry on correctly after it.
        std::string text = i % 50'000 == 7 ? std::string(3'000'000, 'x')
                           : i % 1000 == 0 ? std::string()
                                           : "node " + std::to_string(i);
        // std::move is only a cast here: the string is moved inside emplace_back, after InsertItem
        // has returned, so the model gets the full text.
        made.emplace_back(model.InsertItem(text, nullptr), std::move(text));
    }
    // The new text is longer than "node 1", so writing it over the old bytes would run into a
    // neighbour; the loop below would show that.
    model.SetItemText(made[1].first, "renamed");
    made[1].second = "renamed";

    // Compared only after all insertions, so that a later text damaging an earlier one is noticed.
    for (const auto& [item, text] : made)
        QCOMPARE(model.GetItemText(item), text);
}

void TreeModelTest::aClickInTheViewIsReportedAsItHappens()
{
    TreeModel model;
    model.InsertItem("A", nullptr);
    const HTREEITEM b = model.InsertItem("B", nullptr);
    QTreeView view;
    view.setModel(&model);
    // Has to come after setModel(), which gives the view a selection model of its own. Without
    // this line a click would change that one, and the model would report nothing.
    view.setSelectionModel(model.selectionModel());
    view.show();
    // Waits until the window is on screen, so that the view is laid out before the position of the
    // row is read.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    SelectionLog log(model);

    const QRect rect = view.visualRect(model.indexOf(b));
    // Sent to the viewport, as item views take their mouse input there and visualRect() is in its
    // coordinates.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());

    // Checked straight after the click without waiting, so a report queued for later would fail
    // here.
    QCOMPARE(log.reports(), std::vector<HTREEITEM>{b});
}

// QTEST_MAIN creates the application object that the QTreeView tests need before any widget is
// made.
QTEST_MAIN(TreeModelTest)
#include "TreeModelTest.moc"
