#include "markdown/NotePreview.h"

#include "CodePage.h"
#include "PlumaroDoc.h"
#include "markdown/MarkdownHtml.h"
#include "tree/FullPathIndex.h"

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <unordered_map>

namespace {

const QString kPageStyle =
    QStringLiteral("pre { background-color: #f4f4f4; }"
                   "code { background-color: #f4f4f4; }"
                   ".missing-link { color: #a00000; text-decoration: line-through; }"
                   ".picture-placeholder { color: #a00000; }"
                   "table { border-collapse: collapse; }"
                   "th, td { border: 1px solid #c0c0c0; padding: 2px 6px; }");

bool HasNodeOfPath(const DocumentState& doc, std::string_view path)
{
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
        if (HasFullPath(*node, path))
            return true;
    }
    return false;
}

bool OpensInBrowser(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

} // namespace

NotePreview::NotePreview(CPlumaroDoc& doc, QPlainTextEdit& editor, QWidget* parent)
    : QTextBrowser(parent), m_doc(doc), m_editor(editor)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    document()->setDefaultStyleSheet(kPageStyle);
    m_renderSoon.setSingleShot(true);
    m_renderSoon.setInterval(kRenderDelayMs);
    connect(&m_renderSoon, &QTimer::timeout, this, &NotePreview::RenderNow);
    connect(&m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_following)
            m_renderSoon.start();
    });
    connect(this, &QTextBrowser::anchorClicked, this, &NotePreview::OnAnchorClicked);
    hide();
}

void NotePreview::setFollowing(bool following)
{
    m_following = following;
    setVisible(following);
    m_renderSoon.stop();
    if (following)
        RenderNow();
}

void NotePreview::RenderNow()
{
    m_renderSoon.stop();
    QString text = m_editor.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    // Each path is looked for once a rendering, however often the note links to it.
    std::unordered_map<std::string, bool> known;
    MarkdownPage page;
    page.nodeHref = [&](std::string_view path) -> std::optional<std::string> {
        const std::string bytes = CodePageFromUtf8(path);
        const auto [found, added] = known.try_emplace(bytes, false);
        if (added)
            found->second = HasNodeOfPath(m_doc, bytes);
        if (!found->second)
            return std::nullopt;
        return std::string(kNodeScheme) +
               QUrl::toPercentEncoding(QString::fromUtf8(path.data(), qsizetype(path.size())), "/")
                   .toStdString();
    };
    m_pictures.Begin();
    page.pictureSrc = [this](std::string_view destination) {
        return m_pictures.SourceOf(m_doc.m_strHome, destination);
    };
    page.taskLinks = true;
    m_html = QString::fromStdString(MarkdownToHtml(text.toStdString(), page));

    const int scrolled = verticalScrollBar()->value();
    setHtml(m_html);
    verticalScrollBar()->setValue(scrolled);
    emit rendered();
}

QVariant NotePreview::loadResource(int type, const QUrl& name)
{
    // Nothing but the note's own pictures is ever loaded: no page, no style, no network.
    if (type != QTextDocument::ImageResource)
        return {};
    return m_pictures.Picture(name.toString());
}

void NotePreview::OnAnchorClicked(const QUrl& url)
{
    const QString href = url.toString(QUrl::FullyEncoded);
    if (const std::optional<std::size_t> line = TaskLineOf(href.toStdString())) {
        TickTask(*line);
    } else if (href.startsWith(QLatin1String(kNodeScheme.data(), kNodeScheme.size()))) {
        emit nodeLinkActivated(QUrl::fromPercentEncoding(href.mid(kNodeScheme.size()).toUtf8()));
    } else if (OpensInBrowser(url)) {
        QDesktopServices::openUrl(url);
    }
}

void NotePreview::TickTask(std::size_t line)
{
    const QTextBlock block = m_editor.document()->findBlockByNumber(int(line) - 1);
    if (!block.isValid())
        return;
    // The marks before a task box are ASCII: its place in bytes is its place in
    // characters.
    const std::optional<std::size_t> mark = TaskMarkAt(block.text().toStdString());
    if (!mark)
        return;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + int(*mark));
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    cursor.insertText(cursor.selectedText() == u" " ? QStringLiteral("x") : QStringLiteral(" "));
}
