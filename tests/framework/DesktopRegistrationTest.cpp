// The desktop registration under a temporary XDG tree: the files written, refreshing
// them, the rule for ".nid" claimed by another program, and /Unregister.
#include "DesktopRegistration.h"

#include "MimeAppsList.h"
#include "Profile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Holds no character that needs quoting, so it appears in the Exec lines exactly as written here.
const QString kProgram = QStringLiteral("/opt/plumaro/bin/plumaro");
// The line break belongs to the constant: expected files are put together from it, and a
// contains() check matches the line through to its end.
const QByteArray kOurDefault = "application/x-plumaro-index=plumaro.desktop\n";
const QByteArray kOurGlob = "<glob pattern=\"*.nid\"/>";

// A missing or unreadable file gives the same empty result as an empty one, so tests that must
// tell them apart also ask QFile::exists().
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders and replaces old content. QVERIFY returns from this helper only: the
// failure is recorded, but the calling test goes on.
void Write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Qt Test runs init() before each test and each data row, so every one starts with a new temporary
// tree and an empty list of tool runs. The tests reach the tree through the path helpers and the
// registration through registration().
class DesktopRegistrationTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void writesTheRegistration();
    void execQuotesTheProgramPath_data();
    void execQuotesTheProgramPath();
    void refreshWritesOnlyWhatChanged();
    void nidAssociation_data();
    void nidAssociation();
    void claimedLaterWithdrawsOurGlob();
    void installedForSystem_data();
    void installedForSystem();
    void realMimeDatabaseKeepsOurClaim();
    void defaultApplicationEdits_data();
    void defaultApplicationEdits();
    void writeFailuresAreSkipped();
    void unregisterRemovesExactlyOurs();
    void unregisterReportsWhatStays_data();
    void unregisterReportsWhatStays();
    void programIconHasEverySize();

private:
    // The path helpers read m_root, so they are valid only after init() has run.
    QString data(const QString& rest) const { return m_root->path() + "/data/" + rest; }
    QString system(const QString& rest) const { return m_root->path() + "/system/" + rest; }
    QString mimeApps() const { return m_root->path() + "/config/mimeapps.list"; }
    DesktopRegistration registration(const QString& program = kProgram);
    QStringList iconFiles() const;

    // Replacing the pointer in init() destroys the previous QTemporaryDir, which deletes its tree
    // with it.
    std::unique_ptr<QTemporaryDir> m_root;
    // Passed to each registration, so that what it reads and writes stays under m_root.
    DesktopFolders m_folders;
    QStringList m_tools; // "tool arguments..." for each run
};

void DesktopRegistrationTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    // When init() fails, Qt Test does not run the test function that follows, so no test works on
    // an invalid folder.
    QVERIFY(m_root->isValid());
    // Sets paths without creating the folders. The system folders are listed in search order,
    // "system" before "more", which the rows about a later folder rely on.
    m_folders = {m_root->path() + "/data",
                 m_root->path() + "/config",
                 {m_root->path() + "/system", m_root->path() + "/more"}};
    // The test object is shared by the whole run, so tool runs of the previous test would
    // otherwise still be listed.
    m_tools.clear();
}

// The tool runner set here records each call and starts nothing, so the MIME database and the icon
// cache change only where a test writes them itself. The lambda captures the test object, which
// outlives the returned registration.
DesktopRegistration DesktopRegistrationTest::registration(const QString& program)
{
    DesktopRegistration registration(program, m_folders);
    registration.setToolRunner([this](const QString& tool, const QStringList& arguments) {
        // One run becomes one string, such as "update-mime-database" followed by a space and the
        // MIME folder, so expected runs can be compared as plain lists.
        m_tools.append((QStringList{tool} + arguments).join(u' '));
    });
    return registration;
}

// Four sizes with a program icon and a document icon each make eight paths. The first is the 16x16
// program icon, which refreshWritesOnlyWhatChanged() removes.
QStringList DesktopRegistrationTest::iconFiles() const
{
    QStringList files;
    for (const char* size : {"16x16", "32x32", "48x48", "128x128"}) {
        files << data(QStringLiteral("icons/hicolor/%1/apps/plumaro.png").arg(size))
              << data(QStringLiteral("icons/hicolor/%1/mimetypes/application-x-plumaro-index.png")
                          .arg(size));
    }
    return files;
}

