// How the program picks its language: from the desktop's languages, or from 查看 › 语言,
// which keeps the choice for the next start; Qt's own texts follow; and every menu of
// both languages has its accelerator letters once.
#include "../ProgramFixture.h"
#include "CommandLayout.h"
#include "LanguageChecks.h"
#include "UiLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

// Checks the choice of language at three levels: the pure function that picks from a list of
// locales, a fresh process with its own environment, and the running program with its language
// menu. One slot, languageOfThisProcess, does its work only in a child process started by
// followsTheDesktopOfItsProcess, and skips itself in an ordinary run. The remaining tests build a
// ProgramFixture with a given choice and read menus, Qt's own texts and accelerator letters. Tests
// that follow the system rely on the test run's environment asking for Chinese, which
// testsRunInChinese verifies.
class LanguageChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void desktopLanguage_data();
    void desktopLanguage();
    void testsRunInChinese();
    void followsTheDesktopOfItsProcess_data();
    void followsTheDesktopOfItsProcess();
    void languageOfThisProcess();
    void menuKeepsTheChoiceForTheNextStart();
    void nextStartSpeaksTheChosenLanguage_data();
    void nextStartSpeaksTheChosenLanguage();
    void acceleratorsAreUniqueInEveryMenu_data();
    void acceleratorsAreUniqueInEveryMenu();
};

namespace {

QAction* ActionOf(CMainFrame& frame, int id)
{
    const QList<QAction*> actions = frame.router().actions(id);
    // Null when no action is registered for the command, so the caller has to test the result.
    return actions.isEmpty() ? nullptr : actions.front();
}

// Every menu of the window: the menu bar's, their submenus, the tree's context menu.
QList<QList<QAction*>> EveryMenu(ProgramFixture& f)
{
    // The menu bar's own entries form the first list, because their letters must differ from each
    // other just as those in a menu must.
    QList<QList<QAction*>> menus{f.frame().menuBar()->actions()};
    QList<QMenu*> open;
    for (QAction* action : f.frame().menuBar()->actions())
        open << action->menu();
    // Submenus join the end of the queue while their parents are taken from the front, so nested
    // levels are reached without recursion.
    while (!open.isEmpty()) {
        QMenu* menu = open.takeFirst();
        menus << menu->actions();
        for (QAction* action : menu->actions())
            if (action->menu())
                open << action->menu();
    }
    // findChildren() searches the whole object tree below the pane, so nested menus that are its
    // descendants come along too.
    for (QMenu* menu : f.tree().findChildren<QMenu*>())
        menus << menu->actions();
    return menus;
}

} // namespace

void LanguageChoiceTest::desktopLanguage_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<UiLanguage>("language");
    QTest::newRow("nominal: a Chinese desktop")
        << QStringList{"zh-Hans-CN", "zh-CN", "zh"} << UiLanguage::Chinese;
    QTest::newRow("nominal: an English desktop") << QStringList{"en-US"} << UiLanguage::English;
    QTest::newRow("any zh locale") << QStringList{"zh-TW"} << UiLanguage::Chinese;
    QTest::newRow("written with an underscore") << QStringList{"zh_CN"} << UiLanguage::Chinese;
    // The list is in order of preference and languages the program lacks are passed over: "fr-FR"
    // is skipped and "zh-CN" decides.
    QTest::newRow("Chinese after a language we lack")
        << QStringList{"fr-FR", "zh-CN"} << UiLanguage::Chinese;
    // "de" is skipped, then "en-GB" settles it before "zh-CN" is looked at. A search for Chinese
    // anywhere in the list would get this row wrong.
    QTest::newRow("English before Chinese")
        << QStringList{"de", "en-GB", "zh-CN"} << UiLanguage::English;
    // When nothing in the list fits, English is the answer; the two rows below end the same way.
    QTest::newRow("robustness: only languages we lack")
        << QStringList{"fr-FR", "de"} << UiLanguage::English;
    QTest::newRow("robustness: no locale at all") << QStringList{"C"} << UiLanguage::English;
    QTest::newRow("robustness: nothing") << QStringList{} << UiLanguage::English;
}

void LanguageChoiceTest::desktopLanguage()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(UiLanguage, language);
    QCOMPARE(DesktopLanguage(uiLanguages), language);
}

