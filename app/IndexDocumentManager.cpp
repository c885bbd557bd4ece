#include "IndexDocumentManager.h"

#include "CodePage.h"
#include "FileErrorText.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "Resource.h"
#include "StringTable.h"
#include "WaitPointer.h"
#include "files/FileIo.h"
#include "history/FileSave.h"
#include "index/IndexFile.h"
#include "index/LargeBlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString NoteChangedText()
{
    return QCoreApplication::translate("IndexDocumentManager", "节点文件已经改变，是否保存？");
}

QString NoteChangedCaption()
{
    return QCoreApplication::translate("IndexDocumentManager", "保存文件");
}

QString MergeCaption()
{
    return QCoreApplication::translate("IndexDocumentManager", "合并");
}

QString BothChangedText()
{
    return QCoreApplication::translate(
        "IndexDocumentManager", "以下节点在两处都被修改，另一处的版本已作为同级节点保留：\n");
}

QString RemovedAndChangedText()
{
    return QCoreApplication::translate(
        "IndexDocumentManager", "以下节点在一处被删除、在另一处被修改，已保留修改后的版本：\n");
}

QString MoreConflictsText()
{
    return QCoreApplication::translate("IndexDocumentManager", "……另有 %1 个\n");
}
// The mark in the name of the other side's version of a node both sides changed.
const QString kConflictMark = QStringLiteral("冲突");
// A box lists this many nodes of each kind at most.
constexpr std::size_t kListedConflicts = 20;

std::filesystem::path OsName(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

// Why the file cannot be opened as an index, or nothing when it can. Only a regular
// file is read: a folder, a device or a pipe would fail late or never end.
std::optional<FileError> OpenProblem(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileError::FromErrno(errno, path.string());
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular)
        return FileError(FileErrorCause::AccessDenied, path.string());
    return std::nullopt;
}

QString ReplaceFirst(QString text, const QString& value)
{
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    return at < 0 ? text : text.replace(at, 2, value);
}

} // namespace

QStringList IndexFilters()
{
    return {DocumentString(DocumentField::FilterName), LoadString(IDS_ALL_FILES_FILTER)};
}

IndexDocumentManager::IndexDocumentManager(CPlumaroDoc& document, Prompts& prompts, QObject* parent)
    : QObject(parent), m_document(document), m_prompts(prompts)
{
    onCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    onCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
}

QString IndexDocumentManager::title() const
{
    return m_pathName.isEmpty() ? LoadString(IDS_UNTITLED) : QFileInfo(m_pathName).fileName();
}

bool IndexDocumentManager::OnFileNew()
{
    if (!SaveModified())
        return false;
    emit replacing();
    m_document.OnNewDocument();
    m_lastKnown.reset();
    m_knownStamp.reset();
    SetPathName(QString());
    emit documentReplaced();
    return true;
}

bool IndexDocumentManager::OnFileOpen()
{
    const std::optional<QString> path = m_prompts.openFileName(FileDialogRequest{
        .caption = LoadString(IDS_OPEN_TITLE),
        .filters = IndexFilters(),
        .defaultSuffix = {},
        .proposedPath = {},
        .owner = m_owner,
    });
    return path && OpenDocumentFile(*path) == OpenResult::Opened;
}

IndexDocumentManager::OpenResult IndexDocumentManager::OpenDocumentFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (m_openCheck && !m_openCheck(absolute))
        return OpenResult::Declined;
    if (!SaveModified())
        return OpenResult::Declined;

    const std::filesystem::path osName = OsName(absolute);
    // A file that cannot be opened leaves the document as it was.
    if (const std::optional<FileError> problem = OpenProblem(osName)) {
        ReportLoadSaveFailure(FileErrorMessage(problem->cause(), absolute));
        return OpenResult::Failed;
    }
    emit replacing();
    // Reading a large index and building its tree is mostly the system clearing the
    // pages they fill: a thread of its own makes them ready meanwhile, about two bytes
    // of nodes and texts for each byte of the index.
    std::error_code unknownSize;
    const std::uintmax_t indexSize = std::filesystem::file_size(osName, unknownSize);
    const LargeBlocksAhead ahead(unknownSize ? 0 : 2 * indexSize);
    try {
        // Taken before the read: a change in between makes the file differ from it.
        std::optional<FileStamp> stamp = StampOfPath(osName);
        // Kept compact as it is read: the whole bytes are never in memory beside the tree.
        CompactCopy known;
        LoadIndexFile(m_document, osName, &known);
        m_lastKnown = std::move(known);
        m_knownStamp = stamp;
    } catch (const std::exception& error) {
        const auto* fileError = dynamic_cast<const FileError*>(&error);
        ReportLoadSaveFailure(fileError ? FileErrorMessage(fileError->cause(), absolute)
                                        : LoadString(IDS_FAILED_TO_OPEN_DOC));
        // The file was opened but not read through: the document starts anew, and the
        // panes show that rather than the tree that was there before.
        m_document.OnNewDocument();
        m_lastKnown.reset();
        m_knownStamp.reset();
        SetPathName(QString());
        emit documentReplaced();
        return OpenResult::Failed;
    }
    SetPathName(absolute);
    emit loaded(absolute);
    emit fileUsed(absolute);
    emit documentReplaced();
    return OpenResult::Opened;
}

