/*
 * Keeps a trail of the nodes whose notes were shown and steps along it from commands or mouse
 * buttons. Target asks the trail for the next place whose node is still in the tree, and the same
 * answer enables the commands and guides Step. Step moves the tree's selection first and the trail
 * only afterwards.
 */
#include "NodeNavigator.h"

#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "Resource.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QWidget>

NodeNavigator::NodeNavigator(CPlumaroDoc& document, IndexDocumentManager& documents,
                             CLeftView& tree, QWidget& window, QObject* parent)
    : QObject(parent), m_document(document), m_tree(tree), m_window(&window)
{
    // Every way to a node (a click, the keys, a find result, undo) ends in its note shown.
    connect(&document, &CPlumaroDoc::noteShown, this, [this] {
        // A step shows a note too; recording it as a new visit would disturb the trail that Step
        // itself is moving along.
        if (!m_stepping)
            m_trail.Visit(m_document.m_pCurrent);
    });
    // The trail hands back pointers to nodes, which must not be followed once another notebook
    // replaces their list.
    connect(&documents, &IndexDocumentManager::replacing, this, [this] { m_trail.Clear(); });
    onCommand(ID_GO_BACK, [this] { OnGoBack(); });
    onCommand(ID_GO_FORWARD, [this] { OnGoForward(); });
    onUpdate(ID_GO_BACK, [this](CommandState& state) { state.enabled = canGoBack(); });
    onUpdate(ID_GO_FORWARD, [this](CommandState& state) { state.enabled = canGoForward(); });
    // The buttons go to whichever widget is under the pointer, which passes them over.
    qApp->installEventFilter(this);
}

bool NodeNavigator::canGoBack() const
{
    return Target(-1).has_value();
}

bool NodeNavigator::canGoForward() const
{
    return Target(1).has_value();
}

std::optional<std::size_t> NodeNavigator::Target(int direction) const
{
    const auto there = [this](const CTreeNode& node) { return StillThere(node); };
    return direction < 0 ? m_trail.Back(m_document.m_pCurrent, there)
                         : m_trail.Forward(m_document.m_pCurrent, there);
}

bool NodeNavigator::StillThere(const CTreeNode& node) const
{
    // A deleted node's item is gone; an undone delete gives it a new one.
    return node.m_hItem && m_tree.GetTreeCtrl().indexOf(node.m_hItem).isValid();
}

void NodeNavigator::Step(int direction)
{
    const std::optional<std::size_t> place = Target(direction);
    if (!place)
        return;
    const CTreeNode* node = m_trail.At(*place);
    // Set for the whole selection change and put back on every way out of the function.
    QScopedValueRollback stepping(m_stepping, true);
    m_tree.GoToItem(node->m_hItem);
    // The selection may be refused, for instance at the question about an edited note. The current
    // node is then another one, and the trail keeps its place.
    if (m_document.m_pCurrent == node)
        m_trail.StepTo(*place);
}

bool NodeNavigator::eventFilter(QObject* watched, QEvent* event)
{
    // As a filter on the application this sees the events of every object; m_window turns null
    // when the window is destroyed.
    if (event->type() == QEvent::MouseButtonPress && m_window) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        const bool back = press->button() == Qt::BackButton;
        // Objects that are not widgets, and widgets in other windows such as dialogs, keep their
        // presses.
        if ((back || press->button() == Qt::ForwardButton) && widget &&
            widget->window() == m_window) {
            Step(back ? -1 : 1);
            // The press is used up even when there is no node to step to, so the widget under the
            // pointer does not act on it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
