// Makes the program and its index files known to the Linux desktop for the user who runs
// it: the MIME type of "*.nid", a desktop entry, the icons, and ".nid" opening with us.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>

class Profile;

// The XDG base folders the registration reads and writes.
struct DesktopFolders {
    QString dataHome;     // $XDG_DATA_HOME, else ~/.local/share
    QString configHome;   // $XDG_CONFIG_HOME, else ~/.config
    QStringList dataDirs; // $XDG_DATA_DIRS, else /usr/local/share and /usr/share

    static DesktopFolders FromEnvironment();
};

class DesktopRegistration {
public:
    static constexpr const char* kMimeType = "application/x-plumaro-index";
    static constexpr const char* kDesktopId = "plumaro.desktop";

    // Runs a tool that refreshes a desktop cache, e.g. update-mime-database FOLDER.
    using ToolRunner = std::function<void(const QString& tool, const QStringList& arguments)>;

    // programPath is the absolute path the desktop entry starts.
    DesktopRegistration(QString programPath, DesktopFolders folders);

    // Tests record the tools instead of running them.
    void setToolRunner(ToolRunner runner) { m_runTool = std::move(runner); }

    // Whether our desktop entry is installed in one of the system's data folders (by
    // `cmake --install` or a package). Then the system's registration is the one to
    // use, and the program writes none for the user.
    bool installedForSystem() const;

    // Writes the registration at every start. Only files whose content changed are
    // written, and caches are refreshed only for what changed. ".nid" is associated with
    // us (the "*.nid" glob of our MIME type and the default program for it) only when no
    // other program claims "*.nid". Every failure is skipped without a word: the program
    // works without the registration.
    void registerForUser();

    // Removes every file and entry registerForUser writes, and nothing else. False when
    // something of ours is still there.
    bool unregisterForUser();

    // Whether the shared MIME database maps "*.nid" to a type other than ours.
    bool nidClaimedByAnother() const;

private:
    struct Cache {
        bool mime = false;
        bool desktop = false;
        bool icons = false;
    };
    struct Icon {
        QString resource; // in the program
        QString file;     // under the data folder
    };

    QByteArray desktopEntry() const;
    QByteArray mimePackage(bool withGlob) const;
    QList<Icon> icons() const;
    QString desktopEntryPath() const;
    QString mimePackagePath() const;
    QString mimeAppsPath() const;
    void refresh(const Cache& changed) const;

    QString m_programPath;
    DesktopFolders m_folders;
    ToolRunner m_runTool;
};

// The program's icon in every size drawn, for its windows.
QIcon ProgramIcon();

// /Unregister: removes the desktop registration and the program's profile (its settings
// file included). False when something could not be removed. The profile must not be
// written again afterwards.
bool UnregisterProgram(DesktopRegistration& registration, Profile& profile);
// What the user is told after UnregisterProgram.
QString UnregisterReport(bool complete);
