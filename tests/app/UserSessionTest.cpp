// The real plumaro binary driven as a user would, on a virtual X display (Xvfb) with
// xdotool: started from the home folder as the desktop starts it, it opens a copy of
// the demo notebook, a note is edited and saved through 节点 › 保存, the program is
// ended through 树 › 退出. The note holds exactly what was typed before its old bytes,
// nothing else in the notebook changed, and the exit code is 1. Also a kill while typing,
// and two programs on one notebook both saving.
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
#include <algorithm>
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

// The same without the mark an open index has beside it, which a killed program leaves.
QMap<QString, QByteArray> FilesButMark(const QString& folder)
{
    QMap<QString, QByteArray> files = Files(folder);
    files.remove(QStringLiteral(".demo.nid.plumaro-open"));
    return files;
}

// Ends the program when a failed step left it running.
auto EndedAfterwards(QProcess& program)
{
    return qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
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
    void killedWhileTypingGivesTheWorkBack();
    void twoProgramsOnOneNotebookBothSave();

private:
    // A copy of the demo notebook in work; its files as they were.
    QMap<QString, QByteArray> copyDemo(const QString& notebook);
    // Starts the program as a launcher does, on the index, and waits for a window
    // whose title matches; the newest one's id, empty when none came.
    QString start(QProcess& program, const QString& index, const QString& title);
    // Waits for a shown window of program's whose title matches; the newest one's id,
    // empty when none came.
    QString shownWindow(const QProcess& program, const QString& title);
    // Runs xdotool on the display; false (with a warning saying why) when it failed.
    bool xdotool(const QStringList& arguments, QByteArray* output = nullptr);
    // Gives window the keyboard and waits until the X server says it has it: keys sent
    // before that go to the window that had it.
    bool focus(const QString& window);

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

    // Xvfb picks a free display itself and writes its number on the descriptor named. Without
    // -noreset it starts over whenever its last client goes, as when a program ends or is
    // killed between two xdotool runs, and refuses connections until it is up again.
    m_display.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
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

bool UserSessionTest::focus(const QString& window)
{
    const bool focused = WaitFor([&] {
        QByteArray now;
        return xdotool({QStringLiteral("windowfocus"), window}) &&
               xdotool({QStringLiteral("getwindowfocus")}, &now) && now.trimmed() == window;
    });
    // The program takes the focus in from its event loop.
    QThread::msleep(300);
    return focused;
}

QMap<QString, QByteArray> UserSessionTest::copyDemo(const QString& notebook)
{
    const QMap<QString, QByteArray> files = Files(QStringLiteral(PLUMARO_DEMO_DIR));
    QDir().mkpath(notebook + QStringLiteral("/NoteDAT"));
    for (auto file = files.begin(); file != files.end(); ++file) {
        QFile copy(notebook + u'/' + file.key());
        if (!copy.open(QIODevice::WriteOnly) || copy.write(file.value()) != file.value().size())
            qWarning("cannot copy %s", qPrintable(file.key()));
    }
    return files;
}

QString UserSessionTest::start(QProcess& program, const QString& index, const QString& title)
{
    // As a launcher starts it: in the home folder, with the desktop entry's flag.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QDir::homePath());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(PLUMARO_BINARY), {QStringLiteral("--desktop"), index});
    if (!program.waitForStarted(kStepTimeout))
        return {};
    return shownWindow(program, title);
}

QString UserSessionTest::shownWindow(const QProcess& program, const QString& title)
{
    QByteArray found;
    // This program's own windows: another one may be running, with windows of the same
    // name. Without --all, xdotool takes a window that meets either condition.
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                  QStringLiteral("--onlyvisible"), QStringLiteral("--all"), QStringLiteral("--pid"),
                  QString::number(program.processId()), QStringLiteral("--name"), title},
                 &found))
        return {};
    // The newest window of that name: a box comes after the window it is made for.
    const QList<QByteArray> windows = found.trimmed().split('\n');
    return QString::fromLatin1(windows.constLast());
}

void UserSessionTest::editSaveAndExitThroughTheMenus()
{
    QTemporaryDir work;
    const QString notebook = work.path() + QStringLiteral("/demo");
    const QMap<QString, QByteArray> before = copyDemo(notebook);

    QProcess program;
    const auto stop = EndedAfterwards(program);
    const QString window = start(program, notebook + QStringLiteral("/demo.nid"),
                                 QStringLiteral("^demo\\.nid - Plumaro$"));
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

// Text typed and a tree change, then the program is killed outright: the next start on
// the same index asks, and 恢复 (the default button) takes the work back, into the new
// program's own recovery file, with nothing written to the notebook.
void UserSessionTest::killedWhileTypingGivesTheWorkBack()
{
    QTemporaryDir work;
    const QString notebook = work.path() + QStringLiteral("/demo");
    const QMap<QString, QByteArray> before = copyDemo(notebook);
    const QString index = notebook + QStringLiteral("/demo.nid");
    const QString recovery = QDir::homePath() + QStringLiteral("/.local/state/Plumaro/recovery");
    QDir(recovery).removeRecursively();
    const auto recoveryFiles = [&recovery] {
        return QDir(recovery).entryList({QStringLiteral("*.recovery")}, QDir::Files);
    };

    QProcess program;
    const auto stop = EndedAfterwards(program);
    const QString window = start(program, index, QStringLiteral("^demo\\.nid - Plumaro$"));
    QVERIFY2(!window.isEmpty(), "the window never showed");
    QVERIFY(xdotool({QStringLiteral("windowfocus"), window}));
    // The tree pane has the focus at start: the current node goes down one place.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+Down")}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F6")})); // to the editor
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home")}));
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                     QStringLiteral("Kept through a kill. ")}));
    const auto keptText = [&recovery, &recoveryFiles] {
        const QStringList files = recoveryFiles();
        return files.size() == 1 &&
               ReadAll(recovery + u'/' + files.constFirst()).contains("Kept through a kill. ") &&
               QFile::exists(recovery + u'/' +
                             QString(files.constFirst())
                                 .replace(QStringLiteral(".recovery"), QStringLiteral(".tree")));
    };
    QVERIFY2(WaitFor(keptText), "the typed text was not kept within the step's time");
    const QString first = recoveryFiles().constFirst();
    program.kill();
    QVERIFY(program.waitForFinished(kStepTimeout));
    QVERIFY(FilesButMark(notebook) == before);

    QProcess again;
    const auto stopAgain = EndedAfterwards(again);
    const QString question = start(again, index, QStringLiteral("^Plumaro$"));
    QVERIFY2(!question.isEmpty(), "the question never showed");
    // Found by its name as soon as it is made, the box takes the focus once it is mapped.
    QVERIFY(WaitFor([&] { return xdotool({QStringLiteral("windowfocus"), question}); }));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    // The work is now in the new program's file, and the old one is gone.
    QVERIFY2(WaitFor([&] { return keptText() && !recoveryFiles().contains(first); }),
             qPrintable(recoveryFiles().join(u' ')));
    QVERIFY(FilesButMark(notebook) == before);
}

