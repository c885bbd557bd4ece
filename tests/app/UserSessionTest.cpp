// The real plumaro binary driven as a user would, on a virtual X display (Xvfb) with
// xdotool: started from the home folder as the desktop starts it, it opens a copy of
// the demo notebook, a note is edited and saved through 节点 › 保存, the program is
// ended through 树 › 退出. The note holds exactly what was typed before its old bytes,
// nothing else in the notebook changed, and the exit code is 1.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>

namespace {

// Every step has this long; a run on a loaded machine takes a few seconds in all.
constexpr int kStepTimeout = 30000;
const QString kNote = QStringLiteral("NoteDAT/AAAAAAAA.dat");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below folder by its relative name, with its bytes.
QMap<QString, QByteArray> Files(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), ReadAll(path));
    }
    return files;
}

bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kStepTimeout)
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

class UserSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void editSaveAndExitThroughTheMenus();

private:
    // Runs xdotool on the display; false (with a warning saying why) when it failed.
    bool xdotool(const QStringList& arguments, QByteArray* output = nullptr);

    QString m_xdotool;
    QProcess m_display;
    QString m_displayName;
};

void UserSessionTest::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed (scripts/install-deps.sh installs it): the real program "
              "is not driven on a display");
    m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!m_xdotool.isEmpty(), "xdotool is not installed (scripts/install-deps.sh)");

    // Xvfb picks a free display itself and writes its number on the descriptor named.
    m_display.start(xvfb,
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1024x768x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY2(m_display.waitForStarted(kStepTimeout), qPrintable(m_display.errorString()));
    QVERIFY2(WaitFor([this] {
                 m_display.waitForReadyRead(100);
                 return m_display.canReadLine() || m_display.state() != QProcess::Running;
             }),
             "Xvfb gave no display number");
    const QByteArray number = m_display.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), m_display.readAllStandardError().constData());
    m_displayName = u':' + QString::fromLatin1(number);
}

void UserSessionTest::cleanupTestCase()
{
    if (m_display.state() == QProcess::NotRunning)
        return;
    m_display.terminate();
    if (!m_display.waitForFinished(kStepTimeout))
        m_display.kill();
}

bool UserSessionTest::xdotool(const QStringList& arguments, QByteArray* output)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    tool.setProcessEnvironment(environment);
    tool.start(m_xdotool, arguments);
    const bool finished = tool.waitForFinished(kStepTimeout);
    if (!finished) {
        tool.kill();
        tool.waitForFinished();
    }
    if (output)
        *output = tool.readAllStandardOutput();
    if (finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return true;
    qWarning("xdotool %s: %s%s", qPrintable(arguments.join(u' ')),
             finished ? "" : "no end in time ", tool.readAllStandardError().constData());
    return false;
}

void UserSessionTest::editSaveAndExitThroughTheMenus()
{
    const QString source = QStringLiteral(PLUMARO_DEMO_DIR);
    QTemporaryDir work;
    const QString notebook = work.path() + QStringLiteral("/demo");
    QVERIFY(QDir().mkpath(notebook + QStringLiteral("/NoteDAT")));
    const QMap<QString, QByteArray> before = Files(source);
    for (auto file = before.begin(); file != before.end(); ++file) {
        QFile copy(notebook + u'/' + file.key());
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QCOMPARE(copy.write(file.value()), file.value().size());
    }

    // As a launcher starts it: in the home folder, with the desktop entry's flag.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QDir::homePath());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(PLUMARO_BINARY),
                  {QStringLiteral("--desktop"), notebook + QStringLiteral("/demo.nid")});
    QVERIFY2(program.waitForStarted(kStepTimeout), qPrintable(program.errorString()));
    const auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });

    QByteArray found;
    QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                     QStringLiteral("^demo\\.nid - Plumaro$")},
                    &found));
    const QString window = QString::fromLatin1(found.split('\n').constFirst());
    QVERIFY2(!window.isEmpty(), "the window never showed");
    QByteArray geometry; // WIDTH=... and HEIGHT=..., one a line
    QVERIFY(xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window},
                    &geometry));
    int width = 0;
    int height = 0;
    for (const QByteArray& line : geometry.split('\n')) {
        if (line.startsWith("WIDTH="))
            width = line.mid(6).toInt();
        else if (line.startsWith("HEIGHT="))
            height = line.mid(7).toInt();
    }
    QVERIFY(width > 0 && height > 0);

    // A click in the right pane, the editor's; the text typed goes before the old text.
    QVERIFY(xdotool({QStringLiteral("windowfocus"), window}));
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                     QString::number(width * 3 / 4), QString::number(height / 2),
                     QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home")}));
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                     QStringLiteral("Typed by xdotool. ")}));
    // 节点(&N) › 保存: in the editor's pane the node commands above it are off, so it is
    // the item the menu opens on.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+n")}));
    QThread::msleep(300);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

    const QByteArray expected = "Typed by xdotool. " + before.value(kNote);
    const QString notePath = notebook + u'/' + kNote;
    QVERIFY2(WaitFor([&] { return ReadAll(notePath) == expected; }),
             ReadAll(notePath).left(80).constData());

    // 树(&T) › 退出(&X): nothing is left unsaved, so nothing is asked.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+t")}));
    QThread::msleep(300);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("x")}));
    QVERIFY2(program.waitForFinished(kStepTimeout), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);

    QMap<QString, QByteArray> after = Files(notebook);
    QCOMPARE(after.take(kNote), expected);
    QMap<QString, QByteArray> others = before;
    others.remove(kNote);
    QCOMPARE(after.keys(), others.keys());
    QVERIFY(after == others);
}

QTEST_GUILESS_MAIN(UserSessionTest)
#include "UserSessionTest.moc"
