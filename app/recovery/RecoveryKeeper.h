// Keeps a copy of the document's unsaved work in this program's recovery file, at most a
// second after each change of the tree or the note, wherever in the program the change
// was made: the change flags count every change, and the count is looked at whenever
// the event loop falls idle. The file is written on a thread of its own; it is removed
// when the work is saved, and set aside in dropped/ when the user lets the work go.
#pragma once

#include "recovery/RecoveryWriter.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

class CPlumaroDoc;
class IndexDocumentManager;

class RecoveryKeeper : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecoveryKeeper)

public:
    // How long after a change its copy may wait: what a crash can lose.
    static constexpr int kKeepDelayMs = 500;

    RecoveryKeeper(CPlumaroDoc& document, IndexDocumentManager& documents,
                   const RecoveryFolder& folder, QObject* parent = nullptr);
    // Writes what is waiting; the file stays when the work is still unsaved.
    ~RecoveryKeeper() override;

    const RecoveryFolder& folder() const { return m_folder; }
    const std::filesystem::path& file() const { return m_writer.File(); }
    // Hands the work as it is now to the writer, which writes it on its own thread.
    void keep();
    // Returns once the writer has written what it was handed.
    void flush() { m_writer.Flush(); }
    // Writes the work now and waits for the disk: the session is ending.
    void keepNow();
    // Keeps the work now, then sets it aside: the user let it go.
    void dropUnsaved();

signals:
    // Writing failed; told once, with what failed.
    void cannotWrite(const QString& problem);

private:
    void lookForChanges();
    std::int64_t placeOfCurrent();
    // The list has been replaced: what is kept starts afresh.
    void startAfresh();

    CPlumaroDoc& m_document;
    IndexDocumentManager& m_documents;
    const RecoveryFolder m_folder;
    RecoveryWriter m_writer;
    const RunningProgram m_self;
    QTimer m_keepSoon;

    // What the file holds, to tell what changed since.
    std::uint64_t m_treeChangesSeen = 0;
    std::uint64_t m_noteChangesSeen = 0;
    bool m_unsavedSeen = false;
    const void* m_currentSeen = nullptr;
    bool m_written = false;
    std::optional<std::uint64_t> m_treeKeptAt; // the tree's change count in the file
    std::shared_ptr<ListSnapshot> m_lastTree;  // the tree handed to the writer last

    // The index as last opened or saved.
    std::optional<FileStamp> m_indexStamp;
    // The edited note's file as it was when the editing began.
    bool m_noteEdited = false;
    std::string m_noteFile;
    std::optional<FileStamp> m_noteStamp;

    // Where the current node stands in the list, worked out once per change.
    const void* m_placeFor = nullptr;
    std::uint64_t m_placeAt = 0;
    std::int64_t m_place = -1;
    bool m_warned = false;
};
