// The current note as formatted text beside the editor: the editor's text read as
// Markdown and rendered again after each change while the preview is shown, replacing in
// the page only the blocks the change touched. Node links
// go to their nodes, web addresses open in the user's browser, and a click on a task
// box ticks it in the editor, as an edit the user saves or takes back.
#pragma once

#include "markdown/PreviewBlocks.h"
#include "markdown/PreviewPictures.h"

#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class CPlumaroDoc;
struct MarkdownBlocks;
class QPlainTextEdit;
class QThread;

class NotePreview : public QTextBrowser {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotePreview)

public:
    static constexpr std::string_view kNodeScheme = "plumaro-node:";

    NotePreview(CPlumaroDoc& doc, QPlainTextEdit& editor, QWidget* parent = nullptr);
    ~NotePreview() override;

    // Whether a node has this full path (code-page bytes); unset, no node link leads
    // anywhere. A lookup in the tree's gathered paths: it runs for every link of every
    // rendering, on this thread.
    using NodeKnown = std::function<bool(std::string_view fullPath)>;
    void setNodeKnown(NodeKnown known) { m_nodeKnown = std::move(known); }

    // Shown, and following the editor; hidden, it renders nothing. Shown, the page is
    // made on a thread of its own and shown when it is made.
    void setFollowing(bool following);
    bool following() const { return m_following; }
    // Renders the editor's text at once, here, as a new page.
    void RenderNow();
    // The page last shown, as the note's HTML.
    const QString& renderedHtml() const { return m_html; }

signals:
    // A node link was clicked: path is as the link writes it.
    void nodeLinkActivated(const QString& path);
    // A page was shown.
    void rendered();

private:
    struct PreviewJob;

    // The note's HTML, block by block.
    MarkdownBlocks BlocksOfEditor();
    // An empty page styled for the palette now shown.
    std::unique_ptr<QTextDocument> NewPage();
    // A change of a few blocks is made in the page shown; a new page, or one most of
    // whose blocks changed, is built on a thread of its own, the longest part.
    void RenderChange();
    void RenderInBackground(MarkdownBlocks blocks);
    void Show(PreviewJob& job);
    void Shown(std::vector<std::size_t> taskLines);
    void OnAnchorClicked(const QUrl& url);
    void OnPictureRead(const QString& source);
    void TickTask(std::size_t number);

    CPlumaroDoc& m_doc;
    QPlainTextEdit& m_editor;
    NodeKnown m_nodeKnown;
    PreviewPictures m_pictures; // on this thread only: pages ask for pictures as they are shown
    // Changes of one pass of the event loop make one rendering.
    QTimer m_renderSoon;
    QThread* m_thread = nullptr;
    // The text changed while a rendering ran: it is rendered again when that one ends.
    bool m_changedMeanwhile = false;
    std::unique_ptr<QTextDocument> m_page;
    PreviewBlocks m_blocks;
    QString m_html;
    // The line of each task box of the page shown, by number.
    std::vector<std::size_t> m_taskLines;
    bool m_following = false;
};
