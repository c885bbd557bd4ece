// 树 › 导出: the whole notebook, notes included, written as one Markdown, HTML or text
// file chosen in a save dialog; its last filter makes a page that reads the notes as
// Markdown, with the pictures they show copied beside it. The export runs on a thread of its own
// from a copy of the node list, so the user goes on working meanwhile.
#pragma once

#include "ProgressPane.h"
#include "exchange/ExportWriters.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class CPlumaroDoc;
class IndexDocumentManager;
class Prompts;
class QThread;
struct ExportJob;

class NotebookExporter : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotebookExporter)

public:
    NotebookExporter(CPlumaroDoc& document, IndexDocumentManager& documents, Prompts& prompts,
                     QObject* parent = nullptr);
    // An export still running is stopped; its file is not written.
    ~NotebookExporter() override;

    // The window the dialog and boxes are modal to.
    void setOwner(QWidget* owner) { m_owner = owner; }
    // Where a running export shows how far it has come, with its stop button. A stopped
    // export leaves the file as it was.
    void setProgressPane(ProgressPane* pane) { m_progressPane = pane; }
    bool running() const { return m_thread != nullptr; }

    // Asks about an edited note, then for the file, then starts the export. False when
    // the user cancelled.
    bool OnFileExport();

    // The format a file name asks for, by its extension: .md or .markdown, .html or
    // .htm, anything else text.
    static ExportFormat FormatOfFile(const QString& path);

signals:
    // An export has ended and its boxes, if any, were shown.
    void finished();

private:
    // With markdownNotes, a page or a Markdown file reads the notes as Markdown.
    void Start(const QString& path, bool markdownNotes);
    void Report(const ExportJob& job);

    CPlumaroDoc& m_document;
    IndexDocumentManager& m_documents;
    Prompts& m_prompts;
    QPointer<QWidget> m_owner;
    QPointer<ProgressPane> m_progressPane;
    QThread* m_thread = nullptr;
    std::shared_ptr<ExportJob> m_job;
};
