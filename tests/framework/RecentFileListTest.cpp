// The recent-file list: order, four entries, menu texts and the shortened paths they
// show, and the profile it is kept in (under the private HOME each test gets).
#include "RecentFileList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

// Drives RecentFileList, DisplayPath and Profile as the application would: names are added, the
// resulting order and menu texts are checked, and the list is saved, reopened and removed on disk.
// init() deletes the stored profile before each test function, so no test sees entries or a font
// left by another. The path and menu tests are table driven, with a _data slot filling rows that
// the slot of the same name fetches. Tests that write a profile close it in an inner scope and
// read back through a new object, so the values come from storage and not from memory.
class RecentFileListTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void latestFileComesFirstAndAtMostFourStay();
    void displayPath_data();
    void displayPath();
    void menuText_data();
    void menuText();
    void menuItemsFollowTheList();
    void listSurvivesTheProfile();
    void profileKeepsTheNoteFont();
    void removingTheProfile();
};

void RecentFileListTest::init()
{
    // remove() must also succeed when no profile was ever written: the path and menu tests store
    // nothing, yet the next init() still expects true.
    QVERIFY(Profile().remove());
}

void RecentFileListTest::latestFileComesFirstAndAtMostFourStay()
{
    RecentFileList list;
    QVERIFY(list.isEmpty());
    for (const char* name : {"/n/a.nid", "/n/b.nid", "/n/c.nid", "/n/d.nid"})
        list.add(QString::fromLatin1(name));
    // Added a, b, c, d and read back d, c, b, a: index 0 is the newest.
    QCOMPARE(list.files(), (QStringList{"/n/d.nid", "/n/c.nid", "/n/b.nid", "/n/a.nid"}));

    // A file already listed moves to the top instead of appearing twice, also when
    // named another way.
    list.add(QStringLiteral("/n/x/../b.nid"));
    // The name is cleaned to /n/b.nid before it is compared, so b moves from index 2 to 0. The
    // count stays at four and a, the oldest, is not pushed out.
    QCOMPARE(list.files(), (QStringList{"/n/b.nid", "/n/d.nid", "/n/c.nid", "/n/a.nid"}));

    // A fifth file pushes the oldest out.
    list.add(QStringLiteral("/n/e.nid"));
    QCOMPARE(list.files(), (QStringList{"/n/e.nid", "/n/b.nid", "/n/d.nid", "/n/c.nid"}));

    // A relative name is kept as the absolute path it stands for.
    list.add(QStringLiteral("f.nid"));
    // This add pushes out c as well, leaving f, e, b, d.
    QCOMPARE(list.at(0), QDir::current().absoluteFilePath(QStringLiteral("f.nid")));

    // Index 1 is e.nid; the later entries close up, so b follows f directly.
    list.remove(1);
    QCOMPARE(list.files(),
             (QStringList{QDir::current().absoluteFilePath("f.nid"), "/n/b.nid", "/n/d.nid"}));
    // An index past the end is ignored; the three entries stay.
    list.remove(7);
    QCOMPARE(list.size(), 3);
}

