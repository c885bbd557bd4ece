// The editor pane: change marking, no undo after a note is shown, line breaks, wrapping,
// the text limit.
#include "PlumaroView.h"

#include "CodePage.h"
#include "NotebookFolder.h"
#include "PlumaroDoc.h"
#include "ScriptedPrompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

// The ways text can first reach the editor. They come in by different events, so each has to
// remove the placeholder.
enum class FirstEdit { Key, Enter, Paste, InputMethod };
// QTest stores column values by their meta type, so the enum is declared as one for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(FirstEdit)

class PlumaroViewTest : public QObject {
    Q_OBJECT

private slots:
    // Builds the pane alone, without a main window. The order matters: the document reads its
    // settings in its constructor, so the folder comes first, and the view needs a living document
    // to refer to.
    void init()
    {
        m_folder = std::make_unique<NotebookFolder>();
        m_doc = std::make_unique<CPlumaroDoc>(m_prompts);
        m_view = std::make_unique<CPlumaroView>(*m_doc);
        m_view->resize(300, 200);
        m_view->show();
        // Key events and line layout are only meaningful once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->setFocus();
    }
    void cleanup()
    {
        // Checked for every test here, since none of them expects a box.
        QVERIFY2(m_prompts.messages().empty(), "the pane showed a box");
        // Taken down in the reverse of init's order, as the view refers to the document.
        m_view.reset();
        m_doc.reset();
        m_folder.reset();
        // m_prompts lives as long as the test object, so its messages would otherwise carry over
        // into the next test.
        m_prompts.clear();
    }

    void becomesTheDocumentsEditor()
    {
        QCOMPARE(m_doc->Editor(), static_cast<NoteEditor*>(m_view.get()));
        QCOMPARE(m_view->GetDocument(), m_doc.get());
        // Destroying the pane must also take it out of the document, or Editor() would point to
        // freed memory. The reset in cleanup then finds an empty pointer, which is harmless.
        m_view.reset();
        QCOMPARE(m_doc->Editor(), nullptr);
    }

    void typingMarksTheNoteAtOnce()
    {
        // No node is current, so this shows a placeholder; the checks below make sure that showing
        // it does not mark the note.
        m_view->OnInitialUpdate();
        QCOMPARE(m_view->placeholderText(), QStringLiteral("NO SELECT!"));
        QVERIFY(!m_doc->m_bNoteModified);
        QTest::keyClick(m_view.get(), Qt::Key_X);
        QVERIFY(m_doc->m_bNoteModified);
    }

    // However the text is first changed, the placeholder goes and only the change is
    // text; it stays gone when that text is taken away again.
    void firstEditTakesThePlaceholdersPlace_data()
    {
        QTest::addColumn<FirstEdit>("edit");
        QTest::addColumn<QString>("text");
        QTest::newRow("nominal: a key") << FirstEdit::Key << QStringLiteral("x");
        QTest::newRow("nominal: Enter") << FirstEdit::Enter << QStringLiteral("\n");
        QTest::newRow("nominal: paste") << FirstEdit::Paste << QStringLiteral("pasted");
        QTest::newRow("nominal: an input method")
            << FirstEdit::InputMethod << QStringLiteral("中文");
    }
    void firstEditTakesThePlaceholdersPlace()
    {
        QFETCH(FirstEdit, edit);
        QFETCH(QString, text);
        m_view->OnInitialUpdate();
        // Every case changes the text by the route its name gives, and the checks after the switch
        // are common to all.
        switch (edit) {
        case FirstEdit::Key:
            QTest::keyClick(m_view.get(), Qt::Key_X);
            break;
        case FirstEdit::Enter:
            QTest::keyClick(m_view.get(), Qt::Key_Return);
            break;
        case FirstEdit::Paste:
            QGuiApplication::clipboard()->setText(text);
            m_view->paste();
            break;
        case FirstEdit::InputMethod: {
            // An input method delivers finished text in an event of its own without key presses,
            // so handling keys alone would miss it.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(m_view.get(), &commit);
        }
        }
        QCOMPARE(m_view->toPlainText(), text);
        QCOMPARE(m_view->placeholderText(), QString());
        QVERIFY(m_doc->m_bNoteModified);
        // Emptying the text again must not bring the placeholder back: by then the user has made
        // the note empty on purpose, and that is a change.
        m_view->selectAll();
        QTest::keyClick(m_view.get(), Qt::Key_Delete);
        QCOMPARE(m_view->toPlainText(), QString());
        QCOMPARE(m_view->placeholderText(), QString());
    }

