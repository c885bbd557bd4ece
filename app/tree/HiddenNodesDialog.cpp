/*
 * Fills a list with one top row per group and the group's nodes below it, and turns the two
 * buttons into signals that carry a group number. A group's number is at once the data in its top
 * row, that row's place in the list and its index in m_groupSizes; setGroups sets the three up
 * together and removeGroup brings them back in step. A change of the current row or of the attach
 * place ends in UpdateButtons, which learns the chosen group from currentGroup.
 */
#include "tree/HiddenNodesDialog.h"

#include "CodePage.h"
#include "DialogStyle.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each group's top row keeps the group's number.
constexpr int kGroupRole = Qt::UserRole;

QString ShownPosition(const std::string& position)
{
    // An empty position stands for the top level, which has no path to show, so a label takes its
    // place.
    return position.empty() ? QCoreApplication::translate("HiddenNodesDialog", "（顶层）")
                            : FromCodePage(position);
}

} // namespace

// firstLine is kept and called once for each node whenever setGroups fills the list, so what it
// refers to must live as long as those calls can come.
HiddenNodesDialog::HiddenNodesDialog(FirstLine firstLine, QWidget* parent)
    : QDialog(parent), m_firstLine(std::move(firstLine))
{
    setWindowTitle(QCoreApplication::translate("HiddenNodesDialog", "隐藏的节点"));
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    m_list = new QTreeWidget(this);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QCoreApplication::translate("HiddenNodesDialog", "名称"),
                             QCoreApplication::translate("HiddenNodesDialog", "笔记文件"),
                             QCoreApplication::translate("HiddenNodesDialog", "笔记的第一行")});
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->setAccessibleName(tr("隐藏的节点"));
    m_list->setAccessibleDescription(tr("按等着的位置分组"));
    m_attachPlace = new QLabel(this);
    m_attach = new QPushButton(
        QCoreApplication::translate("HiddenNodesDialog", "挂到当前节点下(&A)"), this);
    m_remove =
        new QPushButton(QCoreApplication::translate("HiddenNodesDialog", "从索引中移除(&R)"), this);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)
        ->setText(QCoreApplication::translate("HiddenNodesDialog", "关闭"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_attach);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_attachPlace);
    layout->addLayout(buttons);
    resize(640, 400);
    applyDialogStyle(*this);
    // Enter in the list closes; a group is attached or removed only by its button.
    close->button(QDialogButtonBox::Close)->setDefault(true);

    // The Close button has the reject role, so a click on it arrives as rejected and ends the
    // dialog the way Escape does.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &HiddenNodesDialog::UpdateButtons);
    connect(m_attach, &QPushButton::clicked, this, [this] {
        // With no group chosen currentGroup gives -1, which must not go out as a group number.
        if (currentGroup() >= 0)
            emit attachRequested(currentGroup());
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (currentGroup() >= 0)
            emit removeRequested(currentGroup());
    });
}

void HiddenNodesDialog::setGroups(const std::vector<HiddenGroup>& groups)
{
    m_list->clear();
    // The sizes are dropped with the rows, since both are filled again in one order below.
    m_groupSizes.clear();
    for (std::size_t number = 0; number < groups.size(); ++number) {
        const HiddenGroup& group = groups[number];
        auto* top = new QTreeWidgetItem(m_list);
        top->setText(0, QCoreApplication::translate("HiddenNodesDialog", "位置：") +
                            ShownPosition(group.position));
        top->setText(
            1,
            QCoreApplication::translate("HiddenNodesDialog", "%1 个节点").arg(group.nodes.size()));
        // Only the top row holds the number; the node rows below it find it by climbing up to this
        // row.
        top->setData(0, kGroupRole, static_cast<int>(number));
        std::vector<QTreeWidgetItem*> rows;
        rows.reserve(group.nodes.size());
        for (std::size_t i = 0; i < group.nodes.size(); ++i) {
            const CTreeNode& node = *group.nodes[i];
            // The index of the node's parent within this group, negative for a node right under
            // the top row. A parent must come before its children, as rows holds only the rows
            // made so far: with parents -1, 0, 0 the second and third nodes both go under the
            // first one's row.
            const int above = group.parents[i];
            auto* row =
                new QTreeWidgetItem(above < 0 ? top : rows[static_cast<std::size_t>(above)]);
            row->setText(0, FromCodePage(node.m_strName));
            row->setText(1, FromCodePage(node.m_strFile));
            row->setText(2, m_firstLine(node));
            rows.push_back(row);
        }
        m_groupSizes.push_back(group.nodes.size());
    }
    m_list->expandAll();
    // With no groups there is no current row, so both buttons end up disabled.
    if (!groups.empty())
        setCurrentGroup(0);
    UpdateSummary();
    UpdateButtons();
}