bool IndexDocumentManager::holdsLastKnown(std::string_view bytes) const
{
    return m_lastKnown && m_lastKnown->Holds(bytes);
}

void IndexDocumentManager::ReloadInPlace(std::string bytes)
{
    emit replacing();
    LoadIndex(m_document, bytes);
    m_lastKnown = CompactCopy(bytes);
    // Read by the watch, perhaps before the file changed again.
    m_knownStamp.reset();
    emit fileUsed(m_pathName);
    emit documentReplaced();
}

bool IndexDocumentManager::OnFileSave()
{
    // A file that may not be written, or something else in its place, is saved under a
    // name asked for; one another program took away while it was open here is written
    // again where it was. The rights are those the write will have (the effective ones).
    const auto mayWrite = [](const std::filesystem::path& path) {
        return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    };
    const std::filesystem::path file = OsName(m_pathName);
    const PathKind kind = m_pathName.isEmpty() ? PathKind::NotAFile : KindOfPath(file);
    const bool writable =
        (kind == PathKind::File && QFileInfo(m_pathName).isFile() && mayWrite(file)) ||
        (kind == PathKind::Nothing && m_lastKnown && mayWrite(file.parent_path()));
    return DoSave(writable ? m_pathName : QString());
}

bool IndexDocumentManager::OnFileSaveAs()
{
    return DoSave(QString());
}

bool IndexDocumentManager::SaveModified()
{
    return SaveModifiedNote() && SaveModifiedTree();
}

bool IndexDocumentManager::SaveModifiedNote()
{
    if (!m_document.m_bNoteModified)
        return true;
    if (const UnaskedSaves::Outcome saved = m_document.SaveNoteUnasked();
        saved != UnaskedSaves::Outcome::Ask)
        return saved == UnaskedSaves::Outcome::Saved;
    const PromptAnswer answer =
        m_prompts.message(PromptMessage{NoteChangedText(), NoteChangedCaption(),
                                        PromptButtons::YesNoCancel, PromptIcon::None, m_owner});
    if (answer == PromptAnswer::No)
        return true;
    if (answer != PromptAnswer::Yes)
        return false;
    if (!m_document.SaveEditedNote())
        return false;
    m_document.m_bNoteModified = false;
    return true;
}

bool IndexDocumentManager::SaveModifiedTree()
{
    if (!m_document.m_bTreeModified)
        return true;
    if (const UnaskedSaves::Outcome saved = m_document.SaveTreeUnasked();
        saved != UnaskedSaves::Outcome::Ask)
        return saved == UnaskedSaves::Outcome::Saved;
    const PromptAnswer answer = m_prompts.message(
        PromptMessage{ReplaceFirst(LoadString(IDS_ASK_TO_SAVE), title()), LoadString(IDS_APP_TITLE),
                      PromptButtons::YesNoCancel, PromptIcon::Question, m_owner});
    if (answer == PromptAnswer::No)
        return true;
    return answer == PromptAnswer::Yes && OnFileSave();
}

bool IndexDocumentManager::DoSave(const QString& path)
{
    QString target = path;
    if (target.isEmpty()) {
        const std::optional<QString> chosen = m_prompts.saveFileName(FileDialogRequest{
            .caption = LoadString(IDS_SAVE_AS_TITLE),
            .filters = IndexFilters(),
            .defaultSuffix = DocumentString(DocumentField::FilterExtension).mid(1),
            .proposedPath = ProposedSaveName(),
            .owner = m_owner,
        });
        if (!chosen)
            return false;
        target = QFileInfo(*chosen).absoluteFilePath();
    }

    const bool existedBefore = PathExists(OsName(target));
    if (!OnSaveDocument(target)) {
        // A file this save created is taken away again; one that was there stays.
        if (path.isEmpty() && !existedBefore)
            QFile::remove(target);
        return false;
    }
    SetPathName(target);
    emit fileUsed(target);
    return true;
}

