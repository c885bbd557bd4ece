/*
 * Makes the node links in the shown note work: they are highlighted, completed, followed, counted
 * and rewritten. Highlighter and completer look paths up through paths(), a table built from the
 * document's tree when first needed and dropped by TreeChanged(). Ctrl+click and Ctrl+Enter reach
 * GoToLink() through an event filter. Count() and Rewrite() go over the highlighter's scan of the
 * editor's text. Document, tree and editor are held by reference and must outlive this object.
 */
#include "editor/EditorLinks.h"

#include "CodePage.h"
#include "LeftView.h"
#include "PaletteTone.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "Profile.h"
#include "Resource.h"
#include "editor/LinkCompleter.h"
#include "editor/NoteHighlighter.h"
#include "links/LinkRewrite.h"
#include "links/NodeLinks.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>

namespace {

QString NoSuchNode()
{
    return QCoreApplication::translate("EditorLinks", "没有节点的完整路径是 %1。");
}

QString NodeGone()
{
    return QCoreApplication::translate("EditorLinks", "这个节点已不在树中。");
}

QString LinkCopied()
{
    return QCoreApplication::translate("EditorLinks", "已复制链接 %1");
}

} // namespace

EditorLinks::EditorLinks(CPlumaroDoc& doc, CLeftView& tree, CPlumaroView& editor, QObject* parent)
    : QObject(parent), m_doc(doc), m_tree(tree), m_editor(editor)
{
    m_highlighter =
        std::make_unique<NoteHighlighter>(*editor.document(), [this](std::string_view path) {
            return paths().Find(path) != NodePathTable::npos;
        });
    m_highlighter->setMarkdown(Profile().markdown());
    // The return type is spelled out because a deduced one would drop the reference and copy the
    // table at each call.
    m_completer = std::make_unique<LinkCompleter>(
        editor, [this]() -> const NodePathTable& { return paths(); });

    const TreeModel* model = &tree.GetTreeCtrl();
    for (const auto change : {&TreeModel::rowsInserted, &TreeModel::rowsRemoved})
        connect(model, change, this, &EditorLinks::TreeChanged);
    connect(model, &TreeModel::rowsMoved, this, &EditorLinks::TreeChanged);
    // A node's data can include its name, which is part of its own full path and of every path
    // below it.
    connect(model, &TreeModel::dataChanged, this, &EditorLinks::TreeChanged);
    connect(model, &TreeModel::modelReset, this, &EditorLinks::TreeChanged);
    connect(model, &TreeModel::layoutChanged, this, &EditorLinks::TreeChanged);

    // Both filters are needed: mouse presses arrive at the viewport, key presses and palette
    // changes at the editor itself.
    editor.installEventFilter(this);
    editor.viewport()->installEventFilter(this);

    onCommand(ID_VIEW_MARKDOWN, [this] {
        const bool on = !m_highlighter->markdown();
        m_highlighter->setMarkdown(on);
        Profile().setMarkdown(on);
    });
    onUpdate(ID_VIEW_MARKDOWN,
             [this](CommandState& state) { state.checked = m_highlighter->markdown(); });
    onCommand(ID_NODE_COPY_LINK, [this] { CopyCurrentLink(); });
    onUpdate(ID_NODE_COPY_LINK, [this](CommandState& state) {
        const CTreeNode* current = m_doc.m_pCurrent;
        state.enabled = current && current->m_hItem && CanLinkTo(FullPath(*current));
    });
}

EditorLinks::~EditorLinks()
{
    // Taken off before the members go, so that no event reaches eventFilter() while the
    // highlighter and the completer are being destroyed.
    m_editor.removeEventFilter(this);
    m_editor.viewport()->removeEventFilter(this);
}

// The reference holds until the next TreeChanged(), which destroys the table; callers ask again
// rather than keep it.
const NodePathTable& EditorLinks::paths()
{
    if (!m_paths)
        m_paths = std::make_unique<NodePathTable>(m_doc.m_pHead);
    return *m_paths;
}

