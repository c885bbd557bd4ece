// Index saves on a failing file system, beside the cases of the index document tests:
// Save into a folder made read-only, Save As over a read-only file, and Save As into a
// folder that vanished or below a regular file. Each gives its box, keeps the change mark
// and the old files, and leaves nothing else on disk.
#include "Faults.h"
#include "app/ProgramFixture.h"
#include "index/IndexFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const std::string kIndex = "\tA\tNoteDAT/A.dat\r\n";

} // namespace

class IndexSaveFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DropPermissionOverride()); }

    void failedSaveKeepsFileAndMark_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("target"); // "": Save of the opened file
        QTest::addColumn<QString>("cause");
        QTest::newRow("refused: Save into a folder made read-only")
            << "read-only"
            << "" << QStringLiteral("对 %1 的存取被拒绝。");
        QTest::newRow("refused: Save As over a read-only file")
            << "read-only target"
            << "book/other.nid" << QStringLiteral("对 %1 的存取被拒绝。");
        QTest::newRow("vanished: Save As into a folder that is gone")
            << ""
            << "gone/new.nid" << QStringLiteral("%1 中包含无效的路径。");
        QTest::newRow("vanished: Save As below a regular file")
            << ""
            << "book/small.nid/new.nid" << QStringLiteral("%1 中包含无效的路径。");
    }
    void failedSaveKeepsFileAndMark()
    {
        QFETCH(QString, fault);
        QFETCH(QString, target);
        QFETCH(QString, cause);
        ProgramFixture f;
        const QString book = f.folder().path() + QStringLiteral("/book");
        QVERIFY(QDir().mkdir(book));
        const QString opened = f.writeIndex(QStringLiteral("book/small.nid"), kIndex);
        QVERIFY(f.start({opened}));
        LoadIndex(f.doc(), kIndex + "\tB\t\r\n");
        f.doc().m_bTreeModified = true;
        if (fault == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(book, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString written = target.isEmpty() ? opened : f.folder().path() + u'/' + target;
        if (fault == QLatin1String("read-only target")) {
            f.writeIndex(target, "precious");
            QVERIFY(QFile::setPermissions(written, QFileDevice::ReadOwner));
        }
        const auto before = ListingOf(f.folder().path().toStdString());

        if (target.isEmpty()) {
            f.trigger(ID_FILE_SAVE);
        } else {
            f.prompts().answerSave(written);
            f.trigger(ID_FILE_SAVE_AS);
        }
        QFile::setPermissions(book, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);

        QCOMPARE(f.prompts().fileRequests().size(), std::size_t(target.isEmpty() ? 0 : 1));
        QCOMPARE(f.prompts().messages().size(), std::size_t(1));
        CompareBox(f.prompts().messages().front(), cause.arg(written), QStringLiteral("Plumaro"),
                   PromptButtons::Ok, PromptIcon::Exclamation, &f.frame());
        QVERIFY(f.doc().m_bTreeModified);
        QCOMPARE(f.documents().pathName(), opened);
        QVERIFY(ListingOf(f.folder().path().toStdString()) == before);
        QCOMPARE(ProgramFixture::readFile(opened), kIndex);
    }
};

QTEST_MAIN(IndexSaveFaultsTest)
#include "IndexSaveFaultsTest.moc"
