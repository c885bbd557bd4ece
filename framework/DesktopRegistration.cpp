/*
 * Installs a desktop entry, a MIME package and icons in the user's data folder and enters the
 * program in mimeapps.list; unregistering works through the same paths to take them out again. The
 * contents come from Qt resources, which InitDesktopFiles has to register before they are read.
 * Files are written only when their content differs, and a Cache notes which kinds were written or
 * removed. Once the files are dealt with, refresh() runs the system's database tools for just
 * those kinds.
 */
#include "DesktopRegistration.h"

#include "CodePage.h"
#include "MimeAppsList.h"
#include "Profile.h"
#include "VectorPicture.h"
#include "files/FileError.h"
#include "files/FileIo.h"
#include "files/OpenFileLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>

// Stays outside the unnamed namespace because Q_INIT_RESOURCE declares a function and cannot be
// used inside a namespace. The static local makes the registration run once, however often this is
// called.
static void InitDesktopFiles()
{
    // The files live in a static library; naming them here also keeps them linked in.
    static const bool initialised = [] {
        Q_INIT_RESOURCE(desktop);
        return true;
    }();
    Q_UNUSED(initialised);
}

namespace {

const QString kProgramIcon = QStringLiteral("plumaro");
const QString kNidGlob = QStringLiteral("*.nid");

QByteArray ReadResource(const QString& name)
{
    InitDesktopFiles();
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes content unless the file holds it already. True when the file was written.
bool Refresh(const QString& path, const QByteArray& content)
{
    QFile current(path);
    // The sizes are compared first, so a file of another length is not read at all.
    if (current.open(QIODevice::ReadOnly) && current.size() == content.size() &&
        current.readAll() == content)
        return false;
    current.close();
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteFileAtomically(OsFileName(path),
                            std::string_view(content.constData(), std::size_t(content.size())));
        return true;
    } catch (const FileError&) {
        // A failed write gives false just as an unchanged file does, so registering goes on and no
        // cache is refreshed for it.
        return false;
    }
}

// Removes the file if it is there. True when it is gone.
bool RemoveIfPresent(const QString& path, bool& removed)
{
    QFileInfo info(path);
    // exists() follows links, so a symbolic link whose target is gone needs the second test to be
    // found and removed.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!QFile::remove(path))
        return false;
    // Set but never cleared here, so that several files, such as the icons, can share one flag.
    removed = true;
    return true;
}

// The desktop entry's quoting for one argument of Exec, then the escapes of a string value.
QString ExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool quote =
        std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    QString quoted;
    if (quote)
        quoted += u'"';
    // The first of two layers: for /opt/my $x/run the blank calls for quotes and the dollar sign
    // gets a backslash, giving "/opt/my \$x/run".
    for (QChar c : argument) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            quoted += u'\\';
        quoted += c;
    }
    if (quote)
        quoted += u'"';

    QString value;
    // The second layer works on the quoted result, so the backslashes added above are doubled as
    // well: "/opt/my \\$x/run". A percent sign is doubled because a single one starts a field code
    // in Exec.
    for (QChar c : quoted) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else if (c == u'%')
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value;
}

// Whether a globs2 ("weight:type:pattern[:flags]") or globs ("type:pattern") file maps
// "*.nid" to a type other than ours.
bool GlobsClaimNid(const QByteArray& content, bool withWeights)
{
    const QString ours = QLatin1String(DesktopRegistration::kMimeType);
    for (const QByteArray& line : content.split('\n')) {
        if (line.startsWith('#'))
            continue;
        const QStringList fields = QString::fromUtf8(line).split(u':');
        const qsizetype typeField = withWeights ? 1 : 0;
        // Type and pattern must both be there: three fields with weights, two without. This also
        // drops the empty piece after the last line end.
        if (fields.size() < typeField + 2)
            continue;
        if (fields[typeField + 1].compare(kNidGlob, Qt::CaseInsensitive) == 0 &&
            fields[typeField] != ours)
            return true;
    }
    return false;
}

QString EnvironmentFolder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // An unset variable reads as empty, which is not an absolute path, so it takes the fallback
    // just as a relative value does. The fallback needs its leading slash, being joined straight
    // to the home path.
    return QDir::isAbsolutePath(value) ? value : QDir::homePath() + fallback;
}