bool IndexDocumentManager::OnSaveDocument(const QString& path)
{
    const std::optional<QString> failure = StoreFailure(path);
    if (failure)
        ReportLoadSaveFailure(*failure);
    return !failure;
}

std::optional<PromptMessage> IndexDocumentManager::SaveInPlace()
{
    if (!QFileInfo(m_pathName).isFile())
        return FailureBox(FileErrorMessage(QFileInfo(m_pathName).exists()
                                               ? FileErrorCause::IsFolder
                                               : FileErrorCause::FileNotFound,
                                           m_pathName));
    if (const std::optional<QString> failure = StoreFailure(m_pathName))
        return FailureBox(*failure);
    emit fileUsed(m_pathName);
    return std::nullopt;
}

std::optional<QString> IndexDocumentManager::StoreFailure(const QString& path)
{
    const std::filesystem::path file = OsName(path);
    WitnessedSave save(m_takeSave, file);
    std::vector<MergeConflict> conflicts;
    try {
        if (path == m_pathName)
            conflicts = MergeOutsideChange(file);
        m_lastKnown = StoreIndexFileKept(m_document, file);
        m_knownStamp = StampOfPath(file);
        emit written(path);
    } catch (const FileError& error) {
        return FileErrorMessage(error.cause(), path);
    } catch (const std::exception&) {
        return LoadString(IDS_FAILED_TO_SAVE_DOC);
    }
    save.WrittenToFile();
    // Told once the file holds the merge: what another program writes while the box is
    // up is a change to that file, merged at the next save.
    if (!conflicts.empty())
        TellConflicts(conflicts);
    return std::nullopt;
}

std::vector<MergeConflict>
IndexDocumentManager::MergeOutsideChange(const std::filesystem::path& file)
{
    if (!m_lastKnown || KindOfPath(file) == PathKind::Nothing)
        return {};
    if (m_knownStamp && StampOfPath(file) == m_knownStamp)
        return {};
    const std::string theirs = ReadWholeFile(file);
    if (m_lastKnown->Holds(theirs))
        return {};
    // On the window's thread, as the tree is shown again from the result: a few tenths
    // of a second at 100,000 nodes.
    const WaitPointer waiting;
    MergeResult result =
        MergeIndexes(m_lastKnown->Whole(), theirs, m_document, ToCodePage(kConflictMark));
    if (m_showMerged)
        m_showMerged(result.index);
    else
        LoadIndex(m_document, result.index);
    emit merged(result.conflicts.size());
    return std::move(result.conflicts);
}

void IndexDocumentManager::TellConflicts(const std::vector<MergeConflict>& conflicts)
{
    QString both;
    QString removed;
    std::size_t bothCount = 0;
    std::size_t removedCount = 0;
    for (const MergeConflict& conflict : conflicts) {
        const bool removal = ((conflict.ours | conflict.theirs) & kMergeRemoved) != 0;
        QString& list = removal ? removed : both;
        std::size_t& count = removal ? removedCount : bothCount;
        if (++count <= kListedConflicts)
            list += FromCodePage(conflict.fullPath) + u'\n';
    }
    const auto section = [](const QString& heading, const QString& list, std::size_t count) {
        if (count == 0)
            return QString();
        return heading + list +
               (count > kListedConflicts ? MoreConflictsText().arg(count - kListedConflicts)
                                         : QString());
    };
    QString text = section(BothChangedText(), both, bothCount);
    if (removedCount > 0 && !text.isEmpty())
        text += u'\n';
    text += section(RemovedAndChangedText(), removed, removedCount);
    text.chop(1); // the last line's break
    m_prompts.message(
        PromptMessage{text, MergeCaption(), PromptButtons::Ok, PromptIcon::Information, m_owner});
}

QString IndexDocumentManager::ProposedSaveName() const
{
    if (!m_pathName.isEmpty())
        return m_pathName;
    // The title up to the first character a file name should not start trouble with.
    QString name = title();
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
    if (cut >= 0)
        name.truncate(cut);
    return name + DocumentString(DocumentField::FilterExtension);
}

void IndexDocumentManager::SetPathName(const QString& path)
{
    m_pathName = path;
    emit titleChanged(title());
}

void IndexDocumentManager::ReportLoadSaveFailure(const QString& text)
{
    m_prompts.message(FailureBox(text));
}

PromptMessage IndexDocumentManager::FailureBox(const QString& text) const
{
    return PromptMessage{text, LoadString(IDS_APP_TITLE), PromptButtons::Ok,
                         PromptIcon::Exclamation, m_owner};
}
