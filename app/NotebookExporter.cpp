/*
 * Takes an export from the save dialog to the box at its end. OnFileExport() settles the edited
 * note and asks for a file, Start() fills an ExportJob and starts the thread, Run() works through
 * the job there, and Report() turns what it left into at most one box. The job needs no lock: it
 * is filled before the thread starts, and its results are read after the thread has finished. Only
 * the progress is used from both sides in between. m_thread is non-null while an export runs,
 * which limits the exporter to one at a time.
 */
#include "NotebookExporter.h"

#include "CodePage.h"
#include "FileErrorText.h"
#include "IndexDocumentManager.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "Resource.h"
#include "StringTable.h"
#include "exchange/ExportTarget.h"
#include "exchange/NotebookExport.h"
#include "files/FileIo.h"
#include "index/IndexFile.h"
#include "notes/NotePictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <filesystem>
#include <optional>

// What the export thread works on and hands back. The thread touches nothing else.
struct ExportJob {
    std::string index; // the node list, stored, as it was when the export started
    std::string home;
    std::filesystem::path indexFile; // empty for a notebook never saved
    ExportRequest request;
    std::filesystem::path target;
    QString shownTarget;
    std::shared_ptr<WorkProgress> progress = std::make_shared<WorkProgress>();

    std::optional<NotebookFile> ownFile; // the target is this file of the notebook
    std::vector<UnreadNote> unread;
    std::vector<std::string> pictures; // named by the page, to be copied beside it
    std::size_t picturesNotCopied = 0;
    std::optional<FileError> error;
    bool failed = false;
};

namespace {

QString ExportCaption()
{
    return QCoreApplication::translate("NotebookExporter", "导出");
}

QString ExportFailedText()
{
    return QCoreApplication::translate("NotebookExporter", "导出失败。");
}

QString UnreadNotesText()
{
    return QCoreApplication::translate(
        "NotebookExporter", "导出已完成，但有 %1 个节点文件未能读出，导出的文件中已注明。");
}

QString PicturesNotCopiedText()
{
    return QCoreApplication::translate("NotebookExporter",
                                       "导出已完成，但有 %1 个图片未能复制到 %2 中。");
}

QString OwnIndexText()
{
    return QCoreApplication::translate("NotebookExporter",
                                       "%1 是正在导出的索引文件，不能用作导出的文件。");
}

QString OwnNoteText()
{
    return QCoreApplication::translate("NotebookExporter",
                                       "%1 是第 %2 行节点的节点文件 %3，不能用作导出的文件。");
}

QStringList ExportFilters()
{
    // The order counts: the dialog's choice comes back as a position from 0, and
    // kMarkdownNotesFilter is the fourth entry.
    return {QCoreApplication::translate("NotebookExporter", "Markdown 文件 (*.md)"),
            QCoreApplication::translate("NotebookExporter", "HTML 文件 (*.html)"),
            QCoreApplication::translate("NotebookExporter", "文本文件 (*.txt)"),
            QCoreApplication::translate("NotebookExporter",
                                        "HTML 文件，节点文件按 Markdown 排版 (*.html)")};
}
// The filter of a page whose notes are read as Markdown.
constexpr int kMarkdownNotesFilter = 3;

// The folder beside the page its pictures are copied to.
QString PicturesFolder(const QString& page)
{
    // Only the last extension is dropped: a.b.html gets the folder a.b.images.
    return QFileInfo(page).completeBaseName() + QStringLiteral(".images");
}

void CopyPictures(ExportJob& job, const NoteStorage& storage)
{
    const std::filesystem::path folder =
        job.target.parent_path() / OsFileName(PicturesFolder(job.shownTarget));
    for (const std::string& picture : job.pictures) {
        // Caught for each picture, so one that cannot be copied is counted and the rest are still
        // tried.
        try {
            CopyPicture(storage, picture, folder / OsPath(picture));
        } catch (const FileError&) {
            ++job.picturesNotCopied;
        }
    }
}

// Nothing leaves the thread: an exception there would end the program, and the user's
// unsaved work with it.
void Run(ExportJob& job)
{
    // Each way out leaves its trace for Report(): a FileError is kept, anything unknown sets
    // failed, and a requested stop sets nothing, so it ends without a box.
    try {
        DocumentState doc;
        LoadIndex(doc, job.index);
        doc.m_strHome = job.home;
        const NoteStorage storage(doc, [](std::string_view path) { return OsPath(path); });
        // Must come before the write, which would otherwise replace the index or a note of the
        // very notebook being read.
        job.ownFile = NotebookFileAt(job.target, job.indexFile, doc, storage);
        if (job.ownFile)
            return;
        WriteFileAtomicallyFrom(job.target, [&](const ByteSink& sink) {
            job.unread = ExportNotebook(doc, storage, job.request, sink);
        });
        // Only now is the list complete: job.pictures is filled through onPicture while
        // ExportNotebook() runs.
        CopyPictures(job, storage);
    } catch (const FileError& error) {
        job.error = error;
    } catch (const WorkStopped&) {
    } catch (...) {
        job.failed = true;
    }
}

} // namespace

NotebookExporter::NotebookExporter(CPlumaroDoc& document, IndexDocumentManager& documents,
                                   Prompts& prompts, QObject* parent)
    : QObject(parent), m_document(document), m_documents(documents), m_prompts(prompts)
{}

