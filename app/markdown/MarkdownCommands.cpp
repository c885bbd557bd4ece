/*
 * Ties the preview and the picture inserter to their menu commands. The constructor puts the
 * preview into the splitter, whose child it is, and maps each command to an action and to the
 * update that ticks or enables it. A node link clicked in the preview comes back as a path to
 * GoToNode, which looks along the document's node list for it.
 */
#include "markdown/MarkdownCommands.h"

#include "CodePage.h"
#include "FrameStatusBar.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "Resource.h"
#include "markdown/NotePreview.h"
#include "tree/FullPathIndex.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSplitter>

MarkdownCommands::MarkdownCommands(CPlumaroDoc& doc, QPlainTextEdit& editor, CLeftView& tree,
                                   QSplitter& splitter, Prompts& prompts)
    : m_doc(doc), m_tree(tree), m_preview(new NotePreview(doc, editor, &splitter)),
      m_pictures(doc, editor, prompts)
{
    m_preview->setObjectName(QStringLiteral("NotePreview"));
    splitter.addWidget(m_preview);
    connect(m_preview, &NotePreview::nodeLinkActivated, this, &MarkdownCommands::GoToNode);

    onCommand(ID_VIEW_PREVIEW, [this] { m_preview->setFollowing(!m_preview->following()); });
    onUpdate(ID_VIEW_PREVIEW,
             [this](CommandState& state) { state.checked = m_preview->following(); });
    onCommand(ID_EDIT_INSERT_PICTURE, [this] { m_pictures.ChooseAndInsert(); });
    onUpdate(ID_EDIT_INSERT_PICTURE,
             [this](CommandState& state) { state.enabled = m_pictures.CanInsert(); });
}

MarkdownCommands::~MarkdownCommands() = default;

void MarkdownCommands::GoToNode(const QString& path)
{
    const std::string bytes = ToCodePage(path);
    for (const CTreeNode* node = m_doc.m_pHead; node; node = node->m_pNext) {
        // A node that has the path but no tree item, or that the tree cannot go to, does not end
        // the search: a later one with the same path may do.
        if (HasFullPath(*node, bytes) && node->m_hItem && m_tree.GoToItem(node->m_hItem))
            return;
    }
    if (m_statusBar)
        m_statusBar->setMessage(
            QCoreApplication::translate("MarkdownCommands", "没有节点的路径是 %1").arg(path));
}
