// The command line: every form the program accepts, and how it tells flags from paths.
#include "CommandLine.h"

#include <QTest>

using Action = CommandLine::Action;

// Feeds lists of arguments to ParseCommandLine and compares the outcome with an expected
// CommandLine, one table row per form. Rows are built from Expect, wrapped in FromDesktop where
// the desktop flag is given, and both sides are turned into text by Describe before they are
// compared. The type is declared to Qt's meta-object system here because the table stores its
// values as QVariant, so this must come before the columns are added and fetched.
Q_DECLARE_METATYPE(CommandLine)

namespace {

// Fields left out are expected to be empty, so a row also checks that nothing stray lands in them.
// The desktop mark is not set here.
CommandLine Expect(Action action, const QString& file = {}, const QString& printer = {},
                   const QString& driver = {}, const QString& port = {})
{
    return CommandLine{action, file, printer, driver, port};
}

// The same, started by the desktop entry.
CommandLine FromDesktop(CommandLine info)
{
    // The argument is a copy, so this marks only the expectation being built.
    info.fromDesktop = true;
    return info;
}

// The switch has no default, which lets a compiler warn when an action is added without a name
// here.
const char* ActionName(Action action)
{
    switch (action) {
    case Action::NewDocument:
        return "NewDocument";
    case Action::OpenFile:
        return "OpenFile";
    case Action::Print:
        return "Print";
    case Action::PrintTo:
        return "PrintTo";
    case Action::Unregister:
        return "Unregister";
    }
    return "?";
}

// Puts each compared field into one string, so a failing row shows the whole result at once. The
// brackets make an empty field or a stray space visible.
QString Describe(const CommandLine& info)
{
    // One arg call with all the values replaces the markers in a single pass, so a file name that
    // itself contains something like %2 is not expanded.
    return QStringLiteral("%1 file=[%2] printer=[%3] driver=[%4] port=[%5]%6")
        .arg(QLatin1String(ActionName(info.action)), info.fileName, info.printerName,
             info.driverName, info.portName,
             info.fromDesktop ? QStringLiteral(" from the desktop") : QString());
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with parse by its name and runs parse once for each row added here.
    void parse_data();
    void parse();
};

void CommandLineTest::parse_data()
{
    // The names and types of the columns must match the QFETCH lines in parse, and each row
    // streams its values in this order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine>("expected");

    const QString notes = QStringLiteral("/home/me/notes.nid");

    QTest::newRow("nominal: no argument starts a new index")
        << QStringList{} << Expect(Action::NewDocument);
    // A leading slash is shared by flags such as /p and absolute paths, so only an exact flag name
    // is taken as a flag.
    QTest::newRow("nominal: an absolute path is the file, not a flag")
        << QStringList{notes} << Expect(Action::OpenFile, notes);
    QTest::newRow("nominal: a relative name is the file")
        << QStringList{"notes.nid"} << Expect(Action::OpenFile, "notes.nid");
    QTest::newRow("nominal: Chinese path")
        << QStringList{"/home/me/笔记.nid"} << Expect(Action::OpenFile, "/home/me/笔记.nid");
    QTest::newRow("nominal: only the first file counts")
        << QStringList{"a.nid", "b.nid"} << Expect(Action::OpenFile, "a.nid");

    QTest::newRow("print: /p file") << QStringList{"/p", notes} << Expect(Action::Print, notes);
    QTest::newRow("print: flag after the file")
        << QStringList{notes, "/p"} << Expect(Action::Print, notes);
    QTest::newRow("print: -p file") << QStringList{"-p", notes} << Expect(Action::Print, notes);
    // With no file given yet, the first value after /pt is the file and the next three are
    // printer, driver and port.
    QTest::newRow("print: /pt file printer driver port")
        << QStringList{"/pt", notes, "Office Laser", "ps", "lp0"}
        << Expect(Action::PrintTo, notes, "Office Laser", "ps", "lp0");
    QTest::newRow("print: -pt file printer driver port")
        << QStringList{"-pt", notes, "laser", "ps", "lp0"}
        << Expect(Action::PrintTo, notes, "laser", "ps", "lp0");
    QTest::newRow("print: printer names that look like paths are values")
        << QStringList{"/pt", notes, "/dev/usb/lp0", "/drv", "/port"}
        << Expect(Action::PrintTo, notes, "/dev/usb/lp0", "/drv", "/port");
    // Here the file is known before /pt, so the values after it start with the printer: laser, ps,
    // lp0. The word stray is a second file and is dropped.
    QTest::newRow("print: values before /pt beyond the file are ignored")
        << QStringList{notes, "stray", "/pt", "laser", "ps", "lp0"}
        << Expect(Action::PrintTo, notes, "laser", "ps", "lp0");
    QTest::newRow("print: /pt beyond port ignores the rest")
        << QStringList{"/pt", notes, "laser", "ps", "lp0", "extra"}
        << Expect(Action::PrintTo, notes, "laser", "ps", "lp0");
    QTest::newRow("robustness: /pt without printer, driver or port keeps them empty")
        << QStringList{"/pt", notes} << Expect(Action::PrintTo, notes);
    QTest::newRow("robustness: /pt with only a printer")
        << QStringList{"/pt", notes, "laser"} << Expect(Action::PrintTo, notes, "laser");
    // Printing needs a file; without one the action falls back to a new document.
    QTest::newRow("robustness: /p without a file is a normal start")
        << QStringList{"/p"} << Expect(Action::NewDocument);
    QTest::newRow("robustness: /pt without a file is a normal start")
        << QStringList{"/pt"} << Expect(Action::NewDocument);

    QTest::newRow("unregister: /Unregister")
        << QStringList{"/Unregister"} << Expect(Action::Unregister);
    QTest::newRow("unregister: any case")
        << QStringList{"/UNREGISTER"} << Expect(Action::Unregister);
    QTest::newRow("unregister: /unregserver")
        << QStringList{"/unregserver"} << Expect(Action::Unregister);
    QTest::newRow("unregister: -Unregister")
        << QStringList{"-Unregister"} << Expect(Action::Unregister);
    // A later action flag replaces the action but not the file, so the path read after /p is still
    // expected.
    QTest::newRow("unregister: the last action flag counts")
        << QStringList{"/p", notes, "/Unregister"} << Expect(Action::Unregister, notes);

    // "/p" is compared exactly, so "/P" is no flag of ours: it is the path /P.
    QTest::newRow("case: /P is a path") << QStringList{"/P"} << Expect(Action::OpenFile, "/P");
    // /PT takes the place of the file, which leaves notes as a second file.
    QTest::newRow("case: /PT is a path, the next argument is ignored")
        << QStringList{"/PT", notes} << Expect(Action::OpenFile, "/PT");
    QTest::newRow("case: /DDE is a path")
        << QStringList{"/DDE"} << Expect(Action::OpenFile, "/DDE");
    // Unlike /P, an unknown argument with a leading dash is skipped and never becomes the file, so
    // notes is still opened.
    QTest::newRow("case: -P is an unknown flag")
        << QStringList{"-P", notes} << Expect(Action::OpenFile, notes);

    QTest::newRow("dde: /dde alone is a normal start")
        << QStringList{"/dde"} << Expect(Action::NewDocument);
    QTest::newRow("dde: /dde with a file opens it")
        << QStringList{"/dde", notes} << Expect(Action::OpenFile, notes);
    QTest::newRow("unknown: -x is a normal start")
        << QStringList{"-x"} << Expect(Action::NewDocument);
    QTest::newRow("unknown: --help is a normal start")
        << QStringList{"--help"} << Expect(Action::NewDocument);
    QTest::newRow("unknown: a lone - is a flag")
        << QStringList{"-", notes} << Expect(Action::OpenFile, notes);
    QTest::newRow("unknown: flags around a file")
        << QStringList{"-x", notes, "-y"} << Expect(Action::OpenFile, notes);
    QTest::newRow("paths: a path that starts like a flag's name")
        << QStringList{"/pt.nid"} << Expect(Action::OpenFile, "/pt.nid");
    QTest::newRow("paths: -- ends the flags")
        << QStringList{"--", "-notes.nid"} << Expect(Action::OpenFile, "-notes.nid");
    // After -- even /p is a plain name. It comes first, so it is the file and notes is ignored.
    QTest::newRow("paths: flags after -- are files")
        << QStringList{"--", "/p", notes} << Expect(Action::OpenFile, "/p");

    // The desktop entry's flag only marks the start; every action stays as without it.
    QTest::newRow("desktop: --desktop alone")
        << QStringList{"--desktop"} << FromDesktop(Expect(Action::NewDocument));
    QTest::newRow("desktop: --desktop with a file")
        << QStringList{"--desktop", notes} << FromDesktop(Expect(Action::OpenFile, notes));
    QTest::newRow("desktop: --desktop /p file prints")
        << QStringList{"--desktop", "/p", notes} << FromDesktop(Expect(Action::Print, notes));
    // The flag stands among the values of -pt but is not counted as one: ps is still the driver
    // and lp0 the port.
    QTest::newRow("desktop: --desktop after the file and -pt")
        << QStringList{"-pt", notes, "laser", "--desktop", "ps", "lp0"}
        << FromDesktop(Expect(Action::PrintTo, notes, "laser", "ps", "lp0"));
    QTest::newRow("desktop: --desktop then -- and a file named like a flag")
        << QStringList{"--desktop", "--", "-p"} << FromDesktop(Expect(Action::OpenFile, "-p"));
    QTest::newRow("desktop: after -- it is a file")
        << QStringList{"--", "--desktop"} << Expect(Action::OpenFile, "--desktop");
    QTest::newRow("desktop: /-desktop is a path")
        << QStringList{"/-desktop"} << Expect(Action::OpenFile, "/-desktop");
    // The flag must match in full and in case; near misses are skipped as unknown and leave no
    // desktop mark.
    QTest::newRow("desktop: -desktop and --DESKTOP are unknown flags")
        << QStringList{"-desktop", "--DESKTOP", notes} << Expect(Action::OpenFile, notes);
    QTest::newRow("desktop: --desktop does not undo /Unregister")
        << QStringList{"/Unregister", "--desktop"} << FromDesktop(Expect(Action::Unregister));
}

void CommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine, expected);

    // Only what Describe prints is compared, so a field added to CommandLine goes unchecked until
    // it is added there too.
    QCOMPARE(Describe(ParseCommandLine(arguments)), Describe(expected));
}

// No application object is created, so the parser is tested on the given lists alone. The moc
// output is included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
