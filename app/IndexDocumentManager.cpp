#include "IndexDocumentManager.h"

#include "FileErrorText.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "Resource.h"
#include "StringTable.h"
#include "files/FileIo.h"
#include "files/FileStamp.h"
#include "index/IndexFile.h"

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

const QString kNoteChangedText = QStringLiteral("节点文件已经改变，是否保存？");
const QString kNoteChangedCaption = QStringLiteral("保存文件");
const QString kChangedOutsideText =
    QStringLiteral("索引文件 %1 已被其他程序修改，自动保存不会覆盖它。");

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

// The file holds what it held then: the same file, of the same size, last written at the
// same time. (Rights or links changed alone move the inode's time: no change of content.)
bool SameContent(const std::optional<FileStamp>& now, const std::optional<FileStamp>& then)
{
    return now && then && now->device == then->device && now->inode == then->inode &&
           now->size == then->size && now->modifiedNs == then->modifiedNs;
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
    // First of all who hear of it, so that the file is known as this document's own.
    connect(this, &IndexDocumentManager::fileUsed, this,
            [this](const QString& path) { m_fileStamp = StampOfPath(OsName(path).string()); });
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
    try {
        LoadIndexFile(m_document, osName);
    } catch (const std::exception& error) {
        const auto* fileError = dynamic_cast<const FileError*>(&error);
        ReportLoadSaveFailure(fileError ? FileErrorMessage(fileError->cause(), absolute)
                                        : LoadString(IDS_FAILED_TO_OPEN_DOC));
        // The file was opened but not read through: the document starts anew, and the
        // panes show that rather than the tree that was there before.
        m_document.OnNewDocument();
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

bool IndexDocumentManager::OnFileSave()
{
    // A file that has gone or may not be written is saved under a name asked for. The
    // rights are those the write will have (the effective ones).
    const bool writable = !m_pathName.isEmpty() && QFileInfo(m_pathName).isFile() &&
                          ::faccessat(AT_FDCWD, OsName(m_pathName).c_str(), W_OK, AT_EACCESS) == 0;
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
        m_prompts.message(PromptMessage{kNoteChangedText, kNoteChangedCaption,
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
        return FailureBox(FileErrorMessage(FileErrorCause::FileNotFound, m_pathName));
    // Another window or program wrote it: only the user may decide to write over that.
    if (!SameContent(StampOfPath(OsName(m_pathName).string()), m_fileStamp))
        return FailureBox(kChangedOutsideText.arg(m_pathName));
    if (const std::optional<QString> failure = StoreFailure(m_pathName))
        return FailureBox(*failure);
    emit fileUsed(m_pathName);
    return std::nullopt;
}

std::optional<QString> IndexDocumentManager::StoreFailure(const QString& path)
{
    try {
        StoreIndexFile(m_document, OsName(path));
    } catch (const FileError& error) {
        return FileErrorMessage(error.cause(), path);
    } catch (const std::exception&) {
        return LoadString(IDS_FAILED_TO_SAVE_DOC);
    }
    return std::nullopt;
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
