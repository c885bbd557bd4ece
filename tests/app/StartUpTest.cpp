// Starting the program: each form of the command line with its outcome and exit code,
// printing without a window, /Unregister, the desktop registration written at start;
// and Qt's own texts in Chinese.
#include "DesktopRegistration.h"
#include "PrintedPdf.h"
#include "ProgramFixture.h"
#include "StderrCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Runs start-up inside the test process by calling CPlumaroApp::InitInstance with a command line
// and ExitInstance for the exit code, then checks what is left behind: boxes, window, printed PDF,
// standard error and files in the user's folders. A false result of InitInstance is not by itself
// a failure, because printing and unregistering do their whole work in it; the exit code tells the
// two apart, 1 for success and 2 for failure. The tests make a new ProgramFixture for each data
// row, but the desktop files lie in the user's data and configuration folders, so the tests that
// touch them also clear away what would disturb another.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void printsWithoutWindowOrDialog_data();
    void printsWithoutWindowOrDialog();
    void printingWithoutAPrinterFails();
    void unregister_data();
    void unregister();
    void registersWithTheDesktop_data();
    void registersWithTheDesktop();
    void qtSpeaksChinese();
};

namespace {

// "%F" in an argument stands for the notebook folder.
QStringList InFolder(QStringList arguments, const QString& folder)
{
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%F"), folder);
    return arguments;
}

// A file that cannot be opened reads as empty. A check that some text is absent therefore also
// passes for a missing file, and needs a check of existence beside it where that matters.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Asked anew at each call and not kept, so the paths built from it follow the environment of that
// moment.
DesktopFolders Folders()
{
    return DesktopFolders::FromEnvironment();
}

QString DesktopEntryPath()
{
    return Folders().dataHome + QStringLiteral("/applications/plumaro.desktop");
}

QString MimePackagePath()
{
    return Folders().dataHome + QStringLiteral("/mime/packages/plumaro.xml");
}

QString MimeAppsPath()
{
    return Folders().configHome + QStringLiteral("/mimeapps.list");
}

} // namespace

// The rows hold "%F" in arguments and box texts because the notebook folder exists only once the
// test has made its fixture. An empty box means that no box may appear at all.
void StartUpTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("names"); // the nodes in list order, "|"-separated
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("box"); // the one box shown, if any

    const QString untitled = QStringLiteral("无标题 - Plumaro");
    const QString small = QStringLiteral("small.nid - Plumaro");
    // The program reports the full path even for a relative argument: "missing.nid" is named as
    // "%F/missing.nid".
    const QString missing = QStringLiteral("没有找到 %F/missing.nid。");
    const QString failed = QStringLiteral("建立空文档失败。");
    QTest::newRow("nominal: no argument, a new document")
        << QStringList{} << true << true << 1 << "" << untitled << "";
    QTest::newRow("nominal: an index named")
        << QStringList{"small.nid"} << true << true << 1 << "A|B|C" << small << "";
    QTest::newRow("nominal: an absolute path is a file, not a flag")
        << QStringList{"%F/small.nid"} << true << true << 1 << "A|B|C" << small << "";
    QTest::newRow("nominal: /dde starts as usual")
        << QStringList{"/dde"} << true << true << 1 << "" << untitled << "";
    // Flags that mean nothing here are passed over, and the first argument that is a path is
    // opened. The names A|B|C and the title show that "extra.nid" after it has no effect.
    QTest::newRow("nominal: unknown flags start as usual")
        << QStringList{"-geometry", "/dde", "small.nid", "extra.nid"} << true << true << 1
        << "A|B|C" << small << "";
    QTest::newRow("robustness: a missing index ends the program")
        << QStringList{"missing.nid"} << true << false << 2 << ""
        << "" << missing;
    // This flag is matched by exact case, unlike those for unregistering. What does not match is
    // taken as an absolute path, and here no such file exists.
    QTest::newRow("robustness: \"/DDE\" is a path, not the flag")
        << QStringList{"/DDE"} << true << false << 2 << ""
        << "" << QStringLiteral("没有找到 /DDE。");
    QTest::newRow("robustness: /p of a missing index prints nothing")
        << QStringList{"/p", "missing.nid"} << true << false << 2 << ""
        << "" << missing;
    QTest::newRow("robustness: no settings file") << QStringList{} << false << false << 2 << ""
                                                  << "" << failed;
    QTest::newRow("robustness: no settings file, an index named")
        << QStringList{"small.nid"} << false << false << 2 << ""
        << "" << failed;
}

