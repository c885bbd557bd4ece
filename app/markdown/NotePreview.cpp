#include "markdown/NotePreview.h"

#include "CodePage.h"
#include "PaletteTone.h"
#include "PlumaroDoc.h"
#include "markdown/MarkdownHtml.h"

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>

namespace {

// The page's text takes the palette's colours; these are chosen to read on its base.
QString PageStyle(const QPalette& palette)
{
    const bool dark = IsDarkPalette(palette);
    return QStringLiteral("pre { background-color: %1; }"
                          "code { background-color: %1; }"
                          ".missing-link { color: %2; text-decoration: line-through; }"
                          ".picture-placeholder { color: %2; }"
                          "table { border-collapse: collapse; }"
                          "th, td { border: 1px solid %3; padding: 2px 6px; }")
        .arg(dark ? u"#3a3a3a" : u"#f4f4f4", dark ? u"#ff8080" : u"#a00000",
             dark ? u"#707070" : u"#c0c0c0");
}

bool OpensInBrowser(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

} // namespace

namespace {

// What a rendering thread is given and gives back.
struct PreviewJob {
    QString html;
    std::unique_ptr<QTextDocument> page;
};

// A page whose pictures come from the notebook only: no page, style or network.
class PreviewPage : public QTextDocument {
public:
    PreviewPage(PreviewPictures& pictures, const std::string& home, const QString& style)
        : m_pictures(pictures), m_home(home)
    {
        setDefaultStyleSheet(style);
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource)
            return {};
        return m_pictures.Picture(m_home, name.toString());
    }

private:
    PreviewPictures& m_pictures;
    std::string m_home;
};

} // namespace

NotePreview::NotePreview(CPlumaroDoc& doc, QPlainTextEdit& editor, QWidget* parent)
    : QTextBrowser(parent), m_doc(doc), m_editor(editor)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    m_renderSoon.setSingleShot(true);
    m_renderSoon.setInterval(0);
    connect(&m_renderSoon, &QTimer::timeout, this, &NotePreview::RenderInBackground);
    connect(&m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_following)
            return;
        if (m_thread)
            m_changedMeanwhile = true;
        else
            m_renderSoon.start();
    });
    connect(this, &QTextBrowser::anchorClicked, this, &NotePreview::OnAnchorClicked);
    hide();
}

NotePreview::~NotePreview()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    // The page is the browser's no more before it goes.
    setDocument(nullptr);
}

void NotePreview::setFollowing(bool following)
{
    m_following = following;
    setVisible(following);
    m_renderSoon.stop();
    m_changedMeanwhile = false;
    if (following)
        RenderNow();
}

std::unique_ptr<QTextDocument> NotePreview::NewPage()
{
    return std::make_unique<PreviewPage>(m_pictures, m_doc.m_strHome, PageStyle(palette()));
}

QString NotePreview::PageOfEditor()
{
    QString text = m_editor.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    MarkdownPage page;
    page.nodeHref = [&](std::string_view path) -> std::optional<std::string> {
        if (!m_nodeKnown || !m_nodeKnown(CodePageFromUtf8(path)))
            return std::nullopt;
        return std::string(kNodeScheme) +
               QUrl::toPercentEncoding(QString::fromUtf8(path.data(), qsizetype(path.size())), "/")
                   .toStdString();
    };
    page.pictureSrc = [this](std::string_view destination) {
        return PreviewPictures::SourceOf(m_doc.m_strHome, destination);
    };
    page.taskLinks = true;
    return QString::fromStdString(MarkdownToHtml(text.toStdString(), page));
}

void NotePreview::RenderNow()
{
    m_renderSoon.stop();
    // The page being made in the background is older than this one: it is made again.
    if (m_thread)
        m_changedMeanwhile = true;
    const QString html = PageOfEditor();
    std::unique_ptr<QTextDocument> page = NewPage();
    page->setHtml(html);
    Show(std::move(page), html);
}

void NotePreview::RenderInBackground()
{
    m_changedMeanwhile = false;
    auto job = std::make_shared<PreviewJob>();
    job->html = PageOfEditor();
    job->page = NewPage();
    // Made here, filled from the HTML there, and handed back to this thread to be shown.
    job->page->moveToThread(nullptr);
    QThread* gui = thread();
    m_thread = QThread::create([job, gui] {
        job->page->moveToThread(QThread::currentThread());
        job->page->setHtml(job->html);
        job->page->moveToThread(gui);
    });
    connect(m_thread, &QThread::finished, this, [this, job] {
        m_thread->deleteLater();
        m_thread = nullptr;
        if (m_following)
            Show(std::move(job->page), job->html);
        if (m_following && m_changedMeanwhile)
            m_renderSoon.start();
    });
    m_thread->start();
}

void NotePreview::Show(std::unique_ptr<QTextDocument> page, const QString& html)
{
    const int scrolled = verticalScrollBar()->value();
    setDocument(page.get());
    m_page = std::move(page);
    m_html = html;
    verticalScrollBar()->setValue(scrolled);
    emit rendered();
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
