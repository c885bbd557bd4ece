// 树 › 导出 through the real program: the save dialog, the file written in the format
// its name asks for, the question about an edited note, and the boxes of a failed or
// incomplete export.
#include "NotebookExporter.h"

#include "ProgramFixture.h"
#include "ProgressPane.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <unistd.h>

// Drives the export command of the whole program and checks the file written, the boxes shown and
// the notebook left behind. Each run of a test builds its own ProgramFixture, so no state passes
// from one to the next. Most tests open the same small notebook with OpenSmallNotebook and then
// call Export, which queues the answer to the save dialog, triggers the command and waits for the
// exporter's finished signal. Answers to other boxes must be queued before that call. The stop
// test triggers the command itself, because it has to act while the export is still running.
class NotebookExporterTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slot ending in _data first, then the slot of the same name once for each
    // row.
    void writesTheFormatTheFileNameAsksFor_data();
    void writesTheFormatTheFileNameAsksFor();
    void cancelledDialogWritesNothing();
    void editedNoteIsAskedAbout_data();
    void editedNoteIsAskedAbout();
    void failedAndIncompleteExportsAreReported_data();
    void failedAndIncompleteExportsAreReported();
    void notebookFilesAreNeverOverwritten_data();
    void notebookFilesAreNeverOverwritten();
    void markdownNotesBringTheirPictures();
    void stoppedExportLeavesTheOldFile();
};

namespace {

// The small notebook opened, with its two notes; A's note shown.
QString OpenSmallNotebook(ProgramFixture& f)
{
    const QString path = f.writeIndex(QStringLiteral("book.nid"), kSmallIndex);
    f.folder().writeNote("NoteDAT/A.dat", "note A");
    // The two bytes are 中 in the code page; the expected exports hold it in UTF-8, so this note
    // also tests the conversion.
    f.folder().writeNote("NoteDAT/B.dat", "note \xd6\xd0");
    // An empty path tells the caller that the program did not start.
    if (!f.start({path}))
        return {};
    return path;
}

// Chooses the file in the dialog, gives the command and waits until the export ends.
bool Export(ProgramFixture& f, const std::optional<QString>& file)
{
    // Made before the command is given, so that a quick export cannot finish unnoticed.
    QSignalSpy finished(f.app().exporter(), &NotebookExporter::finished);
    f.prompts().answerSave(file);
    f.trigger(ID_FILE_EXPORT);
    // False means that no export began: the dialog was cancelled, or the command ended before
    // starting one, as after Cancel in the question about an edited note. A refused or failed
    // export still counts as run, since it starts and then finishes.
    if (!file || !f.app().exporter()->running())
        return false;
    // One export at a time: the command waits for this one.
    if (f.enabled(ID_FILE_EXPORT))
        return false;
    // wait() only sees a signal emitted while it waits; the count accepts one that came earlier.
    return finished.wait(10000) || finished.count() == 1;
}

// The heading level follows the depth in the tree, so C, a child of A, gets two marks. C has no
// note and therefore no fenced block.
const std::string kSmallMarkdown =
    "# A\n\n```\nnote A\n```\n\n## C\n\n# B\n\n```\nnote 中\n```\n\n";
// Each level indents by two spaces, and a note's lines stand one level below its node behind a
// bar.
const std::string kSmallText = "A\n  | note A\n  C\nB\n  | note 中\n";

} // namespace

void NotebookExporterTest::writesTheFormatTheFileNameAsksFor_data()
{
    QTest::addColumn<QString>("file");
    // Only the beginning of the file is compared with this, so the HTML rows can give just the
    // head of the page.
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("nominal: Markdown") << "out.md" << QByteArray::fromStdString(kSmallMarkdown);
    // The suffix is matched whatever its case.
    QTest::newRow("nominal: Markdown, long suffix")
        << "out.MARKDOWN" << QByteArray::fromStdString(kSmallMarkdown);
    QTest::newRow("nominal: HTML") << "out.html"
                                   << QByteArray("<!DOCTYPE html>\n<html>\n<head>\n<meta "
                                                 "charset=\"utf-8\">\n<title>book</title>\n");
    QTest::newRow("nominal: HTM") << "out.htm" << QByteArray("<!DOCTYPE html>");
    QTest::newRow("nominal: text") << "out.txt" << QByteArray::fromStdString(kSmallText);
    // The format goes by the name alone: text is written here although the dialog's default suffix
    // is md.
    QTest::newRow("edge: no suffix is text") << "out" << QByteArray::fromStdString(kSmallText);
}

