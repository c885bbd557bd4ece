// Starting the program: with no index, with one named, without its settings file; and
// Qt's own texts in Chinese.
#include "IndexFile.h"
#include "ProgramFixture.h"

#include <QLibraryInfo>
#include <QSignalSpy>
#include <QTest>

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void startUp_data();
    void startUp();
    void qtSpeaksChinese();
};

void StartUpTest::startUp_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("starts");
    QTest::newRow("nominal: no argument, a new document") << "none" << true;
    QTest::newRow("nominal: an index named") << "index" << true;
    QTest::newRow("robustness: a missing index named") << "missing" << false;
    QTest::newRow("robustness: no settings file") << "no settings" << false;
}

void StartUpTest::startUp()
{
    QFETCH(QString, situation);
    QFETCH(bool, starts);
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    QStringList arguments;
    if (situation == QLatin1String("index"))
        arguments << QStringLiteral("small.nid");
    if (situation == QLatin1String("missing"))
        arguments << QStringLiteral("missing.nid");
    if (situation == QLatin1String("no settings"))
        f.folder().removeSettings();

    QCOMPARE(f.app().InitInstance(arguments), starts);

    QCOMPARE(f.app().ExitInstance(), 1);
    if (situation == QLatin1String("none")) {
        QCOMPARE(f.frame().windowTitle(), QStringLiteral("无标题 - Plumaro"));
        QVERIFY(f.prompts().messages().empty());
    } else if (situation == QLatin1String("index")) {
        QCOMPARE(f.listNames(), std::string("A|B|C"));
        QCOMPARE(f.frame().windowTitle(), QStringLiteral("small.nid - Plumaro"));
    } else if (situation == QLatin1String("missing")) {
        QCOMPARE(f.prompts().messages().size(), std::size_t(1));
        QCOMPARE(f.prompts().messages().front().text,
                 QStringLiteral("没有找到 %1。").arg(f.folder().path() + "/missing.nid"));
    } else {
        QCOMPARE(f.prompts().messages().size(), std::size_t(1));
        CompareBox(f.prompts().messages().front(), QStringLiteral("建立空文档失败。"),
                   QStringLiteral("Plumaro"), PromptButtons::Ok, PromptIcon::Warning, nullptr);
        QVERIFY(!f.app().mainFrame());
    }
}

void StartUpTest::qtSpeaksChinese()
{
    ProgramFixture f;
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("Qt's Chinese translations are not installed");
    QVERIFY(f.app().hasQtTranslations());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