void DesktopRegistrationTest::writesTheRegistration()
{
    registration().registerForUser();

    const QString entry = QString::fromUtf8(Read(data("applications/plumaro.desktop")));
    const QStringList lines = entry.split(u'\n');
    QVERIFY(lines.startsWith("[Desktop Entry]"));
    // Whole lines are compared, so the Exec line for opening cannot be satisfied by the one for
    // printing, which has "/p" before "%f".
    for (const char* line :
         {"Type=Application", "Name=Plumaro", "Exec=/opt/plumaro/bin/plumaro --desktop %f",
          "Icon=plumaro", "MimeType=application/x-plumaro-index;", "Actions=Print;",
          "[Desktop Action Print]", "Exec=/opt/plumaro/bin/plumaro --desktop /p %f"})
        QVERIFY2(lines.contains(QLatin1String(line)), line);

    const QByteArray package = Read(data("mime/packages/plumaro.xml"));
    QVERIFY(package.contains("<mime-type type=\"application/x-plumaro-index\">"));
    QVERIFY(package.contains("<comment>Plumaro Index Document</comment>"));
    QVERIFY(package.contains(kOurGlob));

    for (const QString& file : iconFiles()) {
        const QImage icon(file);
        // The expected size is read from the path: in ".../hicolor/48x48/apps/plumaro.png" the
        // third part from the end is "48x48", and the part before the "x" gives 48.
        const int size = file.section(u'/', -3, -3).section(u'x', 0, 0).toInt();
        QVERIFY2(!icon.isNull(), qPrintable(file));
        QCOMPARE(icon.size(), QSize(size, size));
    }

    QCOMPARE(Read(mimeApps()), "[Default Applications]\n" + kOurDefault);
    // No icon cache in the user's theme: none is made.
    QCOMPARE(m_tools, (QStringList{"update-mime-database " + data("mime"),
                                   "update-desktop-database -q " + data("applications")}));
}

// The expected values go through two layers. Exec quoting puts a backslash before a special
// character inside double quotes, then the escaping of string values doubles each backslash. So
// "$" becomes "\$" and then "\\$" in the file; the literals here show twice as many because C++
// escapes them once more.
void DesktopRegistrationTest::execQuotesTheProgramPath_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");

    QTest::newRow("plain path") << "/usr/bin/plumaro"
                                << "/usr/bin/plumaro";
    QTest::newRow("Chinese folder") << "/home/me/程序/plumaro"
                                    << "/home/me/程序/plumaro";
    // A space calls for the quotes but for no backslash.
    QTest::newRow("space: quoted") << "/home/me/my apps/plumaro"
                                   << "\"/home/me/my apps/plumaro\"";
    QTest::newRow("dollar: quoted and escaped") << "/opt/a$b/plumaro"
                                                << "\"/opt/a\\\\$b/plumaro\"";
    // One backslash becomes two by quoting, and each of these becomes two by string escaping.
    QTest::newRow("backslash: four of them") << "/opt/a\\b/plumaro"
                                             << "\"/opt/a\\\\\\\\b/plumaro\"";
    QTest::newRow("double quote") << "/opt/a\"b/plumaro"
                                  << "\"/opt/a\\\\\"b/plumaro\"";
    // A percent sign does not call for quotes; it is doubled because a single one would begin a
    // field code such as %f.
    QTest::newRow("percent: doubled, not a field code") << "/opt/100%/plumaro"
                                                        << "/opt/100%%/plumaro";
}

void DesktopRegistrationTest::execQuotesTheProgramPath()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);

    registration(program).registerForUser();

    const QStringList lines =
        QString::fromUtf8(Read(data("applications/plumaro.desktop"))).split(u'\n');
    // The whole entry is printed on failure, since the line searched for would not show what was
    // written instead.
    QVERIFY2(lines.contains("Exec=" + exec + " --desktop %f"), qPrintable(lines.join(u'\n')));
    QVERIFY(lines.contains("Exec=" + exec + " --desktop /p %f"));
}