void LanguageChoiceTest::testsRunInChinese()
{
    // The test folders ask for Chinese through LANGUAGE, as a Chinese desktop would.
    QVERIFY2(QLocale::system().uiLanguages().front().startsWith(u"zh"),
             qPrintable(QLocale::system().uiLanguages().join(u' ')));
    QCOMPARE(LanguageOf(LanguageChoice::FollowSystem), UiLanguage::Chinese);
    // An explicit choice overrides the desktop: English comes out although the desktop asks for
    // Chinese.
    QCOMPARE(LanguageOf(LanguageChoice::English), UiLanguage::English);
    QCOMPARE(LanguageOf(LanguageChoice::Chinese), UiLanguage::Chinese);
}

void LanguageChoiceTest::followsTheDesktopOfItsProcess_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("language");
    QTest::newRow("nominal: an English desktop") << QStringList{"LANG=en_US.UTF-8"} << "en";
    QTest::newRow("nominal: a Chinese desktop") << QStringList{"LANG=zh_CN.UTF-8"} << "zh";
    // The two variables disagree on purpose in this row and the next two, so the result shows
    // which one wins.
    QTest::newRow("LC_ALL before LANG")
        << QStringList{"LC_ALL=zh_TW.UTF-8", "LANG=en_US.UTF-8"} << "zh";
    QTest::newRow("LC_MESSAGES before LANG")
        << QStringList{"LC_MESSAGES=en_GB.UTF-8", "LANG=zh_CN.UTF-8"} << "en";
    QTest::newRow("LANGUAGE first") << QStringList{"LANGUAGE=en", "LANG=zh_CN.UTF-8"} << "en";
    QTest::newRow("robustness: no locale, as on CI") << QStringList{} << "en";
}

void LanguageChoiceTest::followsTheDesktopOfItsProcess()
{
    // QLocale reads the environment once, so another process of this test program reads
    // it, with nothing of this one's languages.
    QFETCH(QStringList, environment);
    QFETCH(QString, language);
    QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    // All four are removed before the row's own are set. An inherited LANGUAGE would otherwise
    // outrank the LANG of a row and turn the English ones Chinese.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        system.remove(QString::fromLatin1(name));
    // Split at the first "=": "LANG=en_US.UTF-8" gives the name "LANG" and the value
    // "en_US.UTF-8". The second section runs to the end, so a further "=" would stay in the value.
    for (const QString& variable : environment)
        system.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    // This variable does two jobs: it carries the expected result and tells the slot in the child
    // not to skip.
    system.insert(QStringLiteral("PLUMARO_EXPECTED_LANGUAGE"), language);
    QProcess child;
    child.setProcessEnvironment(system);
    // A slot's name on the command line makes QtTest run that slot alone, so the child does not
    // start children in turn.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("languageOfThisProcess")});
    // The limit is 30 seconds; a child that hangs fails the test instead of blocking it.
    QVERIFY(child.waitForFinished(30000));
    // QtTest's exit code is the number of failed tests, so 0 means the child passed. A crash is
    // ruled out first, as the code means nothing then. The child's output is printed on failure.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardOutput().constData());
}

void LanguageChoiceTest::languageOfThisProcess()
{
    const QString expected = qEnvironmentVariable("PLUMARO_EXPECTED_LANGUAGE");
    if (expected.isEmpty())
        QSKIP("run by followsTheDesktopOfItsProcess in a process of its own");
    // The language is reduced to "zh" or "en" to match the text handed over by the parent. The
    // fixture below then shows that the program itself arrives at the same language.
    QCOMPARE(LanguageOf(LanguageChoice::FollowSystem) == UiLanguage::Chinese ? "zh" : "en",
             expected);
    ProgramFixture f;
    QCOMPARE(f.app().language(), LanguageOf(LanguageChoice::FollowSystem));
}

