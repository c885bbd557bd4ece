// The result list takes many hits a chunk at a time: every hit comes in, in order, a
// new search's reset drops those still to come, and the end is told once all are in.
#include "find/FindResults.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Enough hits that listing them takes several turns of the event loop.
constexpr std::size_t kMany = 200'000;

std::vector<FindHit> Hits(std::size_t count, const std::string& prefix)
{
    std::vector<FindHit> hits(count);
    for (std::size_t i = 0; i < count; ++i)
        hits[i].fullPath = prefix + std::to_string(i);
    return hits;
}

} // namespace

class FindResultsTest : public QObject {
    Q_OBJECT

private slots:
    void manyHitsComeInOverSeveralTurnsInOrder();
    void aResetDropsTheHitsStillToCome();
};

void FindResultsTest::manyHitsComeInOverSeveralTurnsInOrder()
{
    FindResults results;
    QSignalSpy drained(&results, &FindResults::drained);
    results.reset(1);
    results.append(Hits(kMany, "/a"));
    results.append(Hits(3, "/b"));
    QVERIFY(results.pending());
    QVERIFY(results.rowCount() < static_cast<int>(kMany));
    QCOMPARE(drained.count(), 0);

    QTRY_COMPARE(drained.count(), 1);
    QVERIFY(!results.pending());
    QCOMPARE(results.rowCount(), static_cast<int>(kMany + 3));
    QCOMPARE(results.hit(0).fullPath, std::string("/a0"));
    QCOMPARE(results.hit(static_cast<int>(kMany) - 1).fullPath, "/a" + std::to_string(kMany - 1));
    QCOMPARE(results.hit(static_cast<int>(kMany) + 2).fullPath, std::string("/b2"));
}

void FindResultsTest::aResetDropsTheHitsStillToCome()
{
    FindResults results;
    QSignalSpy drained(&results, &FindResults::drained);
    results.reset(1);
    results.append(Hits(kMany, "/old"));
    QVERIFY(results.pending());
    results.reset(1);
    QVERIFY(!results.pending());
    QCOMPARE(results.rowCount(), 0);
    results.append(Hits(2, "/new"));
    QTRY_COMPARE(drained.count(), 1);
    QCOMPARE(results.rowCount(), 2);
    QCOMPARE(results.hit(1).fullPath, std::string("/new1"));
    // The turns still asked for by the first search add nothing.
    QTest::qWait(20);
    QCOMPARE(results.rowCount(), 2);
}

QTEST_MAIN(FindResultsTest)
#include "FindResultsTest.moc"