// The files get a modification time three days back, so a file that is written again gives itself
// away by a newer time even when its content is the same.
void DesktopRegistrationTest::refreshWritesOnlyWhatChanged()
{
    registration().registerForUser();
    // Later compared for equality, so the file system has to keep the milliseconds of this time.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    QStringList files = iconFiles() << data("applications/plumaro.desktop")
                                    << data("mime/packages/plumaro.xml") << mimeApps();
    for (const QString& path : files) {
        QFile file(path);
        // setFileTime() needs an open file, and ReadWrite opens it without truncating. WriteOnly
        // would empty it, and the next registration would have to write it again.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    m_tools.clear();

    registration().registerForUser();
    // The tools depend on changed files: where nothing was written, none may run.
    QCOMPARE(m_tools, QStringList());
    for (const QString& path : files)
        QCOMPARE(QFileInfo(path).lastModified().toUTC(), old);

    // The program moved: only its desktop entry changes.
    registration("/usr/bin/plumaro").registerForUser();
    // The MIME package does not contain the program path, so update-mime-database has no reason to
    // run.
    QCOMPARE(m_tools, QStringList{"update-desktop-database -q " + data("applications")});
    QVERIFY(
        Read(data("applications/plumaro.desktop")).contains("Exec=/usr/bin/plumaro --desktop %f"));
    QCOMPARE(QFileInfo(data("mime/packages/plumaro.xml")).lastModified().toUTC(), old);

    // A lost icon comes back; the theme's cache, being there, is refreshed.
    QVERIFY(QFile::remove(iconFiles().first()));
    Write(data("icons/hicolor/icon-theme.cache"), "cache");
    m_tools.clear();
    // Uses the same program path as the registration before, so the desktop entry stays unchanged
    // and the lost icon is the only thing to restore.
    registration("/usr/bin/plumaro").registerForUser();
    QVERIFY(QFile::exists(iconFiles().first()));
    QCOMPARE(m_tools, QStringList{"gtk-update-icon-cache -q -t -f " + data("icons/hicolor")});
}

// Lines in globs2 read weight:type:pattern with optional flags, lines in the older globs read
// type:pattern. An empty file name means that no database is written.
void DesktopRegistrationTest::nidAssociation_data()
{
    QTest::addColumn<QString>("globsFile"); // under a data folder
    QTest::addColumn<QByteArray>("globs");
    QTest::addColumn<bool>("associated");

    QTest::newRow("nominal: nobody claims *.nid") << "" << QByteArray() << true;
    QTest::newRow("claimed: another type in the system's globs2")
        << "system/mime/globs2" << QByteArray("# comment\n50:text/x-nid-source:*.nid\n") << false;
    // The ":cs" flag follows the pattern, so the pattern must be read as a field of its own and
    // not as the rest of the line.
    QTest::newRow("claimed: another type in a later data folder")
        << "more/mime/globs2" << QByteArray("50:application/x-other:*.nid:cs\n") << false;
    // Another program may have registered its type for this user alone, so the user's data folder
    // is searched like the system's.
    QTest::newRow("claimed: another type in the user's own database")
        << "data/mime/globs2" << QByteArray("50:application/x-other:*.nid\n") << false;
    QTest::newRow("claimed: old globs file without weights")
        << "system/mime/globs" << QByteArray("application/x-other:*.nid\n") << false;
    QTest::newRow("claimed: pattern in capitals")
        << "system/mime/globs2" << QByteArray("50:application/x-other:*.NID\n") << false;
    // After a registration the rebuilt database lists our own type for the pattern. Counting that
    // as a foreign claim would withdraw the glob on the next run.
    QTest::newRow("ours: our type is no claim of another")
        << "system/mime/globs2" << QByteArray("50:application/x-plumaro-index:*.nid\n") << true;
    // "*.nidx" begins with the pattern sought, so patterns must be equal as a whole, and the last
    // line is a comment in spite of its matching text.
    QTest::newRow("unrelated: other patterns") << "system/mime/globs2"
                                               << QByteArray("50:application/x-other:*.nidx\n"
                                                             "50:text/plain:*.txt\n"
                                                             "# 50:application/x-other:*.nid\n")
                                               << true;
}

void DesktopRegistrationTest::nidAssociation()
{
    QFETCH(QString, globsFile);
    QFETCH(QByteArray, globs);
    QFETCH(bool, associated);
    if (!globsFile.isEmpty())
        Write(m_root->path() + u'/' + globsFile, globs);

    DesktopRegistration ours = registration();
    // Asked before registering, so the answer rests on the globs file of the row alone.
    QCOMPARE(ours.nidClaimedByAnother(), !associated);
    ours.registerForUser();

    // The glob and the default application go together: with a foreign claim neither is written.
    QCOMPARE(Read(data("mime/packages/plumaro.xml")).contains(kOurGlob), associated);
    QCOMPARE(Read(mimeApps()).contains(kOurDefault), associated);
    // The type, the program and its icons are registered either way.
    QVERIFY(Read(data("mime/packages/plumaro.xml")).contains("Plumaro Index Document"));
    QVERIFY(QFile::exists(data("applications/plumaro.desktop")));
}

void DesktopRegistrationTest::claimedLaterWithdrawsOurGlob()
{
    registration().registerForUser();
    // The first registration found no claim and wrote the glob; this claim appears after it, so
    // the second one has to take the glob back.
    Write(system("mime/globs2"), "50:application/x-other:*.nid\n");
    m_tools.clear();

    registration().registerForUser();
    QVERIFY(!Read(data("mime/packages/plumaro.xml")).contains(kOurGlob));
    // Only the MIME package changed, so the desktop database is not updated again.
    QCOMPARE(m_tools, QStringList{"update-mime-database " + data("mime")});
}

void DesktopRegistrationTest::installedForSystem_data()
{
    QTest::addColumn<QString>("entry"); // a desktop entry written under the temporary root
    QTest::addColumn<bool>("installed");

    QTest::newRow("nominal: nothing installed") << "" << false;
    QTest::newRow("nominal: in the first system folder")
        << "system/applications/plumaro.desktop" << true;
    QTest::newRow("nominal: in a later system folder")
        << "more/applications/plumaro.desktop" << true;
    // An entry in the user's data folder is what registerForUser() itself writes, so it must not
    // pass for a system installation.
    QTest::newRow("robustness: the user's own entry is no installation")
        << "data/applications/plumaro.desktop" << false;
    // The name starts like ours, which shows that the full file name has to match.
    QTest::newRow("robustness: another program's entry")
        << "system/applications/plumaro-index.desktop" << false;
}

void DesktopRegistrationTest::installedForSystem()
{
    QFETCH(QString, entry);
    QFETCH(bool, installed);
    if (!entry.isEmpty())
        Write(m_root->path() + u'/' + entry, "[Desktop Entry]\nExec=/usr/bin/plumaro %f\n");

    // Nothing is registered beforehand, so the answer depends only on the entry the row has put in
    // place.
    QCOMPARE(registration().installedForSystem(), installed);
}

void DesktopRegistrationTest::realMimeDatabaseKeepsOurClaim()
{
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty())
        QSKIP("update-mime-database is not installed");
    // Built directly and not through registration(), so no recorder is set and
    // update-mime-database really runs, on the temporary data folder.
    DesktopRegistration real(kProgram, m_folders);
    real.registerForUser();

    // The user's database now maps *.nid to our type, which is no foreign claim.
    QVERIFY(Read(data("mime/globs2")).contains("application/x-plumaro-index:*.nid"));
    QVERIFY(!real.nidClaimedByAnother());
    // The second run meets the database built by the first and must keep the glob.
    real.registerForUser();
    QVERIFY(Read(data("mime/packages/plumaro.xml")).contains(kOurGlob));

    QVERIFY(real.unregisterForUser());
    // The tool has to run after the package is removed, or the old database would still list our
    // type.
    QVERIFY(!Read(data("mime/globs2")).contains("application/x-plumaro-index"));
}