void NotebookExporterTest::writesTheFormatTheFileNameAsksFor()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, start);
    ProgramFixture f;
    const QString index = OpenSmallNotebook(f);
    QVERIFY(!index.isEmpty());
    const QString target = f.folder().path() + u'/' + file;
    QVERIFY(Export(f, target));

    QCOMPARE(f.prompts().fileRequests().size(), std::size_t(1));
    const FileDialogRequest& dialog = f.prompts().fileRequests().front();
    QCOMPARE(dialog.caption, QStringLiteral("导出"));
    QCOMPARE(dialog.filters,
             (QStringList{QStringLiteral("Markdown 文件 (*.md)"),
                          QStringLiteral("HTML 文件 (*.html)"), QStringLiteral("文本文件 (*.txt)"),
                          QStringLiteral("HTML 文件，节点文件按 Markdown 排版 (*.html)")}));
    QCOMPARE(dialog.defaultSuffix, QStringLiteral("md"));
    // The proposal is the index's own name, book.nid, with the suffix of the first filter.
    QCOMPARE(dialog.proposedPath, f.folder().path() + QStringLiteral("/book.md"));
    QVERIFY(dialog.suffixFollowsFilter);
    QCOMPARE(dialog.owner, &f.frame());
    QVERIFY(f.prompts().messages().empty());
    QVERIFY(f.enabled(ID_FILE_EXPORT));

    const std::string written = ProgramFixture::readFile(target);
    // The whole output is printed on failure, since a plain true or false would not show where it
    // differs.
    QVERIFY2(written.starts_with(start.toStdString()), written.c_str());
    // Exporting changes nothing of the notebook.
    QCOMPARE(ProgramFixture::readFile(index), kSmallIndex);
    QVERIFY(!f.doc().m_bTreeModified);
}

void NotebookExporterTest::cancelledDialogWritesNothing()
{
    ProgramFixture f;
    QVERIFY(!OpenSmallNotebook(f).isEmpty());
    // Lists the notebook folder itself, not its subfolders, so any new file beside the index would
    // show.
    const QStringList before = QDir(f.folder().path()).entryList(QDir::AllEntries);
    // Export returns false for every cancelled dialog, so the checks after this one show what the
    // program really did.
    QVERIFY(!Export(f, std::nullopt));
    QVERIFY(!f.app().exporter()->running());
    QCOMPARE(QDir(f.folder().path()).entryList(QDir::AllEntries), before);
    QVERIFY(f.prompts().messages().empty());
}

void NotebookExporterTest::editedNoteIsAskedAbout_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<QString>("exported");  // A's note in the export; empty: no export
    QTest::addColumn<QByteArray>("onDisk"); // A's note file afterwards
    QTest::newRow("nominal: Yes saves, then exports")
        << PromptAnswer::Yes << QStringLiteral("note A edited") << QByteArray("note A edited");
    // The edit stays in the editor, still unsaved, while the export reads the file on disk.
    QTest::newRow("nominal: No exports the note as saved")
        << PromptAnswer::No << QStringLiteral("note A") << QByteArray("note A");
    QTest::newRow("nominal: Cancel exports nothing")
        << PromptAnswer::Cancel << QString() << QByteArray("note A");
}

