/*
 * Runs one Syncthing process for the tests and turns its REST interface into blocking calls.
 * start() must come first: it has configure() generate and edit config.xml, launches the program
 * on that configuration, then polls until the interface answers and the device id is known. Every
 * later call goes through request(), where a null document stands for failure, so the bool methods
 * merely test for null. addDevice() needs both instances started, because it reads the other one's
 * id.
 */
#include "SyncthingInstance.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

// Given to the program on its command line and sent with each request; the two must be equal or
// the interface refuses the calls.
const QByteArray kApiKey = "plumaro-test-api-key";

} // namespace

SyncthingInstance::SyncthingInstance(QString home, int syncPort, int guiPort)
    : m_home(std::move(home)), m_syncPort(syncPort), m_guiPort(guiPort)
{
    // Requests go straight to loopback, whatever proxy the application is set to use.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

// Asks the process to end and kills it only if it is still there after 5 s, so destruction can
// block for up to 10 s.
SyncthingInstance::~SyncthingInstance()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString SyncthingInstance::syncAddress() const
{
    return QStringLiteral("tcp://127.0.0.1:%1").arg(m_syncPort);
}

// Reads the file start() directs the output to. A file that cannot be opened gives an empty text,
// so callers can append the result to a message unchecked.
QString SyncthingInstance::log() const
{
    QFile file(m_home + QStringLiteral("/syncthing.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString SyncthingInstance::configure()
{
    QDir().mkpath(m_home);
    const QString config = m_home + QStringLiteral("/config");
    QProcess generate;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home);
    generate.setProcessEnvironment(environment);
    generate.start(QStringLiteral("syncthing"),
                   {QStringLiteral("generate"), QStringLiteral("--home=") + config,
                    QStringLiteral("--no-default-folder")});
    // waitForFinished() is also false when the program cannot be started at all; the error text
    // after the colon is then empty.
    if (!generate.waitForFinished(30000) || generate.exitCode() != 0)
        return QStringLiteral("syncthing generate failed: ") +
               QString::fromUtf8(generate.readAllStandardError());

    QFile file(config + QStringLiteral("/config.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no config.xml");
    QString xml = QString::fromUtf8(file.readAll());
    file.close();
    // Replaces the text of the first such element and tells whether it was found. In
    // "<natEnabled>true</natEnabled>" start is 0, the opening tag takes 12 characters and end is
    // 16, so the 4 characters from 12 on are replaced. An opening tag with attributes does not
    // match, and the value goes in unescaped, so it must hold no XML markup.
    const auto set = [&xml](const QString& element, const QString& value) {
        const QString open = QLatin1Char('<') + element + QLatin1Char('>');
        const QString close = QStringLiteral("</") + element + QLatin1Char('>');
        const qsizetype start = xml.indexOf(open);
        const qsizetype end = xml.indexOf(close, start);
        if (start >= 0 && end > start)
            xml.replace(start + open.size(), end - start - open.size(), value);
        return start >= 0 && end > start;
    };
    // Stops at the first element not found; the function then returns before writing, leaving the
    // generated file as it was.
    const bool all = set(QStringLiteral("listenAddress"), syncAddress()) &&
                     set(QStringLiteral("globalAnnounceEnabled"), QStringLiteral("false")) &&
                     set(QStringLiteral("localAnnounceEnabled"), QStringLiteral("false")) &&
                     set(QStringLiteral("relaysEnabled"), QStringLiteral("false")) &&
                     set(QStringLiteral("natEnabled"), QStringLiteral("false")) &&
                     set(QStringLiteral("startBrowser"), QStringLiteral("false")) &&
                     set(QStringLiteral("urAccepted"), QStringLiteral("-1")) &&
                     set(QStringLiteral("crashReportingEnabled"), QStringLiteral("false")) &&
                     set(QStringLiteral("autoUpgradeIntervalH"), QStringLiteral("0")) &&
                     set(QStringLiteral("reconnectionIntervalS"), QStringLiteral("1"));
    if (!all)
        return QStringLiteral("config.xml lacks an option the test sets");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(xml.toUtf8()) < 0)
        return QStringLiteral("cannot write config.xml");
    return {};
}

QString SyncthingInstance::start()
{
    // Has to be complete before the launch below, which points --home at the same config folder.
    if (QString failed = configure(); !failed.isEmpty())
        return failed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home);
    environment.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // With the channels merged, errors land in this file too, and log() can read it while the
    // process still runs.
    m_process.setStandardOutputFile(m_home + QStringLiteral("/syncthing.log"));
    m_process.start(QStringLiteral("syncthing"),
                    {QStringLiteral("serve"),
                     QStringLiteral("--home=") + m_home + QStringLiteral("/config"),
                     QStringLiteral("--no-browser"), QStringLiteral("--no-restart"),
                     QStringLiteral("--no-upgrade"),
                     QStringLiteral("--gui-address=http://127.0.0.1:%1").arg(m_guiPort),
                     QStringLiteral("--gui-apikey=") + QString::fromLatin1(kApiKey)});
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("syncthing did not start");
    // Each round takes at most about 600 ms, 500 for the request and 100 for the pause, so 100
    // rounds give up after about a minute. While connections are refused at once, rounds are
    // shorter and the limit is nearer 10 s.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QJsonDocument status = request("GET", QStringLiteral("/rest/system/status"), {},
                                             std::chrono::milliseconds(500));
        // A null document is no object, so a failed request leads to another round. An object
        // without myID ends the wait with an error instead.
        if (status.isObject()) {
            m_deviceId = status.object().value(QStringLiteral("myID")).toString();
            return m_deviceId.isEmpty() ? QStringLiteral("no device id") : QString();
        }
        // A process that has already exited will never answer, so its log is reported without
        // waiting out the remaining rounds.
        if (m_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(100);
    }
    return QStringLiteral("syncthing's interface did not answer:\n") + log();
}

bool SyncthingInstance::addDevice(const SyncthingInstance& other, bool dials)
{
    // Without discovery a "dynamic" address is never dialled: that side only answers.
    const QString address = dials ? other.syncAddress() : QStringLiteral("dynamic");
    const QJsonObject device{{QStringLiteral("deviceID"), other.deviceId()},
                             {QStringLiteral("name"), other.deviceId().left(7)},
                             {QStringLiteral("addresses"), QJsonArray{address}}};
    return !request("POST", QStringLiteral("/rest/config/devices"),
                    QJsonDocument(device).toJson(QJsonDocument::Compact))
                .isNull();
}

// devices holds device ids, not names or addresses. The folder must be added on each side with the
// same id for the two to share it.
bool SyncthingInstance::addFolder(const QString& id, const QString& path,
                                  const QStringList& devices)
{
    QJsonArray shared;
    for (const QString& device : devices)
        shared.append(QJsonObject{{QStringLiteral("deviceID"), device}});
    // Scans only when asked, so that the test decides when each side's changes go out.
    const QJsonObject folder{{QStringLiteral("id"), id},
                             {QStringLiteral("label"), id},
                             {QStringLiteral("path"), path},
                             {QStringLiteral("type"), QStringLiteral("sendreceive")},
                             {QStringLiteral("rescanIntervalS"), 3600},
                             {QStringLiteral("fsWatcherEnabled"), false},
                             {QStringLiteral("devices"), shared}};
    return !request("POST", QStringLiteral("/rest/config/folders"),
                    QJsonDocument(folder).toJson(QJsonDocument::Compact))
                .isNull();
}

// The id goes into the query as it is, so it must need no URL escaping. A scan that outlasts
// request()'s default 20 s counts as failed.
bool SyncthingInstance::scan(const QString& id)
{
    return !request("POST", QStringLiteral("/rest/db/scan?folder=") + id).isNull();
}

// Asks this program about both directions: status for what it still needs itself, completion for
// what the other device needs. A failed request gives an empty object, and the -1 defaults keep
// its missing counts from passing for zero.
bool SyncthingInstance::inSync(const QString& id, const QString& otherDevice)
{
    const QJsonObject status =
        request("GET", QStringLiteral("/rest/db/status?folder=") + id).object();
    const QJsonObject completion = request("GET", QStringLiteral("/rest/db/completion?folder=") +
                                                      id + QStringLiteral("&device=") + otherDevice)
                                       .object();
    return status.value(QStringLiteral("state")).toString() == QStringLiteral("idle") &&
           status.value(QStringLiteral("needTotalItems")).toInt(-1) == 0 &&
           completion.value(QStringLiteral("completion")).toDouble() == 100.0 &&
           completion.value(QStringLiteral("needItems")).toInt(-1) == 0;
}

// Makes the asynchronous network call blocking by running a local event loop, so other events of
// this thread are handled meanwhile. Network errors, HTTP error statuses, timeouts and bodies that
// are not JSON all come back as a null document.
QJsonDocument SyncthingInstance::request(const QByteArray& verb, const QString& path,
                                         const QByteArray& body, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_guiPort) + path));
    request.setRawHeader("X-API-Key", kApiKey);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    // Either the timeout or the reply ends the loop; isFinished() afterwards tells which. With the
    // loop as its context, the timer does nothing once the loop is gone.
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply finished before the connection above was made would not signal again, and the loop
    // would then run until the timeout.
    if (!reply->isFinished())
        loop.exec();
    QJsonDocument answer;
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError) {
        const QByteArray bytes = reply->readAll();
        // Some calls answer with nothing at all: that is a success too.
        answer = bytes.trimmed().isEmpty() ? QJsonDocument(QJsonObject{})
                                           : QJsonDocument::fromJson(bytes);
    }
    // Ends a request that timed out; on a finished reply it has no effect. The reply itself is
    // freed later, from the event loop.
    reply->abort();
    reply->deleteLater();
    return answer;
}

// Affects only this program's side of the connection; the test pauses and resumes both sides.
bool SyncthingInstance::pause(const QString& device)
{
    return !request("POST", QStringLiteral("/rest/system/pause?device=") + device).isNull();
}

bool SyncthingInstance::resume(const QString& device)
{
    return !request("POST", QStringLiteral("/rest/system/resume?device=") + device).isNull();
}
