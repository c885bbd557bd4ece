// The find bar, docked below the two panes: the text to find, "区分大小写", the scope
// "搜索范围" (节点名称 / 节点文件 / 两者), the text to replace it with and the buttons 替换
// and 全部替换, a line saying what was found, and the results. It only shows and
// reports; NotebookFinder searches and goes to results, NotebookReplacer replaces. Esc or
// its close button closes it.
#pragma once

#include "find/NotebookFind.h"

#include <QDockWidget>

class FindResults;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;

class FindBar : public QDockWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindBar)

public:
    explicit FindBar(QWidget* parent = nullptr);

    QString text() const;
    bool matchCase() const;
    FindScope scope() const;
    FindResults& results() { return *m_results; }
    QListView* resultList() const { return m_list; }
    QLineEdit* textField() const { return m_text; }
    QString replacement() const;
    QLineEdit* replacementField() const { return m_replacement; }
    // Whether 替换 and 全部替换 can be pressed.
    void setReplaceEnabled(bool enabled);

    // Shows the bar with its text selected in its field, ready for typing.
    void open();
    void clearText();
    // Shows the bar asking this query, the results list focused; one queryChanged follows.
    void ask(const QString& text, bool matchCase, FindScope scope);
    // The row the user is on; -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);

    // What the line below the text says.
    void showNothing();
    void showSearching();
    void showFound(const FindSummary& summary);
    void showNotInCodePage();
    void showMessage(const QString& text);
    QString status() const;

signals:
    // The text, the case or the scope changed.
    void queryChanged();
    // Enter in the field or the list, or a double click: go to this row (-1: none chosen).
    void goRequested(int row);
    // 替换: the matches of this row (-1: none chosen); 全部替换: those of every row.
    void replaceRequested(int row);
    void replaceAllRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NameForScreenReaders();
    void MoveCurrentRow(int step);
    // The results' context menu: the chosen result, or all of them, copied as node links.
    void AddCopyAsLinks();
    void CopyAsLinks(int first, int last);

    QLineEdit* m_text = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QRadioButton* m_names = nullptr;
    QRadioButton* m_notes = nullptr;
    QRadioButton* m_both = nullptr;
    QLineEdit* m_replacement = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_replaceAll = nullptr;
    QLabel* m_status = nullptr;
    QListView* m_list = nullptr;
    FindResults* m_results = nullptr;
};
