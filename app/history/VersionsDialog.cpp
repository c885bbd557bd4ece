/*
 * Keeps a list of versions in step with its rows, so that a row number stands for the same version
 * in the list, in m_versions and in the calls of the owning command. setVersions fills in the
 * times and chooses the first row; setCells and markDamaged complete rows later, in whatever order
 * results come. The damaged mark lives on the row itself and outranks any cells. A change of row
 * or mark goes through UpdateButtons, and buttons and detail may be added in either order since
 * the tab order is rebuilt each time.
 */
#include "history/VersionsDialog.h"

#include "DialogStyle.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QString DamagedVersionText()
{
    return QCoreApplication::translate("VersionsDialog", "已损坏");
}

namespace {

// Set on column 0 of a damaged row, so isDamaged need not rely on the text shown.
constexpr int kDamagedRole = Qt::UserRole;

} // namespace

QString ShownVersionTime(HistoryTime time)
{
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

VersionsDialog::VersionsDialog(const QString& title, const QStringList& columns, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    m_explanation = new QLabel(this);
    m_explanation->setWordWrap(true);
    m_explanation->hide();
    m_list = new QTreeWidget(this);
    // One more than the caller's columns, for the time in column 0.
    m_list->setColumnCount(static_cast<int>(columns.size()) + 1);
    m_list->setHeaderLabels(QStringList{QCoreApplication::translate("VersionsDialog", "时间")} +
                            columns);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 150);
    m_list->setAccessibleName(tr("版本"));

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)
        ->setText(QCoreApplication::translate("VersionsDialog", "关闭"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_summary);
    m_layout->addWidget(m_list, 1);
    m_layout->addWidget(m_explanation);
    m_layout->addLayout(buttons);
    resize(720, 480);
    applyDialogStyle(*this);
    m_close = close->button(QDialogButtonBox::Close);
    // Enter in the list closes; a version is acted on only by its button.
    m_close->setDefault(true);

    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        // The buttons are brought up to date first, so a listener to currentRowChanged finds them
        // right for the new row.
        UpdateButtons();
        emit currentRowChanged(currentRow());
    });
}

QPushButton* VersionsDialog::addVersionButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    // The button row must stay the last item of m_layout; setDetail keeps it so by inserting
    // before it.
    auto* buttons = static_cast<QHBoxLayout*>(m_layout->itemAt(m_layout->count() - 1)->layout());
    // Before the stretch, in the order added: the first goes to index 0, the second to 1, and the
    // stretch keeps them left of the close button.
    buttons->insertWidget(static_cast<int>(m_versionButtons.size()), button);
    m_versionButtons.push_back(button);
    UpdateTabOrder();
    UpdateButtons();
    return button;
}

void VersionsDialog::setDetail(QWidget* detail)
{
    m_layout->insertWidget(m_layout->count() - 1, detail, 1);
    m_detail = detail;
    UpdateTabOrder();
}

void VersionsDialog::UpdateTabOrder()
{
    // What is added after the dialog was made follows the list in reading order, and the
    // close button comes last.
    QWidget* previous = m_list;
    if (m_detail) {
        QWidget::setTabOrder(previous, m_detail);
        previous = m_detail;
    }
    for (QPushButton* button : m_versionButtons) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    QWidget::setTabOrder(previous, m_close);
}

void VersionsDialog::setExplanation(const QString& text)
{
    m_explanation->setText(text);
    m_explanation->setVisible(!text.isEmpty());
}

void VersionsDialog::setVersions(const std::vector<HistoryVersion>& versions)
{
    // Set before the list changes: clearing it and choosing a row can emit currentRowChanged,
    // whose listeners may call version().
    m_versions = versions;
    m_list->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(versions.size()));
    for (const HistoryVersion& version : versions) {
        auto* row = new QTreeWidgetItem;
        row->setText(0, ShownVersionTime(version.time));
        rows << row;
    }
    m_list->addTopLevelItems(rows);
    // markDamaged looks its row up in the list, so the rows have to be there already.
    for (std::size_t row = 0; row < versions.size(); ++row)
        if (versions[row].damaged)
            markDamaged(static_cast<int>(row));
    m_summary->setText(
        versions.empty()
            ? QCoreApplication::translate("VersionsDialog", "没有保存过的版本。")
            : QCoreApplication::translate("VersionsDialog", "保存过的 %1 个版本，最新的在前：")
                  .arg(versions.size()));
    if (!versions.empty())
        setCurrentRow(0);
    UpdateButtons();
}

void VersionsDialog::setCells(int row, const QStringList& cells)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // Cells that come after the row was marked must not cover the damaged text.
    if (!item || isDamaged(row))
        return;
    // Four cells fill columns 1 to 4; cells beyond the last column are dropped, and columns
    // without a cell keep their text.
    for (int column = 0; column < cells.size() && column + 1 < m_list->columnCount(); ++column)
        item->setText(column + 1, cells[column]);
}

void VersionsDialog::markDamaged(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return;
    item->setData(0, kDamagedRole, true);
    for (int column = 1; column < m_list->columnCount(); ++column)
        item->setText(column, column == 1 ? DamagedVersionText() : QString());
    for (int column = 0; column < m_list->columnCount(); ++column)
        item->setForeground(column, palette().color(QPalette::Disabled, QPalette::Text));
    // The damaged row may be the chosen one, with its buttons enabled until now.
    UpdateButtons();
}

bool VersionsDialog::isDamaged(int row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item && item->data(0, kDamagedRole).toBool();
}

int VersionsDialog::currentRow() const
{
    QTreeWidgetItem* item = m_list->currentItem();
    return item ? m_list->indexOfTopLevelItem(item) : -1;
}

void VersionsDialog::setCurrentRow(int row)
{
    // A row outside the list gives a null item, which leaves none chosen.
    m_list->setCurrentItem(m_list->topLevelItem(row));
}

void VersionsDialog::UpdateButtons()
{
    const int row = currentRow();
    const bool usable = row >= 0 && !isDamaged(row);
    for (QPushButton* button : m_versionButtons)
        button->setEnabled(usable);
}
