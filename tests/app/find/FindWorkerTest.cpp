// The search thread: a search that ends in an exception is told as failed, never the end
// of the program, and the thread goes on to the next search.
#include "find/FindWorker.h"

#include "index/IndexFile.h"

#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

class FindWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void anExceptionInASearchIsToldAndTheNextSearchRuns();
};

void FindWorkerTest::anExceptionInASearchIsToldAndTheNextSearchRuns()
{
    DocumentState doc;
    doc.m_strHome = "/nonexistent-plumaro-home/";
    // A name beyond ASCII, which the search turns into the OS's name.
    LoadIndex(doc, "\tA\tNoteDAT/\xd6\xd0.dat\r\n");
    int calls = 0;
    FindWorker worker([&calls](std::string_view path) {
        if (++calls == 1)
            throw std::runtime_error("the first search fails");
        return std::filesystem::path(std::string(path));
    });
    QSignalSpy failed(&worker, &FindWorker::failed);
    QSignalSpy finished(&worker, &FindWorker::finished);
    const auto search = [&] {
        worker.start(std::make_shared<FindSnapshot>(doc),
                     FindRequest{*FindPattern::Make("x", false), FindScope::Notes, std::nullopt});
    };

    search();
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY(!worker.running());
    QCOMPARE(finished.count(), 0);

    search();
    QTRY_COMPARE(finished.count(), 1);
    const auto summary = finished.front().front().value<FindSummary>();
    QVERIFY(summary.completed);
    QCOMPARE(summary.unreadable, std::size_t(1));
    QCOMPARE(failed.count(), 1);
}

QTEST_GUILESS_MAIN(FindWorkerTest)
#include "FindWorkerTest.moc"
