// The dialog both history commands show: a file's versions newest first, each with its
// time and the columns its command works out (filled in as they come), the damaged ones
// marked; buttons that act on the chosen version, and room for what the chosen version
// holds. The dialog only shows and asks: its command reads the versions and does the work.
#pragma once

#include "history/HistoryVersion.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

class VersionsDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VersionsDialog)

public:
    // columns: those after the time.
    VersionsDialog(const QString& title, const QStringList& columns, QWidget* parent = nullptr);

    // A button acting on the chosen version: enabled while one that is not damaged is.
    QPushButton* addVersionButton(const QString& text);
    // Shown below the list.
    void setDetail(QWidget* detail);
    // What the columns or the detail mean, under the list.
    void setExplanation(const QString& text);

    // The versions, newest first; the newest is chosen. The text above the list says
    // how many there are.
    void setVersions(const std::vector<HistoryVersion>& versions);
    const HistoryVersion& version(int row) const { return m_versions.at(row); }
    // The columns after the time, as far as cells go.
    void setCells(int row, const QStringList& cells);
    // The version can never be read: said in its row, and no button acts on it.
    void markDamaged(int row);
    bool isDamaged(int row) const;

    // The chosen version's row; -1 for none.
    int currentRow() const;
    void setCurrentRow(int row);

    QTreeWidget* list() const { return m_list; }
    QLabel* summary() const { return m_summary; }
    QLabel* explanation() const { return m_explanation; }

signals:
    void currentRowChanged(int row);

private:
    void UpdateButtons();
    void UpdateTabOrder();

    QLabel* m_summary = nullptr;
    QLabel* m_explanation = nullptr;
    QTreeWidget* m_list = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_detail = nullptr;
    QPushButton* m_close = nullptr;
    std::vector<QPushButton*> m_versionButtons;
    std::vector<HistoryVersion> m_versions;
};

// The time of a version as the dialogs show it: local, to the second.
QString ShownVersionTime(HistoryTime time);
// "已损坏", as a damaged version's row and boxes say.
extern const QString kDamagedVersionText;
