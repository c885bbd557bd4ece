// The file dialogs behind the prompts, with the index filters the Open and Save As
// commands give: "所有文件 (*.*)" keeps its label and shows every file, those without a
// dot in their name too, and choosing it leaves the proposed name as it is. With the
// export's filters, a name typed without a suffix gets that of the filter picked.
#include "QtPrompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString kIndexFilter = QStringLiteral("NoteIndex 文件 (*.nid)");
const QString kAllFilesFilter = QStringLiteral("所有文件 (*.*)");
const QStringList kEveryName = {QStringLiteral("README"), QStringLiteral("a.txt"),
                                QStringLiteral("tree.nid")};
// Ample for a listing thread on a loaded two-core machine; a passing run takes none of it.
constexpr int kListingTimeout = 30000;

// The names the dialog lists in its folder, sorted.
QStringList Listed(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view)
        return {QStringLiteral("<no list>")};
    QStringList names;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        names << model->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

// The filter combo box: the one offering the index filter.
QComboBox* FilterBox(QFileDialog& dialog)
{
    for (QComboBox* box : dialog.findChildren<QComboBox*>())
        if (box->findText(kIndexFilter) >= 0)
            return box;
    return nullptr;
}

// Picks the filter at index as the user does.
void PickFilter(QComboBox& filters, int index)
{
    filters.setCurrentIndex(index);
    emit filters.activated(index);
    emit filters.textActivated(filters.itemText(index));
}

} // namespace

class FileDialogFiltersTest : public QObject {
    Q_OBJECT

private slots:
    void allFilesFilterShowsEveryFile_data();
    void allFilesFilterShowsEveryFile();
    void defaultSuffixFollowsTheFilterPicked_data();
    void defaultSuffixFollowsTheFilterPicked();
};

void FileDialogFiltersTest::allFilesFilterShowsEveryFile_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("nominal: Open, a file without a dot") << false << QString() << "README";
    QTest::newRow("nominal: Save As keeps the proposed name, then a new one") << true << "tree.nid"
                                                                              << "new.nid";
}

void FileDialogFiltersTest::allFilesFilterShowsEveryFile()
{
    QFETCH(bool, save);
    QFETCH(QString, proposed);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    for (const QString name : {"tree.nid", "README", "a.txt"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FileDialogRequest request;
    request.caption = QStringLiteral("打开");
    request.filters = {kIndexFilter, kAllFilesFilter};
    if (!proposed.isEmpty())
        request.proposedPath = folder.filePath(proposed);

    QStringList labels;
    QStringList indexListed;
    QStringList allListed;
    QString nameAfterChoice;
    QTimer::singleShot(0, this, [&] {
        QPointer dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // A failed check returns early: the dialog is closed all the same.
        const auto closed = qScopeGuard([&dialog] {
            if (dialog && dialog->isVisible())
                static_cast<QDialog*>(dialog.data())->reject();
        });
        dialog->setDirectory(folder.path());
        QComboBox* filters = FilterBox(*dialog);
        QVERIFY(filters);
        for (int i = 0; i < filters->count(); ++i)
            labels << filters->itemText(i);
        // The listing fills from a thread, which a loaded machine runs late; the proposed
        // name's row comes at once, before the rest of its folder.
        QTRY_VERIFY_WITH_TIMEOUT(Listed(*dialog).contains(QStringLiteral("tree.nid")),
                                 kListingTimeout);
        indexListed = Listed(*dialog);

        // As the user picks it.
        PickFilter(*filters, 1);
        QTRY_COMPARE_WITH_TIMEOUT(Listed(*dialog), kEveryName, kListingTimeout);
        allListed = Listed(*dialog);
        // Back to the index filter, now that the whole folder is known: only the index.
        PickFilter(*filters, 0);
        QTRY_COMPARE_WITH_TIMEOUT(Listed(*dialog), QStringList{QStringLiteral("tree.nid")},
                                  kListingTimeout);
        PickFilter(*filters, 1);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        nameAfterChoice = name->text();
        name->setText(chosen);
        static_cast<QDialog*>(dialog.data())->accept();
    });
    const std::optional<QString> path =
        save ? QtPrompts().saveFileName(request) : QtPrompts().openFileName(request);

    QCOMPARE(labels, (QStringList{kIndexFilter, kAllFilesFilter}));
    QCOMPARE(indexListed, QStringList{QStringLiteral("tree.nid")});
    QCOMPARE(allListed, kEveryName);
    QCOMPARE(nameAfterChoice, proposed);
    QCOMPARE(path, std::optional<QString>(folder.filePath(chosen)));
}

void FileDialogFiltersTest::defaultSuffixFollowsTheFilterPicked_data()
{
    QTest::addColumn<bool>("follows");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::newRow("nominal: the first filter") << true << 0 << "notes.md";
    QTest::newRow("nominal: HTML picked") << true << 1 << "notes.html";
    QTest::newRow("nominal: text picked") << true << 2 << "notes.txt";
    QTest::newRow("edge: a request that does not ask for it keeps its suffix")
        << false << 1 << "notes.md";
}

void FileDialogFiltersTest::defaultSuffixFollowsTheFilterPicked()
{
    QFETCH(bool, follows);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    FileDialogRequest request;
    request.caption = QStringLiteral("导出");
    request.filters = {QStringLiteral("Markdown 文件 (*.md)"), QStringLiteral("HTML 文件 (*.html)"),
                       QStringLiteral("文本文件 (*.txt)")};
    request.defaultSuffix = QStringLiteral("md");
    request.proposedPath = folder.filePath(QStringLiteral("book.md"));
    request.suffixFollowsFilter = follows;

    QTimer::singleShot(0, this, [&] {
        QPointer dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        const auto closed = qScopeGuard([&dialog] {
            if (dialog && dialog->isVisible())
                static_cast<QDialog*>(dialog.data())->reject();
        });
        QComboBox* filters = nullptr;
        for (QComboBox* box : dialog->findChildren<QComboBox*>())
            if (box->count() == 3)
                filters = box;
        QVERIFY(filters);
        // As the user picks it, then types a name without a suffix.
        PickFilter(*filters, filter);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("notes"));
        static_cast<QDialog*>(dialog.data())->accept();
    });
    const std::optional<QString> path = QtPrompts().saveFileName(request);
    QCOMPARE(path, std::optional<QString>(folder.filePath(saved)));
}

QTEST_MAIN(FileDialogFiltersTest)
#include "FileDialogFiltersTest.moc"