void RecentFileListTest::displayPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("currentFolder");
    QTest::addColumn<QString>("shown");

    QTest::newRow("nominal: a short path stays whole") << "/home/me/a.nid"
                                                       << "/tmp"
                                                       << "/home/me/a.nid";
    QTest::newRow("nominal: inside the current folder, relative to it") << "/home/me/notes/a.nid"
                                                                        << "/home/me"
                                                                        << "notes/a.nid";
    QTest::newRow("nominal: the current folder given with a trailing slash")
        << "/home/me/notes/a.nid"
        << "/home/me/"
        << "notes/a.nid";
    // A plain prefix test would match /home/me against /home/me2, so the match has to end at a
    // folder boundary.
    QTest::newRow("robustness: a folder that only starts like the current one is outside")
        << "/home/me2/a.nid"
        << "/home/me"
        << "/home/me2/a.nid";
    QTest::newRow("edge: exactly thirty characters stay whole") << "/home/me/notes/abcdefghijk.nid"
                                                                << "/tmp"
                                                                << "/home/me/notes/abcdefghijk.nid";
    // Folders are kept from the end while the text fits in thirty characters. The result here has
    // 28; with Documents/ in front it would have 38.
    QTest::newRow("nominal: a long path keeps the root, the last folders and the name")
        << "/home/someone/Documents/notebooks/2024/work.nid"
        << "/tmp"
        << "/.../notebooks/2024/work.nid";
    // The relative form is shortened without a leading slash. The result is exactly thirty
    // characters, and long/ would make it 35.
    QTest::newRow("nominal: a long relative path keeps what fits in thirty")
        << "/home/me/a/very/long/chain/of/folders/notes.nid"
        << "/home/me"
        << ".../chain/of/folders/notes.nid";
    // With notes/ the text would be 31 characters, one too many, so the dots stand directly before
    // the name.
    QTest::newRow("edge: no last folder fits beside the name")
        << "/home/me/notes/abcdefghijklmnop.nid"
        << "/tmp"
        << "/.../abcdefghijklmnop.nid";
    // The name alone has 36 characters. It is never cut, so the limit of thirty gives way here and
    // even the dots are dropped.
    QTest::newRow("edge: a name too long to share the line is shown alone and whole")
        << "/home/me/a-very-long-notebook-name-indeed.nid"
        << "/tmp"
        << "a-very-long-notebook-name-indeed.nid";
    // The result is exactly thirty characters but far more bytes in UTF-8, so a limit counted in
    // bytes would drop folders that fit.
    QTest::newRow("nominal: Chinese characters count one each")
        << "/home/我/笔记本/工作笔记/二零二四年/第一季度/项目计划书.nid"
        << "/tmp"
        << "/.../工作笔记/二零二四年/第一季度/项目计划书.nid";
}

void RecentFileListTest::displayPath()
{
    QFETCH(QString, path);
    QFETCH(QString, currentFolder);
    QFETCH(QString, shown);

    QCOMPARE(DisplayPath(path, currentFolder), shown);
}

void RecentFileListTest::menuText_data()
{
    QTest::addColumn<QStringList>("added"); // oldest first
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("nominal: the first entry is numbered 1")
        << QStringList{"/tmp/notes.nid"} << 0 << "&1 /tmp/notes.nid";
    QTest::newRow("nominal: the older entry is numbered 2")
        << QStringList{"/tmp/old.nid", "/tmp/new.nid"} << 1 << "&2 /tmp/old.nid";
    QTest::newRow("nominal: inside the current folder the entry is relative")
        << QStringList{"/work/here/sub/n.nid"} << 0 << "&1 sub/n.nid";
    // In a menu text a single & marks the shortcut letter and && shows one &. Only the & before
    // the number may stay single.
    QTest::newRow("robustness: every & of the path is doubled")
        << QStringList{"/tmp/R&D/a&b.nid"} << 0 << "&1 /tmp/R&&D/a&&b.nid";
    QTest::newRow("robustness: & in a shortened path is doubled after shortening")
        << QStringList{"/home/someone/Documents/notebooks/R&D/work.nid"} << 0
        << "&1 /.../notebooks/R&&D/work.nid";
}

void RecentFileListTest::menuText()
{
    QFETCH(QStringList, added);
    QFETCH(int, index);
    QFETCH(QString, text);

    // The last file added ends up at index 0, so with old.nid and new.nid added in that order,
    // index 1 is old.nid.
    RecentFileList list;
    for (const QString& file : added)
        list.add(file);
    QCOMPARE(list.menuText(index, QStringLiteral("/work/here")), text);
}

void RecentFileListTest::menuItemsFollowTheList()
{
    RecentFileList list;
    // With no files the first menu item stays visible but disabled and carries a placeholder text,
    // while the other items are hidden. Once a file is added, the same item turns into an ordinary
    // numbered entry.
    const CommandState emptyFirst = list.commandState(0, QStringLiteral("/tmp"));
    QVERIFY(!emptyFirst.enabled);
    QCOMPARE(emptyFirst.text, std::optional<QString>(QStringLiteral("最近树")));
    QCOMPARE(emptyFirst.visible, std::optional<bool>(true));
    const CommandState emptySecond = list.commandState(1, QStringLiteral("/tmp"));
    QVERIFY(!emptySecond.enabled);
    QCOMPARE(emptySecond.visible, std::optional<bool>(false));

    list.add(QStringLiteral("/n/a.nid"));
    const CommandState first = list.commandState(0, QStringLiteral("/tmp"));
    QVERIFY(first.enabled);
    QCOMPARE(first.text, std::optional<QString>(QStringLiteral("&1 /n/a.nid")));
    QCOMPARE(first.visible, std::optional<bool>(true));
    QCOMPARE(list.commandState(1, QStringLiteral("/tmp")).visible, std::optional<bool>(false));
}

