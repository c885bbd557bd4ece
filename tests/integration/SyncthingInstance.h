// One Syncthing program of the tests: a configuration of its own under a folder, listening
// on loopback only at fixed ports, with no discovery, relays, reporting or upgrades, and
// driven through its REST interface.
#pragma once

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>

class SyncthingInstance {
public:
    // home is this computer's HOME; the configuration goes below it.
    SyncthingInstance(QString home, int syncPort, int guiPort);
    ~SyncthingInstance();
    SyncthingInstance(const SyncthingInstance&) = delete;
    SyncthingInstance& operator=(const SyncthingInstance&) = delete;

    // Makes the configuration, starts the program and waits for its interface. An empty
    // text when it is up, else what failed.
    QString start();

    const QString& deviceId() const { return m_deviceId; }
    QString syncAddress() const;
    QString log() const;

    // Adds the other computer: dialled at its address only when dials, else only answered.
    bool addDevice(const SyncthingInstance& other, bool dials);
    // Shares folder (a path) as id with the devices.
    bool addFolder(const QString& id, const QString& path, const QStringList& devices);
    // Looks at the folder now, as a scan at its interval would; returns when it is done.
    bool scan(const QString& id);
    // Whether the folder is idle with nothing left to fetch, and the other computer has
    // all of this one's.
    bool inSync(const QString& id, const QString& otherDevice);
    // Stops (and starts again) exchanging anything with the other computer.
    bool pause(const QString& device);
    bool resume(const QString& device);

private:
    QString configure();
    // A request to the interface; the answer's JSON, or a null document.
    QJsonDocument request(const QByteArray& verb, const QString& path, const QByteArray& body = {},
                          std::chrono::milliseconds timeout = std::chrono::seconds(20));

    const QString m_home;
    const int m_syncPort;
    const int m_guiPort;
    QString m_deviceId;
    QProcess m_process;
    QNetworkAccessManager m_network;
};