// The three columns follow one file from its first state through registering to unregistering. The
// last need not equal the first: a group header or a final newline added on the way stays when the
// file has other content.
void DesktopRegistrationTest::defaultApplicationEdits_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("registered");
    QTest::addColumn<QByteArray>("unregistered");

    const QByteArray others = "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                              "[Default Applications]\ntext/html=firefox.desktop\n";
    QTest::newRow("nominal: no file")
        << QByteArray() << "[Default Applications]\n" + kOurDefault << QByteArray();
    // Our line goes after the last entry of the group and before the blank line, so the group that
    // follows keeps its distance.
    QTest::newRow("nominal: joins the group, keeps the rest")
        << others + "\n[Removed Associations]\n"
        << "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
           "text/html=firefox.desktop\n" +
               kOurDefault + "\n[Removed Associations]\n"
        << others + "\n[Removed Associations]\n";
    QTest::newRow("nominal: file without the group, no final newline")
        << QByteArray("[Added Associations]\ntext/plain=gedit.desktop;")
        << "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n" +
               kOurDefault
        << QByteArray("[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                      "[Default Applications]\n");
    // An existing choice for our type is left alone both ways: registering does not replace it,
    // and unregistering removes a line only if it names our program.
    QTest::newRow("user's choice: another program stays")
        << QByteArray("[Default Applications]\napplication/x-plumaro-index=kate.desktop\n")
        << QByteArray("[Default Applications]\napplication/x-plumaro-index=kate.desktop\n")
        << QByteArray("[Default Applications]\napplication/x-plumaro-index=kate.desktop\n");
    // The other lines end in CR LF and must keep that ending; the edit may not rewrite the line
    // ends of the file.
    QTest::newRow("ours already: untouched, then removed")
        << "[Default Applications]\r\n" + kOurDefault + "text/html=firefox.desktop\r\n"
        << "[Default Applications]\r\n" + kOurDefault + "text/html=firefox.desktop\r\n"
        << QByteArray("[Default Applications]\r\ntext/html=firefox.desktop\r\n");
}