void NotebookExporterTest::editedNoteIsAskedAbout()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(QString, exported);
    QFETCH(QByteArray, onDisk);
    ProgramFixture f;
    QVERIFY(!OpenSmallNotebook(f).isEmpty());
    f.editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.editor(), QStringLiteral(" edited"));
    QVERIFY(f.doc().m_bNoteModified);

    f.prompts().answer(answer);
    const QString target = f.folder().path() + QStringLiteral("/out.txt");
    // Cancel leaves the exporter idle, which Export reports as false; the other two answers must
    // lead to a finished export.
    QCOMPARE(Export(f, target), !exported.isEmpty());
    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    CompareBox(f.prompts().messages().front(), QStringLiteral("节点文件已经改变，是否保存？"),
               QStringLiteral("保存文件"), PromptButtons::YesNoCancel, PromptIcon::None,
               &f.frame());
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), onDisk.toStdString());
    // Only Yes saves, so after No and Cancel the note must still count as modified.
    QCOMPARE(f.doc().m_bNoteModified, answer != PromptAnswer::Yes);
    if (exported.isEmpty()) {
        QVERIFY(!QFile::exists(target));
        // The question about the note comes before the save dialog, so Cancel means the dialog is
        // never opened and its queued answer stays unused.
        QCOMPARE(f.prompts().fileRequests().size(), std::size_t(0));
    } else {
        QCOMPARE(ProgramFixture::readFile(target),
                 "A\n  | " + exported.toStdString() + "\n  C\nB\n  | note 中\n");
    }
}

void NotebookExporterTest::failedAndIncompleteExportsAreReported_data()
{
    QTest::addColumn<QString>("file");  // relative to the notebook folder
    QTest::addColumn<QString>("noteB"); // what becomes of B's note: "", "removed", "huge"
    QTest::addColumn<QString>("text");  // %1: the file's absolute path
    QTest::addColumn<PromptIcon>("icon");
    QTest::addColumn<QString>("mark"); // in the Markdown written, where B's note would be
    // Has no %1: this box gives the number of unread notes and not the file's path.
    const QString incomplete =
        QStringLiteral("导出已完成，但有 1 个节点文件未能读出，导出的文件中已注明。");
    QTest::newRow("robustness: a folder that is not there")
        << "missing/out.md"
        << "" << QStringLiteral("%1 中包含无效的路径。") << PromptIcon::Exclamation << "";
    // The target is the notebook's home folder, which exists already.
    QTest::newRow("robustness: a folder in the way")
        << "home"
        << "" << QStringLiteral("%1 是一个文件夹。") << PromptIcon::Exclamation << "";
    // One unread note does not stop the export. The file is still written, with a mark in the
    // note's place, and the box informs instead of warning.
    QTest::newRow("robustness: a note that cannot be read")
        << "out.md"
        << "removed" << incomplete << PromptIcon::Information
        << "*Note file not read: NoteDAT/B.dat (no such file)*";
    QTest::newRow("robustness: a note larger than memory")
        << "out.md"
        << "huge" << incomplete << PromptIcon::Information
        << "*Note file not read: NoteDAT/B.dat (too large to read into memory)*";
}

void NotebookExporterTest::failedAndIncompleteExportsAreReported()
{
    QFETCH(QString, file);
    QFETCH(QString, noteB);
    QFETCH(QString, text);
    QFETCH(PromptIcon, icon);
    QFETCH(QString, mark);
    ProgramFixture f;
    QVERIFY(!OpenSmallNotebook(f).isEmpty());
    const QString note = f.folder().notePath("NoteDAT/B.dat");
    if (noteB == QLatin1String("removed"))
        QVERIFY(QFile::remove(note));
    // Reported as two terabytes, holding none.
    if (noteB == QLatin1String("huge"))
        QVERIFY(QFile::resize(note, qint64{2} << 40));
    const QString target = f.folder().path() + u'/' + file;
    // Even a target that cannot be written gives true here, because the failure is reported by an
    // export that started and finished.
    QVERIFY(Export(f, target));

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    // QString::arg prints a warning when the text has no place marker, so it is called only where
    // there is one.
    const QString shown = text.contains(QLatin1String("%1")) ? text.arg(target) : text;
    CompareBox(f.prompts().messages().front(), shown, QStringLiteral("Plumaro"), PromptButtons::Ok,
               icon, &f.frame());
    QVERIFY(f.enabled(ID_FILE_EXPORT));
    if (!mark.isEmpty())
        QVERIFY(ProgramFixture::readFile(target).find(mark.toStdString()) != std::string::npos);
}

