// The current note as formatted text beside the editor: the editor's text read as
// Markdown, rendered again soon after each change while the preview is shown. Node
// links go to their nodes, web addresses open in the user's browser, and a click on a
// task box ticks it in the editor, as an edit the user saves or takes back.
#pragma once

#include "markdown/PreviewPictures.h"

#include <QTextBrowser>
#include <QTimer>

class CPlumaroDoc;
class QPlainTextEdit;

class NotePreview : public QTextBrowser {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotePreview)

public:
    // A change is rendered once the typing pauses this long.
    static constexpr int kRenderDelayMs = 15;
    static constexpr std::string_view kNodeScheme = "plumaro-node:";

    NotePreview(CPlumaroDoc& doc, QPlainTextEdit& editor, QWidget* parent = nullptr);

    // Shown, and following the editor; hidden, it renders nothing.
    void setFollowing(bool following);
    bool following() const { return m_following; }
    // Renders the editor's text at once.
    void RenderNow();
    // The page last rendered, as the note's HTML.
    const QString& renderedHtml() const { return m_html; }

signals:
    // A node link was clicked: path is as the link writes it.
    void nodeLinkActivated(const QString& path);
    void rendered();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void OnAnchorClicked(const QUrl& url);
    void TickTask(std::size_t line);

    CPlumaroDoc& m_doc;
    QPlainTextEdit& m_editor;
    PreviewPictures m_pictures;
    QTimer m_renderSoon;
    QString m_html;
    bool m_following = false;
};