void RunQuietly(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // A desktop without the tool is no error; the files stay as written.
    if (program.isEmpty())
        return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Called in the child process before the tool starts, so this program's own limit is not
    // touched.
    process.setChildProcessModifier(RestoreOpenFileLimit);
    process.start(program, arguments);
    // The caller is blocked while the tool runs; after 10000 ms without an end the tool is killed.
    if (process.waitForStarted() && !process.waitForFinished(10000))
        process.kill();
}

} // namespace

DesktopFolders DesktopFolders::FromEnvironment()
{
    DesktopFolders folders;
    folders.dataHome = EnvironmentFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
    folders.configHome = EnvironmentFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
    for (const QString& dir :
         qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            folders.dataDirs.append(dir);
    }
    // Reached when the variable is unset or empty, and also when it holds nothing but relative
    // paths.
    if (folders.dataDirs.isEmpty())
        folders.dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return folders;
}

DesktopRegistration::DesktopRegistration(QString programPath, DesktopFolders folders)
    : m_programPath(std::move(programPath)), m_folders(std::move(folders)), m_runTool(RunQuietly)
{}

void DesktopRegistration::registerForUser()
{
    // When another type claims the pattern, the package is written without its glob and
    // mimeapps.list is left alone; the desktop entry and the icons are installed all the same.
    const bool associate = !nidClaimedByAnother();
    Cache changed;
    changed.mime = Refresh(mimePackagePath(), mimePackage(associate));
    changed.desktop = Refresh(desktopEntryPath(), desktopEntry());
    // The compound assignment calls Refresh for each icon; a short-circuiting "or" would stop
    // writing after the first one that changed.
    for (const Icon& icon : icons())
        changed.icons |= Refresh(icon.file, ReadResource(icon.resource));
    if (associate) {
        QFile list(mimeAppsPath());
        const QByteArray content = list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
        const QByteArray updated =
            WithDefaultApplication(content, QLatin1String(kMimeType), QLatin1String(kDesktopId));
        if (updated != content)
            Refresh(mimeAppsPath(), updated);
    }
    refresh(changed);
}

bool DesktopRegistration::unregisterForUser()
{
    // Each step is joined with &=, which still runs the later removals after one has failed; the
    // failure shows only in the result.
    bool complete = true;
    Cache removed;
    complete &= RemoveIfPresent(mimePackagePath(), removed.mime);
    complete &= RemoveIfPresent(desktopEntryPath(), removed.desktop);
    for (const Icon& icon : icons())
        complete &= RemoveIfPresent(icon.file, removed.icons);

    QFile list(mimeAppsPath());
    if (list.open(QIODevice::ReadOnly)) {
        const QByteArray content = list.readAll();
        list.close();
        const QByteArray rest =
            WithoutDefaultApplication(content, QLatin1String(kMimeType), QLatin1String(kDesktopId));
        // A list with nothing left in it is deleted, but one that was empty to begin with stays.
        // In the last branch the contents differ, so a false from Refresh stands for a failed
        // write, not for an unchanged file.
        if (rest.isEmpty() && !content.isEmpty())
            complete &= list.remove();
        else if (rest != content)
            complete &= Refresh(mimeAppsPath(), rest);
    }
    refresh(removed);
    return complete;
}

bool DesktopRegistration::installedForSystem() const
{
    // dataHome is not searched, so the entry registerForUser writes there does not by itself count
    // as a system installation.
    return std::any_of(m_folders.dataDirs.begin(), m_folders.dataDirs.end(),
                       [](const QString& dir) {
                           return QFileInfo::exists(dir + QStringLiteral("/applications/") +
                                                    QLatin1String(kDesktopId));
                       });
}

bool DesktopRegistration::nidClaimedByAnother() const
{
    for (const QString& dir : QStringList{m_folders.dataHome} + m_folders.dataDirs) {
        QFile globs2(dir + QStringLiteral("/mime/globs2"));
        if (globs2.open(QIODevice::ReadOnly)) {
            if (GlobsClaimNid(globs2.readAll(), true))
                return true;
            // The globs file is only a fallback: where globs2 could be opened, the one beside it
            // is not read. A folder in which neither opens makes no claim.
            continue;
        }
        QFile globs(dir + QStringLiteral("/mime/globs"));
        if (globs.open(QIODevice::ReadOnly) && GlobsClaimNid(globs.readAll(), false))
            return true;
    }
    return false;
}