void NotebookExporterTest::notebookFilesAreNeverOverwritten_data()
{
    QTest::addColumn<QString>("file");   // the chosen file: "@index", "@note A" or a name
    QTest::addColumn<QString>("linkTo"); // the chosen file is first made a hard link to this
    QTest::addColumn<QString>("text");   // %1: the chosen file's absolute path
    QTest::newRow("robustness: the open index")
        << "@index" << QString() << QStringLiteral("%1 是正在导出的索引文件，不能用作导出的文件。");
    QTest::newRow("robustness: a note")
        << "@note A" << QString()
        << QStringLiteral("%1 是第 1 行节点的节点文件 NoteDAT/A.dat，不能用作导出的文件。");
    // The chosen name is new, but it leads to the same file as B's note. Comparing paths would
    // miss this, and the expected message names the note file behind the link.
    QTest::newRow("robustness: a hard link to a note")
        << "copy.md"
        << "@note B"
        << QStringLiteral("%1 是第 2 行节点的节点文件 NoteDAT/B.dat，不能用作导出的文件。");
}

void NotebookExporterTest::notebookFilesAreNeverOverwritten()
{
    QFETCH(QString, file);
    QFETCH(QString, linkTo);
    QFETCH(QString, text);
    ProgramFixture f;
    const QString index = OpenSmallNotebook(f);
    QVERIFY(!index.isEmpty());
    // Turns a row's word into a path: "@index" is the open index, "@note A" loses its first six
    // characters and becomes NoteDAT/A.dat under the home folder, and anything else is a name in
    // the notebook folder.
    const auto place = [&](const QString& name) {
        if (name == QLatin1String("@index"))
            return index;
        if (name.startsWith(QLatin1String("@note ")))
            return f.folder().notePath("NoteDAT/" + name.mid(6).toStdString() + ".dat");
        return f.folder().path() + u'/' + name;
    };
    const QString target = place(file);
    // The link has to exist before the export starts. From then on, writing to copy.md would
    // change the bytes of B's note.
    if (!linkTo.isEmpty())
        QVERIFY(::link(QFile::encodeName(place(linkTo)).constData(),
                       QFile::encodeName(target).constData()) == 0);
    QVERIFY(Export(f, target));

    QCOMPARE(f.prompts().messages().size(), std::size_t(1));
    CompareBox(f.prompts().messages().front(), text.arg(target), QStringLiteral("Plumaro"),
               PromptButtons::Ok, PromptIcon::Exclamation, &f.frame());
    // The message alone does not prove that the files were spared, so the index and both notes are
    // compared byte for byte.
    QCOMPARE(ProgramFixture::readFile(index), kSmallIndex);
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), std::string("note A"));
    QCOMPARE(f.folder().readNote("NoteDAT/B.dat"), std::string("note \xd6\xd0"));
    QVERIFY(f.enabled(ID_FILE_EXPORT));
}