void DesktopRegistrationTest::defaultApplicationEdits()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, registered);
    QFETCH(QByteArray, unregistered);
    const QString type = QStringLiteral("application/x-plumaro-index");
    const QString id = QStringLiteral("plumaro.desktop");

    QCOMPARE(WithDefaultApplication(before, type, id), registered);
    // Starts from the expected text of the row and not from the result above, so the removal is
    // checked by itself.
    QCOMPARE(WithoutDefaultApplication(registered, type, id), unregistered);

    // The same through the files: no file at all is left when only our line was there.
    if (!before.isEmpty())
        Write(mimeApps(), before);
    registration().registerForUser();
    QCOMPARE(Read(mimeApps()), registered);
    QVERIFY(registration().unregisterForUser());
    // Read() gives an empty result for a missing file too, so whether the file is gone has to be
    // asked separately.
    QCOMPARE(QFile::exists(mimeApps()), !unregistered.isEmpty());
    QCOMPARE(Read(mimeApps()), unregistered);
}

void DesktopRegistrationTest::writeFailuresAreSkipped()
{
    // The data folder is a file: nothing can go under it.
    Write(m_folders.dataHome, "not a folder");
    // A QVERIFY failing inside Write() would not stop this test, so the setup is checked again
    // here.
    QVERIFY(QFileInfo(m_folders.dataHome).isFile());
    registration().registerForUser();

    QVERIFY(!QFile::exists(data("applications/plumaro.desktop")));
    // No tool runs, since nothing under the data folder was changed.
    QCOMPARE(m_tools, QStringList());
    // What can be written still is.
    QCOMPARE(Read(mimeApps()), "[Default Applications]\n" + kOurDefault);
}