void EditorLinks::TreeChanged()
{
    // Dropped before the highlighter is told, so that a lookup made from there builds a new table
    // instead of finding the old tree.
    m_paths.reset();
    m_highlighter->nodesChanged();
}

void EditorLinks::GoToLink(const std::string& fullPath)
{
    // The entry is an index into the present table and means nothing after a tree change, so it is
    // used at once.
    const std::size_t entry = paths().Find(fullPath);
    if (entry == NodePathTable::npos) {
        emit message(NoSuchNode().arg(FromCodePage(fullPath)));
        return;
    }
    if (!m_tree.GoToItem(paths().Item(entry)))
        emit message(NodeGone());
}

// True says that the caret was on a link, even if its node was not found; the key press is then
// used up.
bool EditorLinks::GoToLinkAtCaret()
{
    const std::optional<std::string> path = m_highlighter->linkAt(m_editor.textCursor().position());
    if (!path)
        return false;
    GoToLink(*path);
    return true;
}

// Applies the same test as Rewrite(), so it gives the number of links that would be rewritten; a
// path linked twice counts twice.
std::size_t EditorLinks::Count(const FullPathMap& map)
{
    std::size_t count = 0;
    for (const NodeLinkSpan& link : m_highlighter->scan().links)
        count += map.Follow(m_highlighter->pathOf(link)) ? 1 : 0;
    return count;
}

void EditorLinks::Rewrite(const FullPathMap& map)
{
    // The links' places and new paths, taken before the text changes; rewritten from the
    // last one on, so that each place still holds when its turn comes.
    std::vector<std::pair<TextSpan, QString>> links;
    for (const NodeLinkSpan& link : m_highlighter->scan().links) {
        if (const std::optional<std::string> followed = map.Follow(m_highlighter->pathOf(link)))
            links.emplace_back(link.path, FromCodePage(*followed));
    }
    QTextCursor cursor(m_editor.document());
    cursor.beginEditBlock();
    // With links at 5 to 8 and 20 to 23, replacing the later one first leaves 5 to 8 valid,
    // however long the new path is. Just the path inside each link is replaced, and the edit block
    // makes all of it one undo step.
    for (auto link = links.rbegin(); link != links.rend(); ++link) {
        cursor.setPosition(static_cast<int>(link->first.begin));
        cursor.setPosition(static_cast<int>(link->first.end), QTextCursor::KeepAnchor);
        cursor.insertText(link->second);
    }
    cursor.endEditBlock();
}

void EditorLinks::CopyCurrentLink()
{
    if (!m_doc.m_pCurrent)
        return;
    const QString link = FromCodePage(NodeLinkText(FullPath(*m_doc.m_pCurrent)));
    QGuiApplication::clipboard()->setText(link);
    emit message(LinkCopied().arg(link));
}

bool EditorLinks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor.viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && (press->modifiers() & Qt::ControlModifier)) {
            const int at = m_editor.cursorForPosition(press->position().toPoint()).position();
            // The path is copied into the queued call, as this optional is gone by the time it
            // runs.
            if (const std::optional<std::string> path = m_highlighter->linkAt(at)) {
                // Gone to once the press is over: the road may ask a question.
                QMetaObject::invokeMethod(
                    this, [this, link = *path] { GoToLink(link); }, Qt::QueuedConnection);
                // The press is used up, so the editor does not move its caret for it.
                return true;
            }
        }
    }
    // The desktop changed its theme while the note is shown.
    if (watched == &m_editor && event->type() == QEvent::PaletteChange)
        m_highlighter->setDarkPalette(IsDarkPalette(m_editor.palette()));
    if (watched == &m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // While the completer is open, Enter is left to it. Off a link the result is false, and
        // the key goes on to the editor.
        if (enter && (key->modifiers() & Qt::ControlModifier) && !m_completer->isOpen())
            return GoToLinkAtCaret();
    }
    return QObject::eventFilter(watched, event);
}
