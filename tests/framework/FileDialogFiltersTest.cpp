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
        // The listing fills from a thread.
        QTRY_VERIFY(Listed(*dialog).contains(QStringLiteral("tree.nid")));
        indexListed = Listed(*dialog);

        // As the user picks it.
        filters->setCurrentIndex(1);
        emit filters->activated(1);
        emit filters->textActivated(filters->itemText(1));
        QTest::qWait(200);
        allListed = Listed(*dialog);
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
    QCOMPARE(allListed, (QStringList{"README", "a.txt", "tree.nid"}));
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
        filters->setCurrentIndex(filter);
        emit filters->activated(filter);
        emit filters->textActivated(filters->itemText(filter));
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