void DesktopRegistrationTest::unregisterRemovesExactlyOurs()
{
    Profile profile;
    profile.setRecentFiles({"/home/me/notes.nid"});
    // Puts the profile on disk, so that there is a file for UnregisterProgram() to delete.
    QVERIFY(profile.sync());
    const QString profileFile = profile.fileName();
    QVERIFY(QFile::exists(profileFile));

    // Written before registering; after unregistering the file must match this text byte for byte.
    const QByteArray userList = "[Default Applications]\ntext/html=firefox.desktop\n";
    Write(mimeApps(), userList);
    registration().registerForUser();
    // These stand in the same folders as our files, so removing a whole folder instead of single
    // files would show.
    const QStringList others = {data("applications/kate.desktop"),
                                data("icons/hicolor/32x32/apps/kate.png"),
                                data("mime/packages/kate.xml")};
    for (const QString& other : others)
        Write(other, "someone else's");
    m_tools.clear();

    DesktopRegistration ours = registration();
    QVERIFY(UnregisterProgram(ours, profile));
    QCOMPARE(UnregisterReport(true),
             QStringLiteral("系统注册项已被移除并且相应的 INI 文件（假如存在）也被删除。"));

    QVERIFY(!QFile::exists(data("applications/plumaro.desktop")));
    QVERIFY(!QFile::exists(data("mime/packages/plumaro.xml")));
    for (const QString& icon : iconFiles())
        QVERIFY2(!QFile::exists(icon), qPrintable(icon));
    for (const QString& other : others)
        QCOMPARE(Read(other), QByteArray("someone else's"));
    QCOMPARE(Read(mimeApps()), userList);
    QVERIFY(!QFile::exists(profileFile));
    // The icons are gone as well, but no icon cache file exists in the theme, so
    // gtk-update-icon-cache is not among the runs.
    QCOMPARE(m_tools, (QStringList{"update-mime-database " + data("mime"),
                                   "update-desktop-database -q " + data("applications")}));

    // Nothing left to remove is no failure.
    m_tools.clear();
    // The same object is used again with the profile's file already gone: a missing file counts as
    // removed, and without a change no tool runs.
    QVERIFY(UnregisterProgram(ours, profile));
    QCOMPARE(m_tools, QStringList());
}

// Each row blocks one kind of item, to show that a single leftover turns the overall result to
// false.
void DesktopRegistrationTest::unregisterReportsWhatStays_data()
{
    QTest::addColumn<QString>("stuck"); // relative to the data folder; empty: the profile

    QTest::newRow("the desktop entry") << "applications/plumaro.desktop";
    QTest::newRow("an icon") << "icons/hicolor/16x16/apps/plumaro.png";
    QTest::newRow("the profile's file") << "";
}

void DesktopRegistrationTest::unregisterReportsWhatStays()
{
    QFETCH(QString, stuck);
    registration().registerForUser();
    Profile profile;
    const QString path = stuck.isEmpty() ? profile.fileName() : data(stuck);
    // A folder with content stands where the file was: it resists removal even for root,
    // for whom permissions would not.
    QFile::remove(path);
    // Writing a file below the path makes the path itself a folder, for example "plumaro.desktop"
    // with "inside" in it.
    Write(path + "/inside", "x");

    DesktopRegistration ours = registration();
    QVERIFY(!UnregisterProgram(ours, profile));
    QCOMPARE(UnregisterReport(false),
             QStringLiteral("不是所有的系统注册项（或 INI 文件）都被移除。"));
    // The rest went all the same.
    const QStringList ourFiles = iconFiles() << data("mime/packages/plumaro.xml")
                                             << data("applications/plumaro.desktop");
    // One failure must not end the removal early. In the profile row no path is skipped, so all
    // ten files have to be gone; in the others the blocked one is left out.
    for (const QString& file : ourFiles) {
        if (file != path)
            QVERIFY2(!QFile::exists(file), qPrintable(file));
    }
    QVERIFY(!Read(mimeApps()).contains(kOurDefault));
    // In the profile row the path is not built from the temporary root, so the folder is removed
    // here and not left to m_root.
    QVERIFY(QDir(path).removeRecursively());
}

void DesktopRegistrationTest::programIconHasEverySize()
{
    // Drawn from its SVG at whatever size the desktop asks for, on any screen.
    const QIcon icon = ProgramIcon();
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        for (qreal ratio : {1.0, 2.0}) {
            // The size is given in logical pixels and the ratio scales it: side 24 at ratio 2.0
            // must give a pixmap of 48 by 48.
            const QPixmap pixmap = icon.pixmap(QSize(side, side), ratio);
            QCOMPARE(pixmap.size(), QSize(side, side) * ratio);
            // An icon that failed to draw could still have the right size but be transparent. The
            // middle pixel, (24, 24) in a pixmap of 48, must therefore be fully opaque.
            QCOMPARE(pixmap.toImage().pixelColor(side * ratio / 2, side * ratio / 2).alpha(), 255);
        }
}

// QPixmap and QIcon need a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(DesktopRegistrationTest)
#include "DesktopRegistrationTest.moc"
