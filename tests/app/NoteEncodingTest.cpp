// Notes and settings in other encodings: bytes of no character and LF line ends survive
// an edit in the real editor pane, copying, pasting and printing them is safe, and UTF-8
// settings files and imported files are read as UTF-8.
#include "CodePage.h"
#include "DocFixture.h"
#include "PagePrinting.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QTest>
#include <QTextCursor>

namespace {

// Runs notes, a settings file and imported files through a real document and editor pane and
// compares the bytes that end up on disk. The edit, copy and import tests use the document that
// init opens anew for each data row, while the settings test builds its own. Text expected in the
// code page comes from ToCodePage, and bytes that stand for no character are written as hex
// escapes. Prompt answers are queued before the call that asks, because the box comes up inside
// that call.
const std::string kNote = "NoteDAT/AAAAAAAA.dat";

QByteArray Bytes(const std::string& bytes)
{
    // QCOMPARE can print a QByteArray when a comparison fails, which helps with bytes that are not
    // text.
    return QByteArray::fromStdString(bytes);
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Lines of bytes of no character, LF alone at their ends, until the note is longer than
// the editor shows.
std::string LongLfNoteWithByteOfNoCharacter()
{
    std::string note;
    // Each line is 9 bytes, so the loop ends after 7,778 lines at 70,002 bytes. The different last
    // line makes a lost or altered tail show up.
    while (note.size() <= 70000)
        note += "\x80 line \xFF\n";
    return note + "\x81 tail\n";
}

} // namespace

class NoteEncodingTest : public QObject, private DocFixture<> {
    Q_OBJECT

private slots:
    // The home folder's name is not ASCII, so its UTF-8 and code page bytes differ.
    void init() { openDoc(QStringLiteral("笔记")); }
    void cleanup()
    {
        closeDoc();
        QGuiApplication::clipboard()->clear();
    }

    void oneEditChangesNoOtherByte_data()
    {
        QTest::addColumn<QByteArray>("note");
        QTest::addColumn<int>("at"); // editor position of the edit; -1: the end
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<bool>("shownInPart");

        const std::string gb = ToCodePage(u"中文");
        QTest::newRow("nominal: bytes of no character kept, LF stays LF")
            << Bytes("\x80 one\n\xFF two \x81\n" + gb + "\n") << 0 << int(Qt::Key_X)
            << Bytes("x\x80 one\n\xFF two \x81\n" + gb + "\n") << false;
        // The 13 bytes lose their last one, so they are not valid UTF-8 and are read in the code
        // page. The first six bytes then make three two-byte characters, which puts editor
        // position 2 at byte 4.
        QTest::newRow("nominal: a UTF-8 file cut inside a character")
            << Bytes(Utf8(QStringLiteral("笔记\n中文")).substr(0, 12)) << 2 << int(Qt::Key_X)
            << Bytes(Utf8(QStringLiteral("笔记\n中文")).insert(4, "x").substr(0, 13)) << false;
        QTest::newRow("nominal: Latin-1 text")
            << Bytes("caf\xE9\nna\xEFve\n") << -1 << int(Qt::Key_X) << Bytes("caf\xE9\nna\xEFve\nx")
            << false;
        // The stray byte takes one editor position, so position 2 lies between it and the z.
        QTest::newRow("nominal: deleting next to a byte of no character")
            << Bytes("a\x80z\n") << 2 << int(Qt::Key_Delete) << Bytes("a\x80\n") << false;
        QTest::newRow("nominal: an unassigned four-byte code, CR LF stays")
            << Bytes("\x84\x31\xA5\x30\r\nb") << -1 << int(Qt::Key_Return)
            << Bytes("\x84\x31\xA5\x30\r\nb\r\n") << false;
        // One kind of line end is written for the whole note, so the lone LF after a gains a CR.
        QTest::newRow("robustness: mixed line ends become CR LF")
            << Bytes("a\nb\r\n\x80") << 0 << int(Qt::Key_X) << Bytes("xa\r\nb\r\n\x80") << false;
        QTest::newRow("robustness: a note shown in part keeps its tail")
            << Bytes(LongLfNoteWithByteOfNoCharacter()) << 0 << int(Qt::Key_X)
            << Bytes("x" + LongLfNoteWithByteOfNoCharacter()) << true;
    }
    void oneEditChangesNoOtherByte()
    {
        QFETCH(QByteArray, note);
        QFETCH(int, at);
        QFETCH(int, key);
        QFETCH(QByteArray, saved);
        QFETCH(bool, shownInPart);
        if (shownInPart)
            m_prompts.answer(PromptAnswer::Ok);
        showNote(kNote, note.toStdString());
        QVERIFY(!m_doc->m_bNoteModified);

        QTextCursor cursor = m_view->textCursor();
        // With -1 the cursor stays where showing the note left it; the expected bytes of those
        // rows need that to be the end.
        if (at >= 0)
            cursor.setPosition(at);
        m_view->setTextCursor(cursor);
        QTest::keyClick(m_view.get(), Qt::Key(key));
        QVERIFY(m_doc->SaveCurrentNote());
        QCOMPARE(Bytes(m_folder->readNote(kNote)), saved);
    }

