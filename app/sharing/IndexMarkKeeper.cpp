/*
 * Puts a mark on the index this window has open, and checks for another window's mark before an
 * index is read. The document manager calls mayOpen through its open check; when the file is then
 * used, markIndex writes the mark, and unmark removes it when the document no longer has a file or
 * the keeper goes. m_mark names this window by a fresh UUID and carries its socket's address,
 * where another window can send the request to rise. m_marked is set only once a mark has been
 * written.
 */
#include "sharing/IndexMarkKeeper.h"

#include "IndexDocumentManager.h"
#include "Prompts.h"
#include "Resource.h"
#include "StringTable.h"
#include "files/FileError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocalSocket>
#include <QUuid>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

namespace {

// Applies to connecting and again to writing, so a switch can hold up the calling window for about
// 4 seconds at worst.
constexpr int kRaiseWaitMs = 2000;
const QByteArray kRaise = "raise\n";

std::filesystem::path OsName(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

std::string UserName()
{
    // The user database may have no entry for the id; then the number itself, such as 1000, serves
    // as the name.
    if (const passwd* user = ::getpwuid(::getuid()))
        return user->pw_name;
    return std::to_string(::getuid());
}

} // namespace

IndexMarkKeeper::IndexMarkKeeper(IndexDocumentManager& documents, Prompts& prompts, QObject* parent)
    : QObject(parent), m_documents(documents), m_prompts(prompts)
{
    m_mark.user = UserName();
    m_mark.program = ThisProgram();
    m_mark.window = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    // A socket of this user's alone, in the runtime folder when there is one.
    m_raiseServer.setSocketOptions(QLocalServer::UserAccessOption);
    // If listening fails, no address is filled in, and a window that finds an empty one does not
    // try to connect.
    if (m_raiseServer.listen(QStringLiteral("plumaro-") + QString::fromStdString(m_mark.window)))
        m_mark.raiseAt = QFile::encodeName(m_raiseServer.fullServerName()).toStdString();
    connect(&m_raiseServer, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QLocalSocket* socket = m_raiseServer.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kRaise))
                    emit raiseRequested();
            });
        }
    });

    m_documents.setOpenCheck([this](const QString& path) { return mayOpen(path); });
    connect(&m_documents, &IndexDocumentManager::fileUsed, this, &IndexMarkKeeper::markIndex);
    connect(&m_documents, &IndexDocumentManager::documentReplaced, this, [this] {
        if (m_documents.pathName().isEmpty())
            unmark();
    });
}

IndexMarkKeeper::~IndexMarkKeeper()
{
    // The check holds a pointer to this object, so it must go before the object does.
    m_documents.setOpenCheck(nullptr);
    unmark();
}

// No mark, this window's own mark, or one left by an ended program here lets the index open
// without a question.
bool IndexMarkKeeper::mayOpen(const QString& path)
{
    m_leftToOther = false;
    const std::optional<IndexMark> mark = ReadMark(OsName(path));
    if (!mark || mark->window == m_mark.window)
        return true;
    // Only a program on this host can be tested for still running, so a mark from another host
    // leads to the question however old it is.
    const bool here = mark->program.host == m_mark.program.host;
    if (here && !IsRunning(mark->program))
        return true; // left behind: taken over once the index is open
    if (here) {
        // The values follow the order of the buttons below, as the answer is compared with them;
        // change both together.
        enum { Switch, OpenAnyway, Cancel };
        const int answer = m_prompts.choose(PromptChoice{
            .text = QCoreApplication::translate("IndexMarkKeeper",
                                                "此索引已在另一个 Plumaro 窗口中打开。"),
            .caption = LoadString(IDS_APP_TITLE),
            .buttons = {QCoreApplication::translate("IndexMarkKeeper", "切换到该窗口"),
                        QCoreApplication::translate("IndexMarkKeeper", "仍然打开"),
                        QCoreApplication::translate("IndexMarkKeeper", "取消")},
            .icon = PromptIcon::Question,
            .owner = m_owner,
            .escapeButton = Cancel,
        });
        if (answer == Switch)
            askOtherWindowToRise(QFile::decodeName(QByteArray::fromStdString(mark->raiseAt)));
        // True for switching and for cancelling alike: in both cases the index is not opened here.
        m_leftToOther = answer != OpenAnyway;
        return answer == OpenAnyway;
    }
    // No switch is offered, since a local socket cannot be reached from another computer; so
    // OpenAnyway is 0 here, where it was 1 above.
    enum { OpenAnyway, Cancel };
    const QString since =
        QDateTime::fromSecsSinceEpoch(mark->since).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // All three values go in with one call, so a percent sign in a user name is not taken for a
    // place to fill.
    const int answer = m_prompts.choose(PromptChoice{
        .text = QCoreApplication::translate("IndexMarkKeeper", "此索引正在 %1@%2 上编辑（自 %3）。")
                    .arg(QString::fromStdString(mark->user),
                         QString::fromStdString(mark->program.host), since),
        .caption = LoadString(IDS_APP_TITLE),
        .buttons = {QCoreApplication::translate("IndexMarkKeeper", "仍然打开"),
                    QCoreApplication::translate("IndexMarkKeeper", "取消")},
        .icon = PromptIcon::Question,
        .owner = m_owner,
        .escapeButton = Cancel,
    });
    m_leftToOther = answer != OpenAnyway;
    return answer == OpenAnyway;
}

// When another live window here keeps its mark, m_marked stays empty and a later unmark leaves
// that mark alone. A mark from another host, or from an ended program, does not stop the write.
void IndexMarkKeeper::markIndex(const QString& path)
{
    if (m_marked && *m_marked != path)
        unmark();
    // Another window here that has it open keeps its mark, and takes it away itself.
    if (const auto other = ReadMark(OsName(path)); other && other->window != m_mark.window &&
                                                   other->program.host == m_mark.program.host &&
                                                   IsRunning(other->program))
        return;
    // Marking the same path again keeps the first time, so the time tells when this window began
    // with the index.
    if (!m_marked)
        m_mark.since = std::time(nullptr);
    try {
        WriteMark(OsName(path), m_mark);
        // Set after the write, so that a write that throws leaves nothing to remove later.
        m_marked = path;
    } catch (const FileError&) {
        // A folder this user may not write keeps no mark; the index works all the same.
    }
}

void IndexMarkKeeper::unmark()
{
    if (m_marked)
        RemoveMark(OsName(*m_marked), m_mark);
    m_marked.reset();
}

// Failure is silent: the other window just does not come forward.
void IndexMarkKeeper::askOtherWindowToRise(const QString& raiseAt) const
{
    if (raiseAt.isEmpty())
        return;
    QLocalSocket socket;
    socket.connectToServer(raiseAt);
    if (socket.waitForConnected(kRaiseWaitMs)) {
        socket.write(kRaise);
        // The socket dies with this function, so the bytes must be out before it returns.
        socket.waitForBytesWritten(kRaiseWaitMs);
        socket.disconnectFromServer();
    }
}