NotebookExporter::~NotebookExporter()
{
    if (!m_thread)
        return;
    // Ask first, then wait: a QThread must not be deleted while it runs. The finished handler
    // queued for this object is dropped with it, so no box appears during shutdown.
    m_job->progress->RequestStop();
    m_thread->wait();
    delete m_thread;
}

ExportFormat NotebookExporter::FormatOfFile(const QString& path)
{
    // Lower case first, so PAGE.HTML is a page too. A name without an extension has an empty
    // suffix and becomes text.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown"))
        return ExportFormat::Markdown;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ExportFormat::Html;
    return ExportFormat::Text;
}

bool NotebookExporter::OnFileExport()
{
    // The export reads notes from their files, so an edit that is still only in the editor has to
    // be settled first.
    if (running() || !m_documents.SaveModifiedNote())
        return false;
    const QString title = QFileInfo(m_documents.title()).completeBaseName();
    // A notebook never saved has no folder to propose, and the dialog gets a bare file name.
    const QString folder = m_documents.pathName().isEmpty()
                               ? QString()
                               : QFileInfo(m_documents.pathName()).path() + u'/';
    // Stays -1 if the dialog reports no filter, which then counts as notes not read as Markdown.
    int filter = -1;
    const std::optional<QString> path = m_prompts.saveFileName(FileDialogRequest{
        .caption = ExportCaption(),
        .filters = ExportFilters(),
        .defaultSuffix = QStringLiteral("md"),
        .proposedPath = folder + title + QStringLiteral(".md"),
        .owner = m_owner,
        .suffixFollowsFilter = true,
        .chosenFilter = &filter,
    });
    if (!path)
        return false;
    // The filter decides only how the notes are read; the format follows the extension the user
    // ended up with.
    Start(QFileInfo(*path).absoluteFilePath(), filter == kMarkdownNotesFilter);
    return true;
}

void NotebookExporter::Start(const QString& path, bool markdownNotes)
{
    const QByteArray osName = QFile::encodeName(path);
    m_job = std::make_shared<ExportJob>();
    // Stored here, before the thread starts, because the user may edit m_document while the export
    // runs.
    m_job->index = StoreIndex(m_document);
    m_job->home = m_document.m_strHome;
    if (!m_documents.pathName().isEmpty())
        m_job->indexFile = OsFileName(m_documents.pathName());
    m_job->request = {FormatOfFile(path),
                      QFileInfo(m_documents.title()).completeBaseName().toStdString(),
                      Utf8FromCodePage};
    // Plain text has no use for Markdown notes, so the choice is ignored there even if that filter
    // was picked.
    if (markdownNotes && m_job->request.format != ExportFormat::Text) {
        m_job->request.notes = NoteForm::Markdown;
        m_job->request.fromUtf8 = CodePageFromUtf8;
        m_job->request.picturesFolder = PicturesFolder(path).toStdString();
        // Called on the export's thread, for its job alone.
        m_job->request.onPicture = [job = m_job.get()](const std::string& file) {
            // The captured pointer is a plain one because this callback is kept inside the job: a
            // shared pointer would make the job own itself and never be freed.
            job->pictures.push_back(file);
        };
    }
    m_job->request.progress = m_job->progress.get();
    m_job->target = std::string(osName.constData(), static_cast<std::size_t>(osName.size()));
    m_job->shownTarget = path;

    // The thread and the finished handler each hold the job, so it lives until both are done with
    // it, whatever happens to m_job.
    std::shared_ptr<ExportJob> job = m_job;
    if (m_progressPane)
        m_progressPane->begin(ExportCaption(), job->progress,
                              [progress = job->progress] { progress->RequestStop(); });
    m_thread = QThread::create([job] { Run(*job); });
    // With this object as context the handler runs on its thread, after Run() has returned.
    // m_thread is cleared before Report(), so running() is already false while a box is up.
    connect(m_thread, &QThread::finished, this, [this, job] {
        m_thread->deleteLater();
        m_thread = nullptr;
        if (m_progressPane)
            m_progressPane->end();
        Report(*job);
        emit finished();
    });
    m_thread->start();
}

void NotebookExporter::Report(const ExportJob& job)
{
    // Only the first case that applies is told: with 2 notes unread and 3 pictures not copied, the
    // box speaks of the 2 notes. Text left empty means success or a stop, and no box.
    QString text;
    PromptIcon icon = PromptIcon::Exclamation;
    if (job.ownFile && job.ownFile->line == 0)
        text = OwnIndexText().arg(job.shownTarget);
    else if (job.ownFile)
        text = OwnNoteText().arg(job.shownTarget, QString::number(job.ownFile->line),
                                 FromCodePage(job.ownFile->file));
    else if (job.error)
        text = FileErrorMessage(job.error->cause(), job.shownTarget);
    else if (job.failed)
        text = ExportFailedText();
    else if (!job.unread.empty()) {
        text = UnreadNotesText().arg(job.unread.size());
        icon = PromptIcon::Information;
    } else if (job.picturesNotCopied > 0) {
        text =
            PicturesNotCopiedText().arg(job.picturesNotCopied).arg(PicturesFolder(job.shownTarget));
        icon = PromptIcon::Information;
    }
    if (!text.isEmpty())
        m_prompts.message(
            PromptMessage{text, LoadString(IDS_APP_TITLE), PromptButtons::Ok, icon, m_owner});
}
