/*
 * Shows the kept versions of the current note, compares the chosen one with the editor's text, and
 * lets the user copy it or put it back. Show lists the versions first, then builds the dialog
 * around local state: choosing a row reads that version's bytes, and both buttons work on the
 * bytes last read. Meanwhile a scan of its own fills in the column of first differences. Restore
 * changes only the editor's text, so the note's file is not written here.
 */
#include "history/NoteVersions.h"

#include "CodePage.h"
#include "PaletteTone.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "Prompts.h"
#include "history/History.h"
#include "history/HistoryPrompts.h"
#include "history/VersionScan.h"
#include "history/VersionsDialog.h"
#include "text/LineDiff.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

namespace {

QString Title()
{
    return QCoreApplication::translate("NoteVersions", "节点的历史版本");
}

QString Explanation()
{
    return QCoreApplication::translate(
        "NoteVersions", "标着“+”的行只在这个版本中，标着“-”的行只在编辑器现在的文字中。");
}

QString DamagedDetail()
{
    return QCoreApplication::translate(
        "NoteVersions", "这个版本已损坏：它的内容缺失或与记录的不符，不能恢复，也不能复制。");
}

QString ShownInPartText()
{
    return QCoreApplication::translate(
        "NoteVersions", "这个节点文件太大，编辑器只显示了它的一部分，不能在编辑器中恢复版本。"
                        "可以用“复制”取出版本的文字。");
}

QString TooLongText()
{
    return QCoreApplication::translate(
        "NoteVersions", "这个版本太长，编辑器放不下，不能恢复。可以用“复制”取出它的文字。");
}
// A first line shown is cut to this many characters.
constexpr int kFirstLineLength = 60;

QString SizeText(std::uint64_t size)
{
    return QCoreApplication::translate("NoteVersions", "%1 字节").arg(size);
}

// The first line that differs from the version before, marked as the detail marks it.
QString FirstDifferenceText(const std::string& bytes, const std::string* older)
{
    // The cell stays empty both when there is no older version to compare with and when the two do
    // not differ.
    if (!older)
        return {};
    const std::optional<DiffLine> first = FirstDifference(*older, bytes);
    if (!first)
        return {};
    const QString mark =
        first->change == LineChange::Added ? QStringLiteral("+ ") : QStringLiteral("- ");
    // The text is converted before it is cut, so the limit counts characters and cannot split one
    // of several bytes. The mark is not counted: a line of 80 characters gives 62 with it.
    return mark + FromCodePage(WithoutLineEnd(first->line)).left(kFirstLineLength);
}

void ShowMarkedLines(QPlainTextEdit& view, const std::vector<DiffLine>& lines)
{
    view.clear();
    QTextCursor cursor(view.document());
    cursor.beginEditBlock();
    QTextBlockFormat same;
    // Light tints under the palette's dark text, deep ones under a dark palette's light text.
    const bool dark = IsDarkPalette(view.palette());
    QTextBlockFormat added;
    added.setBackground(dark ? QColor(0x1e, 0x46, 0x20) : QColor(0xd6, 0xf5, 0xd6));
    QTextBlockFormat removed;
    removed.setBackground(dark ? QColor(0x5a, 0x20, 0x20) : QColor(0xf8, 0xd7, 0xd7));
    bool first = true;
    for (const DiffLine& line : lines) {
        const bool isAdded = line.change == LineChange::Added;
        const bool isRemoved = line.change == LineChange::Removed;
        const QTextBlockFormat& format = isAdded ? added : isRemoved ? removed : same;
        // A cleared document still holds one empty block. The first line takes that block over;
        // inserting a block for it too would leave a blank line at the top.
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        first = false;
        // Unchanged lines get two spaces, as wide a mark as the others in characters, so that the
        // text of the lines starts at the same column.
        const QString mark = isAdded     ? QStringLiteral("+ ")
                             : isRemoved ? QStringLiteral("- ")
                                         : QStringLiteral("  ");
        cursor.insertText(mark + FromCodePage(WithoutLineEnd(line.line)));
    }
    cursor.endEditBlock();
    // Inserting leaves the place to show undecided, so the view is put back to the beginning for
    // each version.
    view.moveCursor(QTextCursor::Start);
}

} // namespace

NoteVersions::NoteVersions(CPlumaroDoc& doc, CPlumaroView& editor, Prompts& prompts)
    : m_doc(doc), m_editor(editor), m_prompts(prompts)
{}

bool NoteVersions::CanShow() const
{
    return m_doc.m_pCurrent && !m_doc.m_pCurrent->m_strFile.empty();
}