void RecentFileListTest::listSurvivesTheProfile()
{
    RecentFileList list;
    // Five names for four places: a.nid falls out, so File4 below is b.nid. One name has Chinese
    // characters and a space, to check that both survive the file format.
    for (const char* name : {"/n/a.nid", "/n/b.nid", "/n/笔记 1.nid", "/n/d.nid", "/n/e.nid"})
        list.add(QString::fromUtf8(name));
    {
        Profile profile;
        list.save(profile);
        QVERIFY(profile.sync());
        QCOMPARE(profile.fileName(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Local AppWizard-Generated Applications/Plumaro.conf"));
    }
    {
        // Reads the file with plain QSettings, so the key names and their order are checked
        // independently of Profile: File1 is the newest, File4 the oldest.
        const QSettings raw(Profile().fileName(), QSettings::IniFormat);
        QCOMPARE(raw.value("Recent File List/File1").toString(), QStringLiteral("/n/e.nid"));
        QCOMPARE(raw.value("Recent File List/File4").toString(), QStringLiteral("/n/b.nid"));
        QVERIFY(!raw.contains("Recent File List/File5"));
    }

    RecentFileList loaded;
    loaded.load(Profile());
    QCOMPARE(loaded.files(), list.files());

    // Saving a shorter list leaves no old entries behind.
    RecentFileList shorter;
    shorter.add(QStringLiteral("/n/only.nid"));
    {
        Profile profile;
        shorter.save(profile);
        QVERIFY(profile.sync());
    }
    // loaded still holds four entries here, so this also shows that load() replaces the list and
    // does not add to it.
    loaded.load(Profile());
    QCOMPARE(loaded.files(), QStringList{"/n/only.nid"});
}

void RecentFileListTest::profileKeepsTheNoteFont()
{
    QCOMPARE(Profile().noteFont(), std::nullopt);
    QFont chosen(QStringLiteral("Noto Sans CJK SC"));
    // A size set in pixels leaves the point size of a QFont at -1, so the profile has to keep the
    // pixel size itself.
    chosen.setPixelSize(21);
    chosen.setBold(true);
    {
        Profile profile;
        profile.setNoteFont(chosen);
        QVERIFY(profile.sync());
    }
    const std::optional<QFont> kept = Profile().noteFont();
    QVERIFY(kept);
    // family() gives the name that was asked for, so the font need not be installed where the test
    // runs.
    QCOMPARE(kept->family(), chosen.family());
    QCOMPARE(kept->pixelSize(), 21);
    QVERIFY(kept->bold());
}

void RecentFileListTest::removingTheProfile()
{
    {
        Profile profile;
        profile.setRecentFiles({QStringLiteral("/n/a.nid")});
        QVERIFY(profile.sync());
    }
    const QString file = Profile().fileName();
    QVERIFY(QFile::exists(file));

    QVERIFY(Profile().remove());
    QVERIFY(!QFile::exists(file));
    QVERIFY(Profile().recentFiles().isEmpty());

    // Something in the way that cannot be removed as a file: the removal says so.
    QVERIFY(QDir().mkpath(file + QStringLiteral("/in-the-way")));
    // A folder now stands at the very path of the profile file, so deleting it as a file fails and
    // remove() must return false.
    QVERIFY(!Profile().remove());
    // Takes the folder away again; left in place it would make the check in init() fail for a test
    // run after this one.
    QVERIFY(QDir(file).removeRecursively());
}

// Supplies main() with the application object that QFont needs. The .moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(RecentFileListTest)
#include "RecentFileListTest.moc"
