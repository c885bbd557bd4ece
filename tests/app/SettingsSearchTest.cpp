// Where start-up finds Plumaro.ini: the current folder, the folder of the index named,
// the user's configuration; the home a relative prefix gives there; what standard error
// says when there is none; and the notebook a start from the desktop offers instead.
#include "CodePage.h"
#include "ProgramFixture.h"
#include "StderrCapture.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kFailed = QStringLiteral("建立空文档失败。");
const QString kBook = QStringLiteral("笔记 本");

// Sets an environment variable for a scope; the old value comes back after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// The program started in a folder of its own (the current folder, without a settings
// file), with an index in a folder with Chinese letters and the user's XDG folders
// beside it. Each place has a note A of its own, which tells which home was taken.
class Places {
public:
    Places()
        : m_config("XDG_CONFIG_HOME", m_root.path() + QStringLiteral("/config")),
          m_data("XDG_DATA_HOME", path(QStringLiteral("data")))
    {
        m_program = std::make_unique<ProgramFixture>();
        m_program->folder().removeSettings();
        writeNote(m_program->folder().path(), "current");
        for (const char* folder : {"book", "book/sub", "elsewhere", "config"})
            writeNote(path(QLatin1String(folder)), folder);
        NotebookFolder::write(path(QStringLiteral("book/book.nid")), "\tA\tNoteDAT/A.dat\r\n");
    }

    ProgramFixture& program() { return *m_program; }

    // A path in the words the tables use: its first folder "current" is the current
    // folder, "book" the index's folder, "config" the user's Plumaro configuration folder;
    // "data" the user's data folder; any other lies below the temporary folder.
    QString path(const QString& rest) const
    {
        const QString first = rest.section(u'/', 0, 0);
        const QString after = rest.mid(first.size());
        if (first == u"current")
            return m_program->folder().path() + after;
        if (first == u"book")
            return m_root.path() + u'/' + kBook + after;
        if (first == u"config")
            return m_root.path() + QStringLiteral("/config/Plumaro") + after;
        if (first == u"data")
            return m_root.path() + QStringLiteral("/数据") + after;
        return m_root.path() + u'/' + rest;
    }
    // Every "%R/rest" in the text made a path; "%r/rest" the same relative to the
    // current folder.
    QString expand(const QString& text) const
    {
        static const QRegularExpression place(QStringLiteral("%([Rr])/([^\"]*)"));
        QString expanded;
        qsizetype done = 0;
        for (const QRegularExpressionMatch& match : place.globalMatch(text)) {
            QString full = path(match.captured(2));
            if (match.captured(1) == u"r")
                full = QDir::current().relativeFilePath(full);
            expanded += text.mid(done, match.capturedStart() - done) + full;
            done = match.capturedEnd();
        }
        return expanded + text.mid(done);
    }
    QStringList expand(QStringList texts) const
    {
        for (QString& text : texts)
            text = expand(text);
        return texts;
    }
    void writeSettings(const QString& folder, const QString& prefix) const
    {
        QDir().mkpath(path(folder));
        NotebookFolder::write(path(folder) + QStringLiteral("/Plumaro.ini"),
                              ToCodePage(expand(prefix)));
    }

private:
    static void writeNote(const QString& folder, const char* text)
    {
        QDir().mkpath(folder + QStringLiteral("/NoteDAT"));
        NotebookFolder::write(folder + QStringLiteral("/NoteDAT/A.dat"), text);
    }

    QTemporaryDir m_root;
    ScopedEnvironment m_config;
    ScopedEnvironment m_data;
    std::unique_ptr<ProgramFixture> m_program;
};

} // namespace

class SettingsSearchTest : public QObject {
    Q_OBJECT

private slots:
    void foundAndItsHome_data();
    void foundAndItsHome();
    void noneOrUnusable_data();
    void noneOrUnusable();
    void desktopStartOffersANotebook_data();
    void desktopStartOffersANotebook();
};

void SettingsSearchTest::foundAndItsHome_data()
{
    QTest::addColumn<QStringList>("settingsIn"); // folders holding Plumaro.ini
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("home");  // the document's home prefix, as text
    QTest::addColumn<QString>("shown"); // the note shown, empty without an index

    const QStringList book{QStringLiteral("%R/book/book.nid")};
    QTest::newRow("nominal: the current folder comes first, its prefix stays relative")
        << QStringList{"current", "book", "config"} << "" << book << ""
        << "current";
    QTest::newRow("nominal: beside the index, an empty prefix is the index's folder")
        << QStringList{"book", "config"} << "" << book << "%R/book/"
        << "book";
    QTest::newRow("nominal: beside the index, a relative prefix is below its folder")
        << QStringList{"book"} << "sub/" << book << "%R/book/sub/"
        << "book/sub";
    QTest::newRow("nominal: beside the index, an absolute prefix stays")
        << QStringList{"book"} << "%R/elsewhere/" << book << "%R/elsewhere/"
        << "elsewhere";
    QTest::newRow("nominal: the user's configuration, relative to its folder")
        << QStringList{"config"} << "" << book << "%R/config/"
        << "config";
    QTest::newRow("nominal: the user's configuration without an index")
        << QStringList{"config"} << "" << QStringList{} << "%R/config/"
        << "";
    QTest::newRow("nominal: an index named relative to the current folder")
        << QStringList{"book"} << "" << QStringList{"%r/book/book.nid"} << "%R/book/"
        << "book";
    QTest::newRow("nominal: printing from the desktop finds the index's settings")
        << QStringList{"book"} << "" << QStringList{"--desktop", "/p", "%R/book/book.nid"}
        << "%R/book/"
        << "book";
}