void NoteVersions::Show(const std::filesystem::path& database, QWidget* owner)
{
    if (!CanShow())
        return;
    const NoteStorage notes(m_doc, [](std::string_view path) { return OsPath(path); });
    // The history is asked by the file's name in the system, not by the path as the node holds it.
    const std::filesystem::path file = notes.OsName(m_doc.m_pCurrent->m_strFile);
    History history(database);
    const std::optional<std::vector<HistoryVersion>> listed =
        ListVersions(history, file, m_prompts, owner);
    // Only a failed listing ends here, already told in a box. An empty list still opens the
    // dialog.
    if (!listed)
        return;
    const std::vector<HistoryVersion>& versions = *listed;

    VersionsDialog dialog(
        Title(),
        {QCoreApplication::translate("NoteVersions", "大小"),
         QCoreApplication::translate("NoteVersions", "与前一版本相比第一处不同的行")},
        owner);
    auto* detail = new QPlainTextEdit(&dialog);
    detail->setObjectName(QStringLiteral("versionText"));
    detail->setReadOnly(true);
    detail->setAccessibleName(QCoreApplication::translate("NoteVersions", "版本的内容"));
    detail->setLineWrapMode(QPlainTextEdit::NoWrap);
    detail->setFont(m_doc.m_font);
    dialog.setDetail(detail);
    dialog.setExplanation(Explanation());
    QPushButton* restore =
        dialog.addVersionButton(QCoreApplication::translate("NoteVersions", "恢复此版本(&R)"));
    QPushButton* copy =
        dialog.addVersionButton(QCoreApplication::translate("NoteVersions", "复制(&C)"));
    dialog.setVersions(versions);
    // The sizes are known at once and shown before the scan has read anything.
    for (std::size_t row = 0; row < versions.size(); ++row)
        dialog.setCells(static_cast<int>(row), {SizeText(versions[row].size)});

    // The chosen version's bytes, read when it is chosen.
    std::optional<std::string> chosen;
    // Taken once, so every version is compared with the text as it was when the dialog opened.
    const std::string now = m_doc.EditedText();
    const auto choose = [&](int row) {
        // Cleared before the read, so that after a failure the buttons find nothing to act on
        // instead of the version chosen before.
        chosen.reset();
        if (row < 0) {
            detail->clear();
            return;
        }
        try {
            chosen = history.Read(dialog.version(row).id);
        } catch (const HistoryError& error) {
            if (error.fault() == HistoryFault::DamagedVersion)
                dialog.markDamaged(row);
        }
        // The present text is the old side and the version the new one, so "+" marks lines found
        // only in the version. A failure other than damage leaves the detail empty.
        if (chosen)
            ShowMarkedLines(*detail, DiffLines(now, *chosen));
        else
            detail->setPlainText(dialog.isDamaged(row) ? DamagedDetail() : QString());
    };
    QObject::connect(&dialog, &VersionsDialog::currentRowChanged, &dialog, choose);
    // The rows were set before the signal was connected, so the row current at the start has to be
    // shown by hand.
    choose(dialog.currentRow());

    QObject::connect(restore, &QPushButton::clicked, &dialog, [&] {
        // The dialog closes only when the text was put back; after a refusal it stays open, and
        // the version can still be copied.
        if (chosen && Restore(*chosen, dialog))
            dialog.accept();
    });
    QObject::connect(copy, &QPushButton::clicked, &dialog, [&] {
        if (chosen)
            QGuiApplication::clipboard()->setText(FromCodePage(*chosen));
    });

    std::vector<VersionId> ids;
    for (const HistoryVersion& version : versions)
        ids.push_back(version.id);
    // The scan is given the database's path and not the History object above, which stays in use
    // for the row the user chooses.
    VersionScan scan(database, std::move(ids),
                     [](const std::string& bytes, const std::string* older) {
                         return QStringList{FirstDifferenceText(bytes, older)};
                     });
    QObject::connect(&scan, &VersionScan::summarised, &dialog,
                     [&dialog, &versions](int row, const QStringList& cells) {
                         // The cells of a row are set together, so the size is given again beside
                         // the difference. value(0) yields an empty text if the list has no entry.
                         dialog.setCells(row,
                                         {SizeText(versions[static_cast<std::size_t>(row)].size),
                                          cells.value(0)});
                     });
    QObject::connect(&scan, &VersionScan::damaged, &dialog,
                     [&dialog](int row) { dialog.markDamaged(row); });
    scan.start();
    m_prompts.exec(dialog);
}

bool NoteVersions::Restore(const std::string& bytes, QWidget& dialog)
{
    // The bytes the editor was not given go after its text at the next save: they are
    // no part of any version put there.
    if (m_doc.UnshownPartFrom()) {
        m_prompts.message(HistoryRefusalBox(ShownInPartText(), &dialog));
        return false;
    }
    const QString text = NoteTextFromBytes(bytes);
    // The limit is checked on the converted text, since it counts characters and not bytes. A text
    // of exactly kTextLimit characters is still accepted.
    if (text.size() > CPlumaroView::kTextLimit) {
        m_prompts.message(HistoryRefusalBox(TooLongText(), &dialog));
        return false;
    }
    m_editor.ReplaceAllAsEdit(text);
    return true;
}