void LanguageChoiceTest::menuKeepsTheChoiceForTheNextStart()
{
    ProgramFixture f;
    QVERIFY(f.start());
    QAction* system = ActionOf(f.frame(), ID_VIEW_LANGUAGE_SYSTEM);
    QAction* chinese = ActionOf(f.frame(), ID_VIEW_LANGUAGE_CHINESE);
    QAction* english = ActionOf(f.frame(), ID_VIEW_LANGUAGE_ENGLISH);
    QVERIFY(system && chinese && english);
    QCOMPARE(system->statusTip(), QStringLiteral("使用桌面的语言：中文环境下为中文，其他为英文"));
    // The check marks are read only after a refresh, here and again after the choice, since that
    // is what brings them in line with the stored setting.
    f.frame().router().refresh();
    QVERIFY(system->isChecked());
    QVERIFY(!english->isChecked());

    english->trigger();
    // The choice is in the profile as soon as the action returns; no exit or save is needed.
    QCOMPARE(Profile().languageChoice(), LanguageChoice::English);
    QCOMPARE(f.prompts().messages().size(), 1u);
    const PromptMessage& told = f.prompts().messages().front();
    QCOMPARE(told.text, QStringLiteral("新的界面语言将在下次启动 Plumaro 时生效。"));
    QCOMPARE(told.caption, QStringLiteral("语言"));
    QCOMPARE(told.buttons, PromptButtons::Ok);
    QCOMPARE(told.icon, PromptIcon::Information);
    f.frame().router().refresh();
    QVERIFY(english->isChecked());
    QVERIFY(!system->isChecked());
    // This start keeps its language.
    QCOMPARE(f.frame().menuBar()->actions().front()->text(), QStringLiteral("树(&T)"));
    QCOMPARE(f.app().language(), UiLanguage::Chinese);

    // The choice made already asks nothing; going back to the desktop's forgets it.
    english->trigger();
    QCOMPARE(f.prompts().messages().size(), 1u);
    system->trigger();
    QCOMPARE(f.prompts().messages().size(), 2u);
    QCOMPARE(Profile().languageChoice(), LanguageChoice::FollowSystem);
}

void LanguageChoiceTest::nextStartSpeaksTheChosenLanguage_data()
{
    QTest::addColumn<LanguageChoice>("choice");
    QTest::addColumn<QString>("treeMenu");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("nominal: English") << LanguageChoice::English << "&Tree"
                                      << "Cancel";
    QTest::newRow("nominal: Chinese") << LanguageChoice::Chinese << "树(&T)"
                                      << "取消";
    // The result is Chinese because the test environment asks for it, not because it is a fixed
    // default.
    QTest::newRow("the desktop's: Chinese here") << LanguageChoice::FollowSystem << "树(&T)"
                                                 << "取消";
}

void LanguageChoiceTest::nextStartSpeaksTheChosenLanguage()
{
    QFETCH(LanguageChoice, choice);
    QFETCH(QString, treeMenu);
    QFETCH(QString, cancel);
    // The fixture takes the choice from the start, standing for a setting kept by an earlier run.
    ProgramFixture f(choice);
    QVERIFY(f.start());
    QCOMPARE(f.app().language(), LanguageOf(choice));
    QCOMPARE(f.frame().menuBar()->actions().front()->text(), treeMenu);
    // Qt's own buttons and context menus speak the same language.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy"),
             LanguageOf(choice) == UiLanguage::English ? QStringLiteral("&Copy")
                                                       : QStringLiteral("复制(&C)"));
}

void LanguageChoiceTest::acceleratorsAreUniqueInEveryMenu_data()
{
    QTest::addColumn<LanguageChoice>("language");
    QTest::newRow("Chinese") << LanguageChoice::Chinese;
    QTest::newRow("English") << LanguageChoice::English;
}

void LanguageChoiceTest::acceleratorsAreUniqueInEveryMenu()
{
    QFETCH(LanguageChoice, language);
    ProgramFixture f(language);
    QVERIFY(f.start());
    int menus = 0;
    for (const QList<QAction*>& menu : EveryMenu(f)) {
        ++menus;
        // The helper returns the texts of the items whose letter was already taken, so an empty
        // list means no clash and a failure names the culprits.
        const QStringList clashes = SharedAccelerators(menu);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u", ")));
    }
    // The menu bar itself counts as one of the seven. The limit guards against a walk that finds
    // few menus and so finds no clashes.
    QVERIFY(menus >= 7);
    // Every item of the English menus has a letter, as the Chinese ones have theirs.
    if (language == LanguageChoice::English)
        for (QAction* action : f.frame().menuBar()->actions())
            for (QAction* item : action->menu()->actions())
                if (!item->isSeparator() && item->isVisible() && item->isEnabled())
                    QVERIFY2(!AcceleratorOf(item->text()).isNull(), qPrintable(item->text()));
}

// The main function made here understands slot names as arguments, which the test that starts a
// child process depends on.
QTEST_MAIN(LanguageChoiceTest)
#include "LanguageChoiceTest.moc"