void SettingsSearchTest::foundAndItsHome()
{
    QFETCH(QStringList, settingsIn);
    QFETCH(QString, prefix);
    QFETCH(QStringList, arguments);
    QFETCH(QString, home);
    QFETCH(QString, shown);
    Places places;
    for (const QString& folder : settingsIn)
        places.writeSettings(folder, prefix);
    ProgramFixture& f = places.program();

    f.app().InitInstance(places.expand(arguments));

    QVERIFY(f.prompts().messages().empty());
    QVERIFY(f.app().document());
    QCOMPARE(FromCodePage(f.doc().m_strHome), places.expand(home));
    if (!shown.isEmpty())
        QCOMPARE(f.editor().toPlainText(), shown);
    QCOMPARE(f.app().ExitInstance(), 1);
}

void SettingsSearchTest::noneOrUnusable_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("tooLong"); // a folder whose Plumaro.ini is too long to use
    QTest::addColumn<QString>("report");  // what standard error says

    const QString none = QStringLiteral("Plumaro: cannot use the settings file \"Plumaro.ini\": it "
                                        "does not exist in any of the folders looked in: ");
    QTest::newRow("robustness: nowhere, every place named")
        << QStringList{"%R/book/book.nid"} << ""
        << none + "\"%R/current\", \"%R/book\", \"%R/config\".\n";
    QTest::newRow("robustness: nowhere, no index named")
        << QStringList{} << "" << none + "\"%R/current\", \"%R/config\".\n";
    QTest::newRow("robustness: nowhere, the index's folder is the current one")
        << QStringList{"book.nid"} << "" << none + "\"%R/current\", \"%R/config\".\n";
    // The user's own file in the current folder is reported, not passed over.
    QTest::newRow("robustness: a file in the current folder that cannot be used")
        << QStringList{"%R/book/book.nid"} << "current"
        << "Plumaro: cannot use the settings file \"Plumaro.ini\" in the folder \"%R/current\": "
           "it is longer than 4096 bytes.\n";
    QTest::newRow("robustness: a file beside the index that cannot be used")
        << QStringList{"%R/book/book.nid"} << "book"
        << "Plumaro: cannot use the settings file \"Plumaro.ini\" in the folder \"%R/book\": it "
           "is longer than 4096 bytes.\n";
}

void SettingsSearchTest::noneOrUnusable()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, tooLong);
    QFETCH(QString, report);
    Places places;
    if (!tooLong.isEmpty())
        places.writeSettings(tooLong, QString(4097, u'x'));
    // A place never looked in.
    places.writeSettings(QStringLiteral("elsewhere"), {});
    ProgramFixture& f = places.program();

    StderrCapture err;
    QVERIFY(!f.app().InitInstance(places.expand(arguments)));

    QCOMPARE(err.Text(), places.expand(report));
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    CompareBox(f.prompts().messages().front(), kFailed, QStringLiteral("Plumaro"),
               PromptButtons::Ok, PromptIcon::Warning, nullptr);
    QVERIFY(!f.app().mainFrame());
    QCOMPARE(f.app().ExitInstance(), 2);
}

void SettingsSearchTest::desktopStartOffersANotebook_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("answer"); // to the question; empty: none is asked
    QTest::addColumn<bool>("blocked");   // the settings file cannot be written
    QTest::addColumn<QString>("title");  // of the window; empty: the start fails

    const QString book = QStringLiteral("%R/book/book.nid");
    QTest::newRow("nominal: Yes makes the notebook with its index, and opens it")
        << QStringList{"--desktop"} << "Yes" << false << "笔记.nid - Plumaro";
    QTest::newRow("nominal: Yes, then the index named opens")
        << QStringList{"--desktop", book} << "Yes" << false << "book.nid - Plumaro";
    QTest::newRow("nominal: No ends the start as without the flag")
        << QStringList{"--desktop", book} << "No" << false << "";
    QTest::newRow("nominal: without the flag nothing is asked")
        << QStringList{book} << "" << false << "";
    QTest::newRow("robustness: the notebook cannot be made")
        << QStringList{"--desktop"} << "Yes" << true << "";
}