    void bytesOfNoCharacterSurviveCopyPasteAndPrint()
    {
        const std::string note = "a\x80\xFF\n\x81 b";
        showNote(kNote, note);
        m_view->selectAll();
        m_view->copy();
        // Another program gets the clipboard as UTF-8, whatever the editor holds.
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->data("text/plain").isEmpty());
        // Drops the selection first, or the paste would replace the text instead of adding a
        // second copy.
        m_view->moveCursor(QTextCursor::End);
        m_view->paste();
        QCOMPARE(Bytes(m_view->ReadAll("\n")), Bytes("a\x80\xFF\n\x81 ba\x80\xFF\n\x81 b"));

        // Printing to a PDF file needs no printer on the machine.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_folder->path() + QStringLiteral("/printed.pdf"));
        PrintPlainText(printer, m_view->toPlainText(), m_view->font());
        QVERIFY(QFileInfo(printer.outputFileName()).size() > 0);
    }

    void utf8SettingsFileNamesItsFolder_data()
    {
        QTest::addColumn<QByteArray>("prefix"); // before the home folder's path
        QTest::addColumn<bool>("utf8");
        QTest::newRow("nominal: UTF-8") << QByteArray() << true;
        QTest::newRow("nominal: UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF") << true;
        QTest::newRow("nominal: the code page, as always") << QByteArray() << false;
    }
    void utf8SettingsFileNamesItsFolder()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(bool, utf8);
        const std::string home = utf8 ? Utf8(m_folder->home()) : m_folder->homeBytes();
        m_folder->writeSettings(prefix.toStdString() + home + "\n");
        m_folder->writeNote(kNote, "note\r\n");

        // Built after the settings file is rewritten, so that it reads the new bytes. Its home
        // must come out in the code page whichever encoding the file used.
        CPlumaroDoc doc(m_prompts);
        QCOMPARE(Bytes(doc.m_strHome), Bytes(m_folder->homeBytes()));
        CPlumaroView view(doc);
        doc.m_pCurrent = AddNode(doc, "a", kNote);
        QVERIFY(doc.ShowCurrentNote());
        QCOMPARE(view.toPlainText(), QStringLiteral("note\n"));
    }

    void utf8FileIsImportedInTheCodePage_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("note");
        QTest::addColumn<bool>("box");

        // Holds both CR LF and a lone LF, and the expected note keeps both: an import converts
        // characters, not line ends.
        const QString text = QStringLiteral("笔记 notes\r\n€ \U0001F600\n");
        QTest::newRow("nominal: UTF-8") << Bytes(Utf8(text)) << Bytes(ToCodePage(text)) << false;
        QTest::newRow("nominal: UTF-8 with a byte-order mark")
            << Bytes("\xEF\xBB\xBF" + Utf8(text)) << Bytes(ToCodePage(text)) << false;
        QTest::newRow("nominal: code page text as it is")
            << Bytes(ToCodePage(text)) << Bytes(ToCodePage(text)) << false;
        QTest::newRow("nominal: Latin-1 text as it is")
            << Bytes("caf\xE9\n") << Bytes("caf\xE9\n") << false;
        // 30,720 characters take 92,160 bytes in UTF-8 and 61,440 in the code page. The expected
        // 30,719 take 61,438, so the last character goes whole instead of leaving half of its two
        // bytes.
        QTest::newRow("robustness: too large once converted, cut between characters")
            << Bytes(Utf8(QString(30720, u'中'))) << Bytes(ToCodePage(QString(30719, u'中')))
            << true;
    }
    void utf8FileIsImportedInTheCodePage()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, note);
        QFETCH(bool, box);
        const QString path = m_folder->path() + QStringLiteral("/用户文件.txt");
        NotebookFolder::write(path, source.toStdString());
        m_doc->CreateNoteFile(kNote);
        if (box)
            m_prompts.answer(PromptAnswer::Ok);
        QVERIFY(m_doc->ImportNoteFile(path, kNote, &m_mainWindow));
        QCOMPARE(Bytes(m_folder->readNote(kNote)), note);
        QCOMPARE(m_prompts.messages().size(), std::size_t(box ? 1 : 0));
        if (box)
            QCOMPARE(m_prompts.messages().front().text,
                     QStringLiteral("文件太大，只截取前面部分！"));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(NoteEncodingTest)
#include "NoteEncodingTest.moc"
