/*
 * Lists the kept versions of the open index and lets the user restore one or write it to another
 * file. Show has two readers at work: its own History, on this thread, gets a version's bytes when
 * a button asks, while a VersionScan fills the count columns by comparing with a copy of the tree.
 * Restoring hands the bytes to the tree view and closes the dialog on success; saving leaves it
 * open. A version found damaged by either reader is marked in the dialog, which turns the buttons
 * off for it.
 */
#include "history/TreeVersions.h"

#include "CodePage.h"
#include "FileErrorText.h"
#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "Resource.h"
#include "StringTable.h"
#include "files/FileIo.h"
#include "history/FileSave.h"
#include "history/History.h"
#include "history/HistoryPrompts.h"
#include "history/VersionScan.h"
#include "history/VersionsDialog.h"
#include "index/IndexFile.h"
#include "merge/ListComparison.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <memory>

namespace {

QString Title()
{
    return QCoreApplication::translate("TreeVersions", "树的历史版本");
}

QString Explanation()
{
    return QCoreApplication::translate(
        "TreeVersions", "新增、删除、改名：与现在的树相比，恢复这个版本会新增、删除和改名的节点数。"
                        "恢复后可以撤消，保存后才写入索引文件。");
}

QString OpenIndexText()
{
    return QCoreApplication::translate(
        "TreeVersions", "不能把版本另存为打开着的索引文件。要让树回到这个版本，请用“恢复”。");
}

QStringList DifferenceCells(const ListDifference& difference)
{
    return {QString::number(difference.nodes), QString::number(difference.added),
            QString::number(difference.removed), QString::number(difference.renamed)};
}

// The index's name with the version's time: "notes-20240501-101500.nid".
QString ProposedName(const QString& indexPath, HistoryTime time)
{
    const QFileInfo index(indexPath);
    QString stamp = ShownVersionTime(time);
    // The dashes go before the space becomes one, or that dash would go too: "2024-05-01 10:15:00"
    // turns to "20240501 101500", then to "20240501-101500".
    stamp.remove(u'-').remove(u':').replace(u' ', u'-');
    return index.absolutePath() + u'/' + index.completeBaseName() + u'-' + stamp +
           DocumentString(DocumentField::FilterExtension);
}

} // namespace

TreeVersions::TreeVersions(CPlumaroDoc& doc, IndexDocumentManager& documents, CLeftView& tree,
                           Prompts& prompts)
    : m_doc(doc), m_documents(documents), m_tree(tree), m_prompts(prompts)
{}

bool TreeVersions::CanShow() const
{
    // Versions are looked up by the index's file name, so a tree not yet given one has none to
    // show.
    return !m_documents.pathName().isEmpty();
}

void TreeVersions::Show(const std::filesystem::path& database, QWidget* owner)
{
    if (!CanShow())
        return;
    History history(database);
    const std::optional<std::vector<HistoryVersion>> listed =
        ListVersions(history, OsFileName(m_documents.pathName()), m_prompts, owner);
    if (!listed)
        return;
    const std::vector<HistoryVersion>& versions = *listed;

    VersionsDialog dialog(Title(),
                          {QCoreApplication::translate("TreeVersions", "节点数"),
                           QCoreApplication::translate("TreeVersions", "新增"),
                           QCoreApplication::translate("TreeVersions", "删除"),
                           QCoreApplication::translate("TreeVersions", "改名")},
                          owner);
    dialog.setExplanation(Explanation());
    QPushButton* restore =
        dialog.addVersionButton(QCoreApplication::translate("TreeVersions", "恢复(&R)"));
    QPushButton* saveAs =
        dialog.addVersionButton(QCoreApplication::translate("TreeVersions", "另存为(&A)..."));
    dialog.setVersions(versions);

    // Read when a button asks for it: reading a version of a large index takes a moment,
    // and choosing one in the list should not.
    const auto read = [&](int row) -> std::optional<std::string> {
        try {
            return history.Read(dialog.version(row).id);
        } catch (const HistoryError& error) {
            // Damage is lasting: the row is marked and its buttons go off. After other faults the
            // row stays usable and the press can be repeated. Either way the caller gets no bytes.
            if (error.fault() == HistoryFault::DamagedVersion)
                dialog.markDamaged(row);
            else
                m_prompts.message(HistoryUnreadableBox(database, &dialog));
        }
        return std::nullopt;
    };
    QObject::connect(restore, &QPushButton::clicked, &dialog, [&] {
        const std::optional<std::string> bytes = read(dialog.currentRow());
        if (bytes && m_tree.ReplaceTree(*bytes))
            dialog.accept();
    });
    QObject::connect(saveAs, &QPushButton::clicked, &dialog, [&] {
        const int row = dialog.currentRow();
        if (const std::optional<std::string> bytes = read(row))
            SaveAs(*bytes, dialog.version(row).time, dialog);
    });

    // The tree as it is now, for the scan to compare each version with.
    auto now = std::make_shared<DocumentState>();
    // Stored and loaded again to get a separate copy: the scan's thread reads this one and not the
    // document, which the GUI thread uses. The counts are thus against the tree as it was when the
    // dialog opened.
    LoadIndex(*now, StoreIndex(m_doc));
    std::vector<VersionId> ids;
    for (const HistoryVersion& version : versions)
        ids.push_back(version.id);
    // The second argument goes unused: each version is compared with the present tree, not with
    // the version before it.
    VersionScan scan(database, std::move(ids), [now](const std::string& bytes, const std::string*) {
        DocumentState version;
        LoadIndex(version, bytes);
        return DifferenceCells(CompareLists(version, *now));
    });
    QObject::connect(&scan, &VersionScan::summarised, &dialog,
                     [&dialog](int row, const QStringList& cells) { dialog.setCells(row, cells); });
    QObject::connect(&scan, &VersionScan::damaged, &dialog,
                     [&dialog](int row) { dialog.markDamaged(row); });
    // The signals come from the scan's thread and are queued to the dialog's, so they are handled
    // once exec runs its event loop. On return scan goes before dialog, joining the thread while
    // the dialog still stands.
    scan.start();
    m_prompts.exec(dialog);
}

bool TreeVersions::SaveAs(const std::string& bytes, HistoryTime time, QWidget& dialog)
{
    const std::optional<QString> chosen = m_prompts.saveFileName(FileDialogRequest{
        .caption = LoadString(IDS_SAVE_AS_TITLE),
        .filters = IndexFilters(),
        .defaultSuffix = DocumentString(DocumentField::FilterExtension).mid(1),
        .proposedPath = ProposedName(m_documents.pathName(), time),
        .owner = &dialog,
    });
    if (!chosen)
        return false;
    const QString target = QFileInfo(*chosen).absoluteFilePath();
    // QFileInfo compares the files, not the spelling, so another path to the open index is refused
    // too.
    if (QFileInfo(target) == QFileInfo(m_documents.pathName())) {
        m_prompts.message(HistoryRefusalBox(OpenIndexText(), &dialog));
        return false;
    }
    const std::filesystem::path name = OsFileName(target);
    // Made before the write and told the bytes only after it has succeeded; on a FileError it goes
    // without Written being called.
    WitnessedSave save(m_documents.saveTaker(), name);
    try {
        WriteFileAtomically(name, bytes);
    } catch (const FileError& error) {
        m_prompts.message(PromptMessage{FileErrorMessage(error.cause(), target),
                                        LoadString(IDS_APP_TITLE), PromptButtons::Ok,
                                        PromptIcon::Exclamation, &dialog});
        return false;
    }
    save.Written(bytes);
    return true;
}
