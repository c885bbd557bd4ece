/*
 * Shows two texts in read-only panes side by side, with the lines that differ coloured. DiffLines
 * yields one run of lines, and the constructor sends each to the left writer, the right one or
 * both. No blank lines are put in to even out the sides, so equal lines below a difference may
 * stand at different heights.
 */
#include "NoteCompareDialog.h"

#include "CodePage.h"
#include "text/LineDiff.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlockFormat>
#include <QTextCursor>

namespace {

QPlainTextEdit* MakePane(QWidget* parent)
{
    auto* pane = new QPlainTextEdit(parent);
    pane->setReadOnly(true);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    return pane;
}

// Fills a pane a line at a time, each line its own block, marked on a coloured
// background.
class PaneWriter {
public:
    explicit PaneWriter(QPlainTextEdit& pane) : m_cursor(pane.document()) {}

    void Add(std::string_view line, const QColor* mark)
    {
        // A new document already has one empty block, which the first line fills; three lines need
        // only two new blocks.
        if (m_lines++ > 0)
            m_cursor.insertBlock();
        // A new block takes over the format of the one before, so unmarked lines set a plain
        // format too, or the colour would run on.
        QTextBlockFormat format;
        if (mark)
            format.setBackground(*mark);
        m_cursor.setBlockFormat(format);
        m_cursor.insertText(NoteTextFromBytes(WithoutLineEnd(line)));
    }

private:
    QTextCursor m_cursor;
    int m_lines = 0;
};

} // namespace

NoteCompareDialog::NoteCompareDialog(std::string_view current, std::string_view copy,
                                     QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QCoreApplication::translate("NoteCompareDialog", "比较冲突副本"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("NoteCompareDialog", "当前的节点文件"), this), 0, 0);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("NoteCompareDialog", "冲突副本"), this), 0, 1);
    m_current = MakePane(this);
    m_copy = MakePane(this);
    // Each heading names its pane for screen readers.
    static_cast<QLabel*>(layout->itemAtPosition(0, 0)->widget())->setBuddy(m_current);
    static_cast<QLabel*>(layout->itemAtPosition(0, 1)->widget())->setBuddy(m_copy);
    layout->addWidget(m_current, 1, 0);
    layout->addWidget(m_copy, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 2, 0, 1, 2);

    PaneWriter here(*m_current);
    PaneWriter there(*m_copy);
    // With a, b on the left and a, c in the copy, a goes to both panes unmarked, b to the left
    // marked and c to the right marked.
    for (const DiffLine& line : DiffLines(current, copy)) {
        if (line.change != LineChange::Added)
            here.Add(line.line, line.change == LineChange::Removed ? &kOnlyHere : nullptr);
        if (line.change != LineChange::Removed)
            there.Add(line.line, line.change == LineChange::Added ? &kOnlyInCopy : nullptr);
    }
    resize(760, 480);
}
