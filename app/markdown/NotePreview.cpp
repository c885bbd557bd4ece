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
#include <QTextFragment>
#include <QTextImageFormat>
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

// A change of blocks holding more HTML than this builds a new page in the background,
// where laying the page out again would take longer than building it.
constexpr std::size_t kChangedInPlace = 16 * 1024;

// A page whose pictures come from the notebook only: no page, style or network.
class PreviewPage : public QTextDocument {
public:
    PreviewPage(PreviewPictures& pictures, const std::string& home, const QString& style)
        : m_pictures(pictures), m_home(home)
    {
        setDefaultStyleSheet(style);
        // Only the note is edited; the page it shows keeps no steps to take back.
        setUndoRedoEnabled(false);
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

// What a rendering thread is given and gives back.
struct NotePreview::PreviewJob {
    MarkdownBlocks blocks;
    std::unique_ptr<QTextDocument> page;
    PreviewBlocks built;
};

NotePreview::NotePreview(CPlumaroDoc& doc, QPlainTextEdit& editor, QWidget* parent)
    : QTextBrowser(parent), m_doc(doc), m_editor(editor)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setAccessibleName(tr("预览"));
    setAccessibleDescription(tr("当前节点文件按 Markdown 排版的样子"));
    m_renderSoon.setSingleShot(true);
    m_renderSoon.setInterval(0);
    connect(&m_renderSoon, &QTimer::timeout, this, &NotePreview::RenderChange);
    connect(&m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_following)
            return;
        if (m_thread)
            m_changedMeanwhile = true;
        else
            m_renderSoon.start();
    });
    connect(this, &QTextBrowser::anchorClicked, this, &NotePreview::OnAnchorClicked);
    connect(&m_pictures, &PreviewPictures::pictureRead, this, &NotePreview::OnPictureRead);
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
    if (!following)
        return;
    // The page last shown is of an older text, maybe another note's: until the new one is
    // made on the rendering thread the preview shows none.
    setDocument(nullptr);
    m_page.reset();
    m_blocks = PreviewBlocks();
    if (m_thread)
        m_changedMeanwhile = true;
    else
        RenderChange();
}

std::unique_ptr<QTextDocument> NotePreview::NewPage()
{
    return std::make_unique<PreviewPage>(m_pictures, m_doc.m_strHome, PageStyle(palette()));
}

MarkdownBlocks NotePreview::BlocksOfEditor()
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
    return MarkdownToBlocks(text.toStdString(), page);
}

void NotePreview::RenderNow()
{
    m_renderSoon.stop();
    // The page being made in the background is older than this one: it is made again.
    if (m_thread)
        m_changedMeanwhile = true;
    PreviewJob job{BlocksOfEditor(), NewPage(), {}};
    job.built.Build(*job.page, job.blocks.html, job.blocks.lists);
    Show(job);
}

void NotePreview::RenderChange()
{
    m_changedMeanwhile = false;
    MarkdownBlocks blocks = BlocksOfEditor();
    if (!m_page || m_blocks.ChangedBytes(blocks.html, blocks.lists) > kChangedInPlace) {
        RenderInBackground(std::move(blocks));
        return;
    }
    const int scrolled = verticalScrollBar()->value();
    m_blocks.Replace(*m_page, std::move(blocks.html), std::move(blocks.lists));
    verticalScrollBar()->setValue(scrolled);
    Shown(std::move(blocks.taskLines));
}

void NotePreview::RenderInBackground(MarkdownBlocks blocks)
{
    auto job = std::make_shared<PreviewJob>();
    job->blocks = std::move(blocks);
    job->page = NewPage();
    // Made here, filled there, and handed back to this thread to be shown.
    job->page->moveToThread(nullptr);
    QThread* gui = thread();
    m_thread = QThread::create([job, gui] {
        job->page->moveToThread(QThread::currentThread());
        job->built.Build(*job->page, job->blocks.html, job->blocks.lists);
        job->page->moveToThread(gui);
    });
    connect(m_thread, &QThread::finished, this, [this, job] {
        m_thread->deleteLater();
        m_thread = nullptr;
        if (m_following)
            Show(*job);
        if (m_following && m_changedMeanwhile)
            m_renderSoon.start();
    });
    m_thread->start();
}

void NotePreview::Show(PreviewJob& job)
{
    const int scrolled = verticalScrollBar()->value();
    setDocument(job.page.get());
    m_page = std::move(job.page);
    m_blocks = std::move(job.built);
    verticalScrollBar()->setValue(scrolled);
    Shown(std::move(job.blocks.taskLines));
}

void NotePreview::Shown(std::vector<std::size_t> taskLines)
{
    m_taskLines = std::move(taskLines);
    m_html.clear();
    for (const std::string& block : m_blocks.html())
        m_html += QString::fromStdString(block);
    emit rendered();
}

void NotePreview::OnPictureRead(const QString& source)
{
    if (!m_page)
        return;
    // The page keeps what it was given for a picture: the placeholder is replaced, and
    // only the places that show this picture are laid out again.
    const QUrl name(source);
    m_page->addResource(QTextDocument::ImageResource, name,
                        m_pictures.Picture(m_doc.m_strHome, source));
    for (QTextBlock block = m_page->begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            if (fragment.charFormat().isImageFormat() &&
                fragment.charFormat().toImageFormat().name() == source)
                m_page->markContentsDirty(fragment.position(), fragment.length());
        }
    }
}

void NotePreview::OnAnchorClicked(const QUrl& url)
{
    const QString href = url.toString(QUrl::FullyEncoded);
    if (const std::optional<std::size_t> number = TaskOf(href.toStdString())) {
        TickTask(*number);
    } else if (href.startsWith(QLatin1String(kNodeScheme.data(), kNodeScheme.size()))) {
        emit nodeLinkActivated(QUrl::fromPercentEncoding(href.mid(kNodeScheme.size()).toUtf8()));
    } else if (OpensInBrowser(url)) {
        QDesktopServices::openUrl(url);
    }
}

void NotePreview::TickTask(std::size_t number)
{
    if (number > m_taskLines.size())
        return;
    const QTextBlock block =
        m_editor.document()->findBlockByNumber(int(m_taskLines[number - 1]) - 1);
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