    void shownNoteHasNothingToUndoAndCaretAtItsEnd()
    {
        // Gives the editor text, an undo step and a set flag, so the checks below show that
        // loading a note removes them.
        QTest::keyClicks(m_view.get(), "typed");
        m_folder->writeNote("NoteDAT/AAAAAAAA.dat", "line one\r\nline two");
        m_doc->m_pCurrent = AddNode(*m_doc, "a", "NoteDAT/AAAAAAAA.dat");
        m_view->OnInitialUpdate();
        // CR LF in the file is one line break in the editor; ReadAll("\r\n") turns it back.
        QCOMPARE(m_view->toPlainText(), QStringLiteral("line one\nline two"));
        QVERIFY(!m_view->document()->isUndoAvailable());
        QVERIFY(m_view->textCursor().atEnd());
        QVERIFY(!m_doc->m_bNoteModified);
    }

    void undoIsAChange()
    {
        m_view->OnInitialUpdate();
        QTest::keyClick(m_view.get(), Qt::Key_X);
        // Cleared by hand after the typing had set it, so only the undo can set it again.
        m_doc->m_bNoteModified = false;
        m_view->undo();
        QCOMPARE(m_view->toPlainText(), QString());
        QVERIFY(m_doc->m_bNoteModified);
    }

    void pasteMarksTheNote()
    {
        m_view->OnInitialUpdate();
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        m_view->paste();
        QVERIFY(m_doc->m_bNoteModified);
        QVERIFY(m_view->toPlainText().endsWith(QStringLiteral("pasted")));
    }

    // A new font reformats the whole text, which must not be mistaken for an edit.
    void fontChangeIsNoChangeOfTheNote()
    {
        m_view->OnInitialUpdate();
        QFont font = m_doc->m_font;
        font.setPixelSize(30);
        m_doc->m_font = font;
        m_view->ApplyNoteFont();
        QCOMPARE(m_view->font().pixelSize(), 30);
        QVERIFY(!m_doc->m_bNoteModified);
    }

