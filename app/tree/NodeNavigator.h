// Back and forward through the nodes visited, as in a browser: the commands 后退 and
// 前进, the mouse's back and forward buttons anywhere in the window. Each step selects
// the node in the tree pane, so it takes the selection road and its question about an
// edited note; a step the road refuses leaves the trail where it was.
#pragma once

#include "CommandTarget.h"
#include "tree/VisitTrail.h"

#include <QObject>
#include <QPointer>

class CLeftView;
class CPlumaroDoc;
class IndexDocumentManager;
class QWidget;

class NodeNavigator : public QObject, public CommandMap {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NodeNavigator)

public:
    // The mouse buttons count inside window.
    NodeNavigator(CPlumaroDoc& document, IndexDocumentManager& documents, CLeftView& tree,
                  QWidget& window, QObject* parent = nullptr);

    void OnGoBack() { Step(-1); }
    void OnGoForward() { Step(1); }
    bool canGoBack() const;
    bool canGoForward() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int direction);
    std::optional<std::size_t> Target(int direction) const;
    bool StillThere(const CTreeNode& node) const;

    CPlumaroDoc& m_document;
    CLeftView& m_tree;
    QPointer<QWidget> m_window;
    VisitTrail m_trail;
    bool m_stepping = false;
};
