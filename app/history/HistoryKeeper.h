// Keeps the history of versions for the window: every note and index file the program
// writes, with what it replaced, and every change another program made to the shown
// note, on a thread of its own, so that no save waits for the history or fails because
// of it. What goes wrong is told once in the status bar, until keeping works again.
#pragma once

#include "history/FileSave.h"
#include "history/HistoryWriter.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <filesystem>

class HistoryKeeper : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryKeeper)

public:
    // The program thins the history soon after it starts, then every few hours.
    static constexpr std::chrono::milliseconds kFirstThinning = std::chrono::minutes(2);
    static constexpr std::chrono::milliseconds kThinningEvery = std::chrono::hours(4);

    explicit HistoryKeeper(std::filesystem::path database, QObject* parent = nullptr);
    // Keeps what is still waiting.
    ~HistoryKeeper() override;

    const std::filesystem::path& database() const { return m_writer.database(); }
    // What the document and the index hand their saves to.
    FileSaveTaker saveTaker();
    // Applies the keeping rules with the profile's budget first after first, then every
    // every; off until asked, so that tests and benchmarks do not thin.
    void thinPeriodically(std::chrono::milliseconds first = kFirstThinning,
                          std::chrono::milliseconds every = kThinningEvery);
    // Returns once what was handed over is kept, and its outcome told.
    void flush();

signals:
    // A text for the status bar: keeping failed, or a damaged database was set aside.
    void tell(const QString& text);

private:
    void thinNow();
    // On the window's thread, after each piece of work.
    void take(const HistoryWriter::Outcome& outcome);
    QString faultText(const HistoryError& error) const;

    bool m_failing = false;
    QTimer m_thinning;
    HistoryWriter m_writer; // last: its thread reports to what is above
};