void NotebookExporterTest::markdownNotesBringTheirPictures()
{
    ProgramFixture f;
    const QString index = f.writeIndex(QStringLiteral("book.nid"), kSmallIndex);
    // One link to another node, one picture that exists and one that does not.
    f.folder().writeNote("NoteDAT/A.dat", "# T\r\n\r\n[[/B]] ![](NoteDAT/images/P0000001.png) "
                                          "![](NoteDAT/images/gone.png)");
    f.folder().writeNote("NoteDAT/B.dat", "b");
    // NotebookFolder::write makes no folders, so this one must exist before the picture is
    // written.
    QVERIFY(QDir().mkpath(f.folder().notePath("NoteDAT/images")));
    NotebookFolder::write(f.folder().notePath("NoteDAT/images/P0000001.png"), "PNG bytes");
    QVERIFY(f.start({index}));
    const QString target = f.folder().path() + QStringLiteral("/page.html");
    // Filters count from 0, so 3 is the fourth: HTML with the notes laid out as Markdown. The
    // suffix .html alone could not tell it from the plain HTML filter.
    f.prompts().answerSaveFilter(3);
    // For the box at the end about the picture that could not be copied.
    f.prompts().answer(PromptAnswer::Ok);
    QVERIFY(Export(f, target));

    const std::string page = ProgramFixture::readFile(target);
    // The link to B becomes a jump within the page. Picture paths are put under page.images, named
    // after the page, and keep their own folders below it; the missing picture keeps its tag as
    // well.
    QVERIFY2(page.find("<div class=\"note\">\n<h1>T</h1>\n<p><a href=\"#n2\">[[/B]]</a> "
                       "<img src=\"page.images/NoteDAT/images/P0000001.png\" alt=\"\" /> "
                       "<img src=\"page.images/NoteDAT/images/gone.png\" alt=\"\" /></p>") !=
                 std::string::npos,
             page.c_str());
    QCOMPARE(ProgramFixture::readFile(f.folder().path() +
                                      QStringLiteral("/page.images/NoteDAT/images/P0000001.png")),
             std::string("PNG bytes"));
    CompareBox(f.prompts().messages().back(),
               QStringLiteral("导出已完成，但有 1 个图片未能复制到 page.images 中。"),
               QStringLiteral("Plumaro"), PromptButtons::Ok, PromptIcon::Information, &f.frame());
    // An answer left over would mean that an expected dialog or box never came up.
    QVERIFY(f.prompts().allAnswersUsed());
}

void NotebookExporterTest::stoppedExportLeavesTheOldFile()
{
    ProgramFixture f;
    // Long enough to be running still when the stop comes right after the start.
    std::string index;
    // Gives 50,000 top-level nodes without notes, from N0 to N49999.
    for (int node = 0; node < 50000; ++node)
        index += "\tN" + std::to_string(node) + "\t\r\n";
    QVERIFY(f.start({f.writeIndex(QStringLiteral("big.nid"), index)}));
    const QString target = f.folder().path() + QStringLiteral("/old.md");
    NotebookFolder::write(target, "the export of last week");
    // Taken after the old export is written, so the list includes it.
    const QStringList before = QDir(f.folder().path()).entryList(QDir::AllEntries);

    QSignalSpy finished(f.app().exporter(), &NotebookExporter::finished);
    f.prompts().answerSave(target);
    f.trigger(ID_FILE_EXPORT);
    // The stop only tests something if the export is still under way, so this must hold before the
    // button is clicked.
    QVERIFY(f.app().exporter()->running());
    auto* pane = f.frame().findChild<ProgressPane*>(QStringLiteral("IDS_EXPORT_PROGRESS"));
    QVERIFY(pane && pane->watching());
    pane->findChild<QToolButton*>(QStringLiteral("IDS_PROGRESS_STOP"))->click();
    QVERIFY(finished.wait(10000) || finished.count() == 1);

    QVERIFY(!pane->watching());
    QVERIFY(pane->isHidden());
    // The old export must be intact, so new output may not go into it before the export is
    // complete.
    QCOMPARE(ProgramFixture::readFile(target), std::string("the export of last week"));
    // An equal listing shows that the stopped export left no partial file behind in this folder.
    QCOMPARE(QDir(f.folder().path()).entryList(QDir::AllEntries), before);
    // Stopping is the user's own choice and is not reported as a failure.
    QVERIFY(f.prompts().messages().empty());
    QVERIFY(f.enabled(ID_FILE_EXPORT));
}

QTEST_MAIN(NotebookExporterTest)
#include "NotebookExporterTest.moc"
