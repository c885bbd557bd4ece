/*
 * Hands saves and thinning to the writer and brings each outcome back to this object's thread,
 * where it may become a status bar text. Outcomes travel as queued calls, so take() and m_failing
 * are used on one thread and need no lock. Saves enter through the function from saveTaker(),
 * thinning through a timer that starts itself again.
 */
#include "history/HistoryKeeper.h"

#include "Profile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <utility>

namespace {

QString NameOf(const std::filesystem::path& file)
{
    return QFile::decodeName(QByteArray::fromStdString(file.native()));
}

} // namespace

HistoryKeeper::HistoryKeeper(std::filesystem::path database, QObject* parent)
    : QObject(parent), m_writer(std::move(database), [this](const HistoryWriter::Outcome& outcome) {
          // Taken up by the window's thread; one that comes as this object goes is dropped
          // with it.
          QMetaObject::invokeMethod(
              this, [this, outcome] { take(outcome); }, Qt::QueuedConnection);
      })
{
    m_thinning.setSingleShot(true);
}

HistoryKeeper::~HistoryKeeper() = default;

FileSaveTaker HistoryKeeper::saveTaker()
{
    // The function holds a bare pointer to this keeper, so it must not be called once the keeper
    // is gone.
    return [this](FileSave save) { m_writer.Keep(std::move(save)); };
}

void HistoryKeeper::thinPeriodically(std::chrono::milliseconds first,
                                     std::chrono::milliseconds every)
{
    // The single-shot timer is started again after each run, which lets the first wait differ from
    // the later ones: with the defaults, 2 minutes, then 4 hours each time.
    connect(&m_thinning, &QTimer::timeout, this, [this, every] {
        thinNow();
        m_thinning.start(every);
    });
    m_thinning.start(first);
}

void HistoryKeeper::thinNow()
{
    // The budget is read anew for each run, so a changed setting counts from the next thinning.
    m_writer.Thin(Profile().historyBudget());
}

void HistoryKeeper::flush()
{
    m_writer.Flush();
    // The outcomes are told through the event loop.
    QCoreApplication::sendPostedEvents(this);
}

void HistoryKeeper::take(const HistoryWriter::Outcome& outcome)
{
    if (outcome.setAside)
        emit tell(QCoreApplication::translate("HistoryKeeper",
                                              "历史数据库已损坏，已改名为 %1，另建了新的。")
                      .arg(NameOf(*outcome.setAside)));
    // Saves and thinning share the flag: any success clears it, and of several failures in a row
    // only the first is told.
    if (!outcome.failure) {
        m_failing = false;
        return;
    }
    if (m_failing)
        return;
    m_failing = true;
    const QString text =
        outcome.thinning ? QCoreApplication::translate("HistoryKeeper", "历史版本未能整理：%1。")
                         : QCoreApplication::translate("HistoryKeeper", "历史版本未能保存：%1。");
    emit tell(text.arg(faultText(*outcome.failure)));
}

QString HistoryKeeper::faultText(const HistoryError& error) const
{
    const QString database = NameOf(m_writer.database());
    switch (error.fault()) {
    case HistoryFault::Unavailable:
        return QCoreApplication::translate("HistoryKeeper", "无法打开 %1").arg(database);
    case HistoryFault::DiskFull:
        return QCoreApplication::translate("HistoryKeeper", "磁盘已满");
    case HistoryFault::Locked:
        return QCoreApplication::translate("HistoryKeeper", "%1 被其他程序占用").arg(database);
    case HistoryFault::ReadOnly:
        return QCoreApplication::translate("HistoryKeeper", "%1 是只读的").arg(database);
    case HistoryFault::Damaged:
        return QCoreApplication::translate("HistoryKeeper", "%1 已损坏").arg(database);
    case HistoryFault::NewerFormat:
        return QCoreApplication::translate("HistoryKeeper", "%1 由更新版本的 Plumaro 建立")
            .arg(database);
    case HistoryFault::OutOfMemory:
        return QCoreApplication::translate("HistoryKeeper", "内存不足");
    case HistoryFault::Behind:
        return QCoreApplication::translate("HistoryKeeper", "保存太频繁，来不及记录");
    // These have no wording of their own and leave the switch for the general text below.
    case HistoryFault::InputOutput:
    case HistoryFault::NoSuchVersion:
    case HistoryFault::DamagedVersion:
        break;
    }
    return QCoreApplication::translate("HistoryKeeper", "读写 %1 出错").arg(database);
}