// Besides the result of the start, this tells apart two ways of failing: without a settings file
// no main window is made, while a missing index leaves a main window that is not shown.
void StartUpTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withSettings);
    QFETCH(bool, starts);
    QFETCH(int, exitCode);
    QFETCH(QString, names);
    QFETCH(QString, title);
    QFETCH(QString, box);
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    // Must come before InitInstance, which looks for the settings file.
    if (!withSettings)
        f.folder().removeSettings();

    QCOMPARE(f.app().InitInstance(InFolder(arguments, f.folder().path())), starts);

    if (box.isEmpty()) {
        QVERIFY(f.prompts().messages().empty());
    } else {
        QCOMPARE(f.prompts().messages().size(), std::size_t(1));
        const PromptMessage& shown = f.prompts().messages().front();
        // QString::replace changes box itself, so the comparison of the whole box below also gets
        // the expanded text.
        QCOMPARE(shown.text, box.replace(QStringLiteral("%F"), f.folder().path()));
        if (!withSettings)
            CompareBox(shown, box, QStringLiteral("Plumaro"), PromptButtons::Ok,
                       PromptIcon::Warning, nullptr);
    }
    // Holds for the row with "/p" too: a missing index ends the start before a print is tried.
    QCOMPARE(f.print().directPrints(), 0);
    if (starts) {
        QCOMPARE(QString::fromStdString(f.listNames()), names);
        QCOMPARE(f.frame().windowTitle(), title);
        QVERIFY(f.frame().isVisible());
        QVERIFY(f.frame().acceptDrops());
        QVERIFY(!f.frame().windowIcon().isNull());
    } else if (!withSettings) {
        // Asks for the pointer and not for f.frame(), as there is no window to refer to in this
        // case.
        QVERIFY(!f.app().mainFrame());
    } else {
        QVERIFY(!f.frame().isVisible());
    }
    QCOMPARE(f.app().ExitInstance(), exitCode);
}

// An empty printer name stands for the default printer. In the "/pt" row the driver and port
// follow the printer's name, and only the name is expected to reach the print.
void StartUpTest::printsWithoutWindowOrDialog_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printer");
    QTest::newRow("nominal: /p on the default printer") << QStringList{"/p", "small.nid"} << "";
    QTest::newRow("nominal: /pt on the printer named")
        << QStringList{"/pt", "%F/small.nid", "Office laser", "driver", "port"} << "Office laser";
    QTest::newRow("robustness: /pt without a printer uses the default one")
        << QStringList{"/pt", "small.nid"} << "";
}

void StartUpTest::printsWithoutWindowOrDialog()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printer);
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);

    // The work is done inside start-up: the program ends without its event loop.
    QVERIFY(!f.app().InitInstance(InFolder(arguments, f.folder().path())));

    QCOMPARE(f.listNames(), std::string("A|B|C"));
    QVERIFY(!f.frame().isVisible());
    QCOMPARE(f.print().asked(), 0);
    QCOMPARE(f.print().directPrints(), 1);
    QCOMPARE(f.print().directPrinterName(), printer);
    // The tree pane prints its names, C one level in below A.
    const QList<PrintedLine> printed = ReadPrintedLines(f.print().fileName());
    // The print follows the tree and not the list: the list order is A, B, C, but C is a child of
    // A and so is printed before B.
    QStringList lines;
    for (const PrintedLine& line : printed)
        lines << line.text;
    // Also guards the indexes below: a failed comparison leaves the test, so printed[0] to
    // printed[2] exist once it has passed.
    QCOMPARE(lines, (QStringList{"A", "C", "B", "1 / 1"}));
    QVERIFY(printed[1].left > printed[0].left);
    // B is level with A again, so the indent belongs to C alone and does not grow from line to
    // line.
    QCOMPARE(printed[2].left, printed[0].left);
    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(f.app().ExitInstance(), 1);
}

