// The hidden-nodes dialog: the groups of nodes that are in the index but not in the tree,
// each under the position it waits for, with its nodes' names, note files and the first
// line of each note; the chosen group can be attached under the current node or removed
// from the index. The dialog only asks: the tree pane does the work and shows the groups
// again.
#pragma once

#include "tree/HiddenNodes.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class HiddenNodesDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HiddenNodesDialog)

public:
    // The first line of a node's note, as it is to be shown.
    using FirstLine = std::function<QString(const CTreeNode&)>;

    explicit HiddenNodesDialog(FirstLine firstLine, QWidget* parent = nullptr);

    // Shows the groups, the first one chosen.
    void setGroups(const std::vector<HiddenGroup>& groups);
    // The group is gone (attached or removed); the others keep their order.
    void removeGroup(int group);
    // The current node's full path, empty when there is no current node in the tree to
    // attach a group under.
    void setAttachPlace(const QString& attachPlace);

    // The chosen group, -1 for none; choosing one as a click on it does.
    int currentGroup() const;
    void setCurrentGroup(int group);

    QTreeWidget* list() const { return m_list; }
    QLabel* summary() const { return m_summary; }
    QPushButton* attachButton() const { return m_attach; }
    QPushButton* removeButton() const { return m_remove; }

signals:
    void attachRequested(int group);
    void removeRequested(int group);

private:
    void UpdateSummary();
    void UpdateButtons();

    FirstLine m_firstLine;
    QLabel* m_summary = nullptr;
    QLabel* m_attachPlace = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_attach = nullptr;
    QPushButton* m_remove = nullptr;
    std::vector<std::size_t> m_groupSizes;
    bool m_canAttach = false;
};