void HiddenNodesDialog::removeGroup(int group)
{
    // group must be the number of a listed group, as the erase below uses it directly. Taking the
    // row out hands it to the caller, and deleting it deletes its node rows too. The current row
    // may move here, running UpdateButtons before the numbers are put right; that only asks
    // whether a group is chosen, so an old number does no harm.
    delete m_list->takeTopLevelItem(group);
    m_groupSizes.erase(m_groupSizes.begin() + group);
    // The groups after the gap move up one place: when 1 is removed from 0, 1, 2, 3, the rows
    // numbered 2 and 3 now stand at 1 and 2 and take those numbers. Otherwise a button would name
    // the wrong group.
    for (int later = group; later < m_list->topLevelItemCount(); ++later)
        m_list->topLevelItem(later)->setData(0, kGroupRole, later);
    UpdateSummary();
    UpdateButtons();
}

void HiddenNodesDialog::setAttachPlace(const QString& attachPlace)
{
    // Kept as a flag because each later change of the current row has to weigh it again in
    // UpdateButtons.
    m_canAttach = !attachPlace.isEmpty();
    m_attachPlace->setText(
        m_canAttach
            ? QCoreApplication::translate("HiddenNodesDialog", "当前节点：") + attachPlace
            : QCoreApplication::translate("HiddenNodesDialog", "当前节点不在树中，不能挂接。"));
    UpdateButtons();
}

void HiddenNodesDialog::UpdateSummary()
{
    // Counts nodes, not groups: groups of 3 and 2 nodes give 5. The sum is also 0 once the last
    // group has been removed, which switches the text.
    std::size_t hidden = 0;
    for (const std::size_t size : m_groupSizes)
        hidden += size;
    m_summary->setText(
        hidden == 0 ? QCoreApplication::translate("HiddenNodesDialog", "索引中的节点都在树中。")
                    : QCoreApplication::translate(
                          "HiddenNodesDialog",
                          "这 %1 个节点在索引中，但不在树中：它们等着的位置上没有节点。"
                          "可以把一组节点挂到当前节点下，或者从索引中移除。")
                          .arg(hidden));
}

int HiddenNodesDialog::currentGroup() const
{
    // Any row of a group chooses the whole group, so the walk goes up from the current row until
    // it reaches one without a parent.
    QTreeWidgetItem* item = m_list->currentItem();
    while (item && item->parent())
        item = item->parent();
    return item ? item->data(0, kGroupRole).toInt() : -1;
}

void HiddenNodesDialog::setCurrentGroup(int group)
{
    // Making another row current emits currentItemChanged, so the buttons follow without a call
    // here.
    m_list->setCurrentItem(m_list->topLevelItem(group));
}

void HiddenNodesDialog::UpdateButtons()
{
    const bool chosen = currentGroup() >= 0;
    // Attaching needs a place in the tree as well as a group; removing needs only the group.
    m_attach->setEnabled(chosen && m_canAttach);
    m_remove->setEnabled(chosen);
}