// A print that cannot be done must end with a message on standard error and exit code 2, without a
// box or a dialog that would hold up the caller. The one direct print counted is the attempt, and
// no output file comes of it.
void StartUpTest::printingWithoutAPrinterFails()
{
    ProgramFixture f;
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    f.print().setNoDirectPrinter(true);
    // Must exist before InitInstance runs, or the message would go past it.
    StderrCapture said;

    QVERIFY(!f.app().InitInstance({QStringLiteral("/p"), QStringLiteral("small.nid")}));

    // Nobody is asked for another printer: a script would wait for the answer.
    QCOMPARE(f.print().directPrints(), 1);
    QCOMPARE(f.print().asked(), 0);
    QVERIFY(f.prompts().messages().empty());
    QVERIFY(!QFile::exists(f.print().fileName()));
    QCOMPARE(said.Text(),
             QStringLiteral("Plumaro: cannot print \"small.nid\": there is no default printer.\n"));
    QCOMPARE(f.app().ExitInstance(), 2);
}

// The rows differ in the case of the letters and in the leading "/" or "-", which are both
// accepted.
void StartUpTest::unregister_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("blocked"); // something of ours cannot be removed
    QTest::newRow("nominal: /Unregister") << "/Unregister" << false;
    QTest::newRow("nominal: -unregserver, any case") << "-unregserver" << false;
    QTest::newRow("robustness: a file that cannot be removed") << "/UNREGISTER" << true;
}

// Registers and writes a profile first, so that there is something to remove; the checks for
// existence before the call keep the later checks for absence from passing on files that never
// were.
void StartUpTest::unregister()
{
    QFETCH(QString, flag);
    QFETCH(bool, blocked);
    ProgramFixture f;
    DesktopRegistration(QCoreApplication::applicationFilePath(), Folders()).registerForUser();
    QVERIFY(QFile::exists(DesktopEntryPath()));
    {
        // The recent file gives the profile something to store, and sync writes it at once. The
        // scope ends this object before the program runs, so it cannot write the file again later.
        Profile profile;
        profile.setRecentFiles({f.folder().path() + QStringLiteral("/small.nid")});
        QVERIFY(profile.sync());
    }
    const QString profileFile = Profile().fileName();
    QVERIFY(QFile::exists(profileFile));
    const QString blocker = MimePackagePath();
    if (blocked) {
        // Puts a folder where the MIME package file was. QFile::remove does not remove folders,
        // and the subfolder "kept" keeps it from being empty, so removing it as an empty folder
        // would fail as well.
        QVERIFY(QFile::remove(blocker));
        QVERIFY(QDir().mkpath(blocker + QStringLiteral("/kept")));
    }
    // No document is made: the settings file is not needed.
    f.folder().removeSettings();

    QVERIFY(!f.app().InitInstance({flag}));

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    CompareBox(f.prompts().messages().front(),
               blocked
                   ? QStringLiteral("不是所有的系统注册项（或 INI 文件）都被移除。")
                   : QStringLiteral("系统注册项已被移除并且相应的 INI 文件（假如存在）也被删除。"),
               QStringLiteral("Plumaro"), PromptButtons::Ok, PromptIcon::Information, nullptr);
    QVERIFY(!f.app().mainFrame());
    QVERIFY(!QFile::exists(DesktopEntryPath()));
    // QFile::exists is true for a folder too, so in the blocked row it finds the blocker still in
    // place, while the desktop entry has gone all the same: one failure does not stop the rest.
    QCOMPARE(QFile::exists(MimePackagePath()), blocked);
    // Success even when something was left behind; only the text of the box tells the user. The
    // call comes before the last check on the profile because ending the program is when it could
    // be written back.
    QCOMPARE(f.app().ExitInstance(), 1);
    // The profile is not written back at the end.
    QVERIFY(!QFile::exists(profileFile));
    // Left in place, the folder would stand in the way of later registrations, and the
    // QFile::remove calls in registersWithTheDesktop could not clear it.
    if (blocked)
        QVERIFY(QDir(blocker).removeRecursively());
}