    void enterStoresCrLf()
    {
        m_view->Empty();
        QTest::keyClicks(m_view.get(), "a");
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTest::keyClicks(m_view.get(), "b");
        // Qt's text editors insert a line separator, U+2028, for Shift+Return instead of a new
        // paragraph. It still has to be stored as CR LF here.
        QTest::keyClick(m_view.get(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(m_view.get(), "c");
        // The keypad's Enter has a key code of its own and is tested apart from Return.
        QTest::keyClick(m_view.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(m_view->ReadAll("\r\n"), std::string("a\r\nb\r\nc\r\n"));
    }

    void textComesBackByteForByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("nominal: Chinese lines with CR LF")
            << QStringLiteral("中文\r\n笔记 note\r\n\r\nend");
        QTest::newRow("nominal: TABs and spaces") << QStringLiteral("\tx  y \t\r\n");
        QTest::newRow("robustness: four-byte characters") << QStringLiteral("\u0080 \U0001F600 €");
        // QTextDocument's plain text turns a no-break space into a space and a line separator into
        // a newline, so reading the text back that way would alter both.
        QTest::newRow("robustness: no-break space and line separator")
            << QStringLiteral("a\u00A0b\u2028c");
    }
    void textComesBackByteForByte()
    {
        QFETCH(QString, text);
        const std::string note = ToCodePage(text);
        m_view->Empty();
        m_view->InsertAtCaret(note);
        // The note goes in as code page bytes and comes out the same way, so this covers decoding
        // and encoding together.
        QCOMPARE(QByteArray::fromStdString(m_view->ReadAll("\r\n")),
                 QByteArray::fromStdString(note));
    }

    void longLinesWrapWithoutBreaksInTheText()
    {
        QCOMPARE(m_view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m_view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Has no place to break inside, so wrapping only at spaces could not fit it into the pane.
        const std::string line(400, 'w');
        m_view->Empty();
        m_view->InsertAtCaret(line + " " + line);
        QCoreApplication::processEvents();
        // A handle to the paragraph that stays good while the text is unchanged, so the second
        // count is of the same block after the resize.
        const QTextBlock block = m_view->document()->firstBlock();
        const int narrow = block.layout()->lineCount();
        // Breaking at the space alone would give two lines; more means that the words themselves
        // are split.
        QVERIFY(narrow > 2);
        m_view->resize(600, 200);
        QCoreApplication::processEvents();
        QVERIFY(block.layout()->lineCount() < narrow);
        // Wrapping is a matter of display: no line break may have got into the text.
        QCOMPARE(m_view->ReadAll("\r\n"), line + " " + line);
    }

    void typingStopsAtTheLimit()
    {
        // Leaves room for one character, so "b" fits while "c" and the Return are both refused.
        FillUpTo(CPlumaroView::kTextLimit - 1);
        QTest::keyClicks(m_view.get(), "bc");
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QCOMPARE(Length(), CPlumaroView::kTextLimit);
        QVERIFY(m_view->toPlainText().endsWith(u'b'));
        // Replacing a selection may still type.
        QTest::keyClick(m_view.get(), Qt::Key_Left, Qt::ShiftModifier);
        // Shift+Left has selected the final "b". Typing over it keeps the length at the limit, so
        // the limit must count the text after the replacement, not before.
        QTest::keyClicks(m_view.get(), "z");
        QVERIFY(m_view->toPlainText().endsWith(u'z'));
        QCOMPARE(Length(), CPlumaroView::kTextLimit);
    }

    void pasteBeyondTheLimitIsRefusedWhole()
    {
        FillUpTo(CPlumaroView::kTextLimit - 2);
        // Cleared so that only the refused paste could set it.
        m_doc->m_bNoteModified = false;
        QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
        m_view->paste();
        // Three characters do not fit into the two places left, and none of them is inserted; a
        // cut paste would have filled the text to the limit.
        QCOMPARE(Length(), CPlumaroView::kTextLimit - 2);
        QVERIFY(!m_doc->m_bNoteModified);

        QGuiApplication::clipboard()->setText(QStringLiteral("x\r\n")); // two characters
        m_view->paste();
        QCOMPARE(Length(), CPlumaroView::kTextLimit);
    }

private:
    // Fills the editor with lines of 100 characters (line break included) up to length.
    void FillUpTo(int length)
    {
        // 101 bytes but 100 characters in the editor, because CR LF becomes one line break.
        const std::string line = std::string(99, 'a') + "\r\n";
        std::string text;
        // For a length of 250 this adds two full lines, and the remainder of 50 characters follows
        // without a line break.
        for (int i = 0; i < length / 100; ++i)
            text += line;
        text += std::string(static_cast<std::size_t>(length % 100), 'a');
        m_view->Empty();
        m_view->InsertAtCaret(text);
        // Confirms the starting length on which the limit tests depend.
        QCOMPARE(Length(), length);
    }
    // Characters in the editor, each line break one.
    int Length() const { return m_view->document()->characterCount() - 1; }

    // Declared first so that it is destroyed last: the document is constructed with a reference to
    // it.
    ScriptedPrompts m_prompts;
    std::unique_ptr<NotebookFolder> m_folder;
    std::unique_ptr<CPlumaroDoc> m_doc;
    std::unique_ptr<CPlumaroView> m_view;
};

// Starts the tests with a QApplication, which the widgets in them need.
QTEST_MAIN(PlumaroViewTest)
#include "PlumaroViewTest.moc"
