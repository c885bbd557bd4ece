/*
 * Each text change in the editor checks whether the caret stands after an unclosed "[[" on its
 * line. If so, the text typed since is looked up among the node paths and the hits fill a popup at
 * the caret. Choosing an entry swaps the half-typed link for a complete one.
 */
#include "editor/LinkCompleter.h"

#include "CodePage.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextCursor>

LinkCompleter::LinkCompleter(CPlumaroView& editor, Paths paths)
    : m_editor(editor), m_paths(std::move(paths))
{
    m_model = new QStringListModel(this);
    m_completer = new QCompleter(m_model, this);
    m_completer->setObjectName(QStringLiteral("LinkCompleter"));
    // The offers are chosen here; the completer only shows them.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(&editor);
    editor.setCompleter(m_completer);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &LinkCompleter::Choose);
    connect(&editor, &QPlainTextEdit::textChanged, this, &LinkCompleter::Update);
}

LinkCompleter::~LinkCompleter() = default;

bool LinkCompleter::isOpen() const
{
    return m_completer->popup()->isVisible();
}

// An empty text offers the first kOffered paths, so a bare "[[" already shows a list. Text that
// ToCodePageExactly gives no bytes for, or that makes no pattern, leaves the list empty.
QStringList LinkCompleter::offers(const QString& typed)
{
    const NodePathTable& paths = m_paths();
    std::vector<std::size_t> found;
    if (typed.isEmpty()) {
        for (std::size_t entry = 0; entry < paths.Size() && entry < kOffered; ++entry)
            found.push_back(entry);
    } else if (std::optional<std::string> bytes = ToCodePageExactly(typed)) {
        if (const std::optional<FindPattern> pattern = FindPattern::Make(std::move(*bytes), false))
            found = paths.Holding(*pattern, kOffered);
    }
    QStringList list;
    list.reserve(static_cast<qsizetype>(found.size()));
    for (const std::size_t entry : found)
        list << FromCodePage(paths.Path(entry));
    return list;
}

std::optional<int> LinkCompleter::OpenLinkStart() const
{
    const QTextCursor cursor = m_editor.textCursor();
    if (cursor.hasSelection())
        return std::nullopt;
    const QString before = cursor.block().text().left(cursor.positionInBlock());
    // The last "[[" counts, and a "]]" after it means that link is closed. In "a [[b]] [[c" with
    // the caret at the end, it is found at 8 with no "]]" behind it, so the result is the block's
    // position + 8.
    const qsizetype open = before.lastIndexOf(QStringLiteral("[["));
    if (open < 0 || before.indexOf(QStringLiteral("]]"), open) >= 0)
        return std::nullopt;
    return cursor.block().position() + static_cast<int>(open);
}

void LinkCompleter::Update()
{
    // Choose's own insertion fires textChanged too; without this the offers would be worked out
    // again in the middle of it.
    if (m_choosing)
        return;
    const std::optional<int> start = OpenLinkStart();
    if (!start) {
        m_completer->popup()->hide();
        return;
    }
    const int caret = m_editor.textCursor().position();
    QTextCursor typed(m_editor.document());
    typed.setPosition(*start + 2);
    typed.setPosition(caret, QTextCursor::KeepAnchor);
    const QStringList list = offers(typed.selectedText());
    m_model->setStringList(list);
    if (list.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    QRect rect = m_editor.cursorRect();
    rect.setWidth(m_completer->popup()->sizeHintForColumn(0) +
                  m_completer->popup()->verticalScrollBar()->sizeHint().width());
    m_completer->complete(rect);
    m_completer->popup()->setCurrentIndex(m_model->index(0));
}

void LinkCompleter::Choose(const QString& path)
{
    const std::optional<int> start = OpenLinkStart();
    if (!start)
        return;
    QTextCursor cursor = m_editor.textCursor();
    // Keeping the anchor selects from the caret back to the "[[", so insertText replaces the
    // brackets and the typed part together.
    cursor.setPosition(*start, QTextCursor::KeepAnchor);
    m_choosing = true;
    cursor.insertText(QStringLiteral("[[") + path + QStringLiteral("]]"));
    m_choosing = false;
    m_editor.setTextCursor(cursor);
    m_completer->popup()->hide();
}