void StartUpTest::registersWithTheDesktop_data()
{
    QTest::addColumn<bool>("claimed");   // another program's MIME type has "*.nid"
    QTest::addColumn<bool>("installed"); // our desktop entry is in a system data folder
    QTest::newRow("nominal: \".nid\" becomes ours") << false << false;
    QTest::newRow("robustness: \".nid\" claimed by another program is left to it") << true << false;
    QTest::newRow("installed: the system's registration is left to speak for us") << false << true;
}

// Builds a system data folder that holds another program's claim, our own entry or neither, starts
// the program with it and looks at what was written for the user.
void StartUpTest::registersWithTheDesktop()
{
    QFETCH(bool, claimed);
    QFETCH(bool, installed);
    QTemporaryDir system;
    QVERIFY(QDir().mkpath(system.path() + QStringLiteral("/mime")));
    if (claimed) {
        QFile globs(system.path() + QStringLiteral("/mime/globs2"));
        QVERIFY(globs.open(QIODevice::WriteOnly));
        // A line of globs2 gives weight, MIME type and pattern, so this one gives "*.nid" to the
        // other type with weight 50.
        globs.write("50:application/x-other-index:*.nid\n");
    }
    if (installed) {
        QVERIFY(QDir().mkpath(system.path() + QStringLiteral("/applications")));
        QFile entry(system.path() + QStringLiteral("/applications/plumaro.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nExec=/usr/bin/plumaro --desktop %f\n");
    }
    // The second, empty folder shows that every one of them is looked in.
    QTemporaryDir empty;
    // Set before the program is made and started, so that its search of the system folders sees
    // these two and not those of the machine.
    qputenv("XDG_DATA_DIRS", (empty.path() + u':' + system.path()).toLocal8Bit());
    const QStringList ours{DesktopEntryPath(), MimePackagePath(), MimeAppsPath(),
                           Folders().dataHome +
                               QStringLiteral("/icons/hicolor/48x48/apps/plumaro.png")};
    // Files left by an earlier start would make the installed row fail and let the others pass
    // without anything being written.
    for (const QString& file : ours)
        QFile::remove(file);
    ProgramFixture f;
    // Connected before the start, as a signal sent earlier would not be counted.
    QSignalSpy deferred(&f.app(), &CPlumaroApp::deferredStartUpDone);

    QVERIFY(f.start());
    // Registering waits until the window has been drawn.
    QVERIFY(deferred.count() == 1 || deferred.wait());
    qunsetenv("XDG_DATA_DIRS");

    if (installed) {
        // Nothing of ours in the user's folders, where it would shadow the system's.
        for (const QString& file : ours)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        return;
    }
    // The entry must name the running program by its full path, and "--desktop" marks a start from
    // the desktop.
    QVERIFY(ReadAll(DesktopEntryPath())
                .contains("Exec=" + QCoreApplication::applicationFilePath().toUtf8() +
                          " --desktop %f"));
    // Checked on its own because in the claimed row the next line expects the pattern to be
    // absent, which a missing file would satisfy too. The package is written in both rows; only
    // the claim on "*.nid" and the default program depend on the other type.
    QVERIFY(QFile::exists(MimePackagePath()));
    QCOMPARE(ReadAll(MimePackagePath()).contains("<glob pattern=\"*.nid\"/>"), !claimed);
    QCOMPARE(ReadAll(MimeAppsPath()).contains("application/x-plumaro-index=plumaro.desktop"),
             !claimed);
}

// Needs only the fixture, without a call to start(). The test is skipped where Qt's translation
// file is not installed, since that depends on the machine and not on the program.
void StartUpTest::qtSpeaksChinese()
{
    ProgramFixture f;
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("Qt's Chinese translations are not installed");
    // Checked before the text, so that a translation that was not loaded can be told from one that
    // lacks this entry.
    QVERIFY(f.app().hasQtTranslations());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