QByteArray DesktopRegistration::desktopEntry() const
{
    QByteArray entry = ReadResource(QStringLiteral(":/desktop/plumaro.desktop.in"));
    return entry.replace("@PLUMARO_EXEC@", ExecArgument(m_programPath).toUtf8());
}

QByteArray DesktopRegistration::mimePackage(bool withGlob) const
{
    QByteArray package = ReadResource(QStringLiteral(":/desktop/plumaro.xml"));
    // The text must match the resource exactly, indentation and line end included, or the glob
    // stays in the package.
    if (!withGlob)
        package.replace("    <glob pattern=\"*.nid\"/>\n", "");
    return package;
}

QList<DesktopRegistration::Icon> DesktopRegistration::icons() const
{
    // Needed here because the folder is listed directly, before any call of ReadResource.
    InitDesktopFiles();
    // Resource names are "<icon name>-<size>.png", drawn for the sizes the theme keeps.
    static const QRegularExpression name(QStringLiteral("^(.+)-(\\d+)\\.png$"));
    QList<Icon> icons;
    const QDir folder(QStringLiteral(":/desktop/icons"));
    for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
        // The first group is greedy, so only the last hyphen splits the name: a-b-48.png gives
        // icon a-b and size 48. Other files, such as the SVG that ProgramIcon uses, do not match
        // and are passed over.
        const QRegularExpressionMatch match = name.match(file);
        if (!match.hasMatch())
            continue;
        const QString icon = match.captured(1);
        const QString size = match.captured(2);
        const QString context =
            icon == kProgramIcon ? QStringLiteral("apps") : QStringLiteral("mimetypes");
        // For plumaro-48.png the target ends in icons/hicolor/48x48/apps/plumaro.png. All four
        // values go into one arg() call, so a percent sign in dataHome is not taken for a place
        // marker.
        icons.append({folder.filePath(file), QStringLiteral("%1/icons/hicolor/%2x%2/%3/%4.png")
                                                 .arg(m_folders.dataHome, size, context, icon)});
    }
    return icons;
}

QString DesktopRegistration::desktopEntryPath() const
{
    return m_folders.dataHome + QStringLiteral("/applications/") + QLatin1String(kDesktopId);
}

QString DesktopRegistration::mimePackagePath() const
{
    return m_folders.dataHome + QStringLiteral("/mime/packages/plumaro.xml");
}

QString DesktopRegistration::mimeAppsPath() const
{
    return m_folders.configHome + QStringLiteral("/mimeapps.list");
}

void DesktopRegistration::refresh(const Cache& changed) const
{
    if (changed.mime)
        m_runTool(QStringLiteral("update-mime-database"), {m_folders.dataHome + "/mime"});
    if (changed.desktop)
        m_runTool(QStringLiteral("update-desktop-database"),
                  {QStringLiteral("-q"), m_folders.dataHome + "/applications"});
    // A theme folder without a cache is read directly; making one would hide icons that
    // other programs add later without refreshing it.
    const QString theme = m_folders.dataHome + QStringLiteral("/icons/hicolor");
    // The -t option accepts a folder without an index.theme, and -f rebuilds the cache even if it
    // looks up to date.
    if (changed.icons && QFile::exists(theme + QStringLiteral("/icon-theme.cache")))
        m_runTool(QStringLiteral("gtk-update-icon-cache"),
                  {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-f"), theme});
}

bool UnregisterProgram(DesktopRegistration& registration, Profile& profile)
{
    // Both removals run before their results are combined, so a registration that could not be
    // fully removed does not keep the profile in place.
    const bool registrationGone = registration.unregisterForUser();
    const bool profileGone = profile.remove();
    return registrationGone && profileGone;
}

QIcon ProgramIcon()
{
    // The icon is read by its resource path without ReadResource, so the resources have to be
    // registered here first.
    InitDesktopFiles();
    return VectorIcon(QStringLiteral(":/desktop/icons/") + kProgramIcon + QStringLiteral(".svg"));
}

QString UnregisterReport(bool complete)
{
    return complete ? QCoreApplication::translate(
                          "DesktopRegistration",
                          "系统注册项已被移除并且相应的 INI 文件（假如存在）也被删除。")
                    : QCoreApplication::translate("DesktopRegistration",
                                                  "不是所有的系统注册项（或 INI 文件）都被移除。");
}