void SettingsSearchTest::desktopStartOffersANotebook()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, answer);
    QFETCH(bool, blocked);
    QFETCH(QString, title);
    Places places;
    ProgramFixture& f = places.program();
    const QString home = places.path(QStringLiteral("data/Plumaro/"));
    const QString settings = places.path(QStringLiteral("config/Plumaro.ini"));
    // The settings file would be written through a link into a folder that is not there.
    if (blocked)
        QVERIFY(QFile::link(places.path(QStringLiteral("nowhere/Plumaro.ini")), settings));
    if (!answer.isEmpty())
        f.prompts().answer(answer == u"Yes" ? PromptAnswer::Yes : PromptAnswer::No);

    StderrCapture err;
    const bool started = f.app().InitInstance(places.expand(arguments));
    const QString said = err.Text();

    QCOMPARE(started, !title.isEmpty());
    const std::vector<PromptMessage>& boxes = f.prompts().messages();
    QCOMPARE(boxes.size(), std::size_t(!answer.isEmpty() + title.isEmpty()));
    if (!answer.isEmpty())
        CompareBox(boxes.front(),
                   QStringLiteral("没有找到设置文件 Plumaro.ini。是否在 %1 建立新的笔记本？\n"
                                  "设置文件将保存为 %2。")
                       .arg(home, settings),
                   QStringLiteral("Plumaro"), PromptButtons::YesNo, PromptIcon::Question, nullptr);
    QVERIFY(f.prompts().allAnswersUsed());
    if (!started) {
        CompareBox(boxes.back(), kFailed, QStringLiteral("Plumaro"), PromptButtons::Ok,
                   PromptIcon::Warning, nullptr);
        QCOMPARE(f.app().ExitInstance(), 2);
        // Only what the user agreed to may have been made.
        QCOMPARE(QFileInfo::exists(home), blocked);
        QVERIFY(!QFileInfo(settings).isFile());
        if (blocked)
            QVERIFY2(
                said.contains(QStringLiteral("Plumaro: cannot write the settings file \"%1\".\n")
                                  .arg(settings)),
                qPrintable(said));
        return;
    }

    QCOMPARE(f.frame().windowTitle(), title);
    QCOMPARE(ProgramFixture::readFile(settings), home.toUtf8().toStdString());
    // The notebook comes with an index of its own, in the code page as every index is.
    const QString firstIndex = home + QStringLiteral("笔记.nid");
    QCOMPARE(ProgramFixture::readFile(firstIndex),
             ToCodePage(u"\t我的笔记\tNoteDAT/AAAAAAAA.dat\r\n"));
    QCOMPARE(ProgramFixture::readFile(home + QStringLiteral("NoteDAT/AAAAAAAA.dat")),
             ToCodePage(QStringLiteral("在左边的树中按 Insert 键，或选“节点 › 新建”，添加节点；F2 "
                                       "更改，Delete 删除。\r\n"
                                       "这棵树保存在 %1，笔记保存在 %2NoteDAT/ 中。\r\n"
                                       "按 Ctrl+S 保存树，按 Ctrl+Alt+S 保存这篇笔记。\r\n")
                            .arg(firstIndex, home)));
    const QString opened = f.documents().pathName();
    if (title == u"笔记.nid - Plumaro") {
        QCOMPARE(opened, firstIndex);
        QCOMPARE(CurrentName(f.doc()), ToCodePage(u"我的笔记"));
        // Save writes there, asking for no name.
        f.doc().m_bTreeModified = true;
        f.trigger(ID_FILE_SAVE);
        QVERIFY(f.prompts().fileRequests().empty());
        QVERIFY(!f.doc().m_bTreeModified);
    }
    QCOMPARE(FromCodePage(f.doc().m_strHome), home);
    // The new notebook takes notes.
    const std::optional<std::string> note = f.doc().FindFreeFileName();
    QVERIFY(note);
    f.doc().CreateNoteFile(*note);
    QVERIFY(QFileInfo(home + QString::fromStdString(*note)).isFile());
    QCOMPARE(f.app().ExitInstance(), 1);

    // The next start from the desktop finds it and asks nothing, once this window has
    // let go of the index.
    QVERIFY(f.documents().OnFileNew());
    f.prompts().clear();
    CPlumaroApp next(f.prompts(), f.print());
    QVERIFY(next.InitInstance({QStringLiteral("--desktop")}));
    QVERIFY(f.prompts().messages().empty());
    QCOMPARE(FromCodePage(next.document()->m_strHome), home);
    // ...and opens the notebook used last.
    QCOMPARE(next.documents()->pathName(), opened);
    QCOMPARE(next.ExitInstance(), 1);
}

QTEST_MAIN(SettingsSearchTest)
#include "SettingsSearchTest.moc"