// Two programs on one index, each with a change of its own: the first saves, then the
// second, whose save merges; the first, with nothing unsaved, loads that again. Both end
// without a question, and the index holds both changes and every line it had.
void UserSessionTest::twoProgramsOnOneNotebookBothSave()
{
    QTemporaryDir work;
    const QString notebook = work.path() + QStringLiteral("/demo");
    const QMap<QString, QByteArray> before = copyDemo(notebook);
    const QString index = notebook + QStringLiteral("/demo.nid");
    const QString title = QStringLiteral("^demo\\.nid - Plumaro$");
    const QList<QByteArray> lines = before.value(QStringLiteral("demo.nid")).split('\n');
    QList<QByteArray> top; // the top-level nodes' lines, in order
    for (const QByteArray& line : lines)
        if (line.startsWith('\t'))
            top << line;
    QCOMPARE(top.size(), 3);
    // The last node's children, 唐诗 before English reading.
    const QByteArray reading = "/" + top[2].mid(1, top[2].indexOf('\t', 1) - 1) + '\t';
    const auto at = [](const QList<QByteArray>& in, const QByteArray& start) {
        return std::find_if(in.begin(), in.end(),
                            [&start](const QByteArray& line) { return line.startsWith(start); }) -
               in.begin();
    };
    const auto firstMoved = [&] {
        const QList<QByteArray> now = ReadAll(index).split('\n');
        return at(now, top[1]) < at(now, top[0]) && at(now, top[0]) < at(now, top[2]);
    };
    const auto bothMoved = [&] {
        const QList<QByteArray> now = ReadAll(index).split('\n');
        return firstMoved() &&
               at(now, reading + "English reading") < at(now, reading + "\xcc\xc6\xca\xab");
    };

    QProcess first;
    const auto stopFirst = EndedAfterwards(first);
    const QString firstWindow = start(first, index, title);
    QVERIFY2(!firstWindow.isEmpty(), "the first window never showed");

    // The second is asked, and opens the index too (仍然打开, the button after the first).
    QProcess second;
    const auto stopSecond = EndedAfterwards(second);
    const QString question = start(second, index, QStringLiteral("^Plumaro$"));
    QVERIFY2(!question.isEmpty(), "the second program's question never showed");
    QVERIFY(WaitFor([&] { return xdotool({QStringLiteral("windowfocus"), question}); }));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Return")}));
    const QString secondWindow = shownWindow(second, title);
    QVERIFY2(!secondWindow.isEmpty(), "the second window never showed");

    // The second moves 唐诗 below English reading, unsaved: Home makes the first item the
    // view's current one, as the focus alone does not.
    QVERIFY(focus(secondWindow));
    for (const char* key : {"Home", "End", "Right", "Down", "alt+Down"}) {
        QThread::msleep(200);
        QVERIFY(xdotool({QStringLiteral("key"), QString::fromLatin1(key)}));
    }
    // The first moves its first node down and saves.
    QVERIFY(focus(firstWindow));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+Down"), QStringLiteral("ctrl+s")}));
    QVERIFY2(WaitFor(firstMoved), ReadAll(index).constData());
    // The second saves: a merge that keeps both moves.
    QVERIFY(focus(secondWindow));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
    QVERIFY2(WaitFor(bothMoved), ReadAll(index).constData());

    // 树(&T) › 退出(&X) in each: nothing is unsaved in either, so nothing is asked.
    for (auto [program, window] : {std::pair{&first, firstWindow}, {&second, secondWindow}}) {
        QVERIFY(focus(window));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+t")}));
        QThread::msleep(300);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("x")}));
        QVERIFY2(program->waitForFinished(kStepTimeout), "a program did not end");
        QCOMPARE(program->exitCode(), 1);
    }
    QList<QByteArray> after = ReadAll(index).split('\n');
    QList<QByteArray> all = lines;
    std::sort(after.begin(), after.end());
    std::sort(all.begin(), all.end());
    QCOMPARE(after, all);
    QMap<QString, QByteArray> notes = FilesButMark(notebook);
    notes.remove(QStringLiteral("demo.nid"));
    QMap<QString, QByteArray> notesBefore = before;
    notesBefore.remove(QStringLiteral("demo.nid"));
    QVERIFY(notes == notesBefore);
}

QTEST_GUILESS_MAIN(UserSessionTest)
#include "UserSessionTest.moc"
