// The preview in the window: it follows typing, its node links go through the tree's
// selection road, a task box ticked is an edit of the note, and pictures pasted, dropped
// or chosen are saved in the notebook and written into the note.
#include "markdown/NotePreview.h"

#include "FrameStatusBar.h"
#include "app/DropData.h"
#include "app/ProgramFixture.h"
#include "markdown/MarkdownCommands.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

// Runs the whole program in a ProgramFixture: StartWith writes a small notebook and opens it, and
// the tests then act through menu commands, edits in the editor, drops, or anchorClicked signals
// emitted in place of mouse clicks. Rendering and picture reading finish later, from the event
// loop, so their results are awaited with the QTRY macros or with a QSignalSpy on
// NotePreview::rendered. Answers to prompts must be queued before the action that raises them.
// What is checked is what a user would meet: the editor's text, the page, the status bar and the
// files on disk.
class NotePreviewTest : public QObject {
    Q_OBJECT

private slots:
    void followsTyping();
    void tickingATaskBoxIsAnEdit();
    void typedEditsShowWhatANewPageShows();
    void pictureIsShownOnceRead();
    void nodeLinksGoToTheirNodes();
    void pastedPictureIsSavedAndWritten();
    void droppedPicturesAreInsertedOtherFilesGoOn();
    void chosenFileThatIsNoPictureIsRefused();
};

namespace {

NotePreview& Preview(ProgramFixture& f)
{
    return f.frame().markdown().preview();
}

// Starts on the small notebook with A's note holding text, in the code page.
void StartWith(ProgramFixture& f, const QString& noteOfA)
{
    f.writeIndex(QStringLiteral("small.nid"), kSmallIndex);
    f.folder().writeNote("NoteDAT/A.dat", ToCodePage(noteOfA));
    f.folder().writeNote("NoteDAT/B.dat", "b");
    // QVERIFY and QCOMPARE return only from the function they stand in. A failed start marks the
    // test as failed, but the calling test goes on to its next line.
    QVERIFY(f.start({QStringLiteral("small.nid")}));
    // The file has CR LF where the editor's text has a single line feed, so positions and texts
    // taken from the editor count one character for a line break.
    QCOMPARE(f.editor().toPlainText(),
             QString(noteOfA).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString PicturePath(ProgramFixture& f, const QString& name)
{
    // home() has to end in a slash, as the rest is simply appended. An empty name gives the
    // pictures' folder itself, which is how pictureIsShownOnceRead creates it.
    return f.folder().home() + QStringLiteral("NoteDAT/images/") + name;
}

// The preview turned on, once it shows the page made on its rendering thread.
void TurnPreviewOn(ProgramFixture& f)
{
    // The spy is set up before the command, so that a rendering is not missed. The count is polled
    // instead of calling wait(), because wait() needs a new signal and would time out if the only
    // one had come while the command ran.
    QSignalSpy rendered(&Preview(f), &NotePreview::rendered);
    f.trigger(ID_VIEW_PREVIEW);
    QTRY_VERIFY(!rendered.isEmpty());
}

} // namespace

void NotePreviewTest::followsTyping()
{
    ProgramFixture f;
    StartWith(f, QStringLiteral("# 标题\r\n\r\n正文"));
    QVERIFY(Preview(f).isHidden());
    QVERIFY(!f.frame().router().actions(ID_VIEW_PREVIEW).constFirst()->isChecked());

    f.trigger(ID_VIEW_PREVIEW);
    QVERIFY(Preview(f).isVisible());
    QVERIFY(f.frame().router().actions(ID_VIEW_PREVIEW).constFirst()->isChecked());
    QTRY_COMPARE(Preview(f).renderedHtml(), QStringLiteral("<h1>标题</h1>\n<p>正文</p>\n"));

    QSignalSpy rendered(&Preview(f), &NotePreview::rendered);
    f.editor().moveCursor(QTextCursor::End);
    // Nine key clicks are sent with no delay between them, so no pause long enough to render falls
    // inside. The spy was made after the first page had come and therefore counts only the
    // rendering that follows the typing.
    QTest::keyClicks(&f.editor(), QStringLiteral(" **bold**"));
    QVERIFY(rendered.wait(1000));
    QCOMPARE(Preview(f).renderedHtml(),
             QStringLiteral("<h1>标题</h1>\n<p>正文 <strong>bold</strong></p>\n"));
    // Typing was rendered in one go once it paused.
    QCOMPARE(rendered.count(), 1);

    // Another node's note is rendered when it is shown.
    f.prompts().answer(PromptAnswer::No);
    // The typed text is still unsaved, so moving to another node raises a prompt, and its answer
    // No had to be queued before this call. allAnswersUsed at the end proves that the prompt did
    // come.
    QVERIFY(f.tree().GoToItem(f.doc().m_pHead->m_pNext->m_hItem));
    QTRY_COMPARE(Preview(f).renderedHtml(), QStringLiteral("<p>b</p>\n"));

    f.trigger(ID_VIEW_PREVIEW);
    QVERIFY(Preview(f).isHidden());
    QVERIFY(f.prompts().allAnswersUsed());
}

// The number in a plumaro-task link counts the boxes down the note from 1, nested ones included:
// here 1 is the open box of 一 and 2 the ticked box of 二. A click turns a box over, so one is
// ticked and the other cleared.
void NotePreviewTest::tickingATaskBoxIsAnEdit()
{
    ProgramFixture f;
    const QString note = QStringLiteral("清单\r\n- [ ] 一\r\n  - [x] 二\r\n");
    StartWith(f, note);
    TurnPreviewOn(f);
    QTRY_VERIFY(Preview(f).renderedHtml().contains(QStringLiteral("href=\"plumaro-task:2\"")));
    QVERIFY(!f.doc().m_bNoteModified);

    emit Preview(f).anchorClicked(QUrl(QStringLiteral("plumaro-task:1")));
    // This spy is made after the click, which works only because the rendering comes later from
    // the event loop and not inside the click. Waiting lets the page catch up with the edited note
    // before the second box is clicked.
    QVERIFY(QSignalSpy(&Preview(f), &NotePreview::rendered).wait(1000));
    emit Preview(f).anchorClicked(QUrl(QStringLiteral("plumaro-task:2")));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("清单\n- [x] 一\n  - [ ] 二\n"));
    QVERIFY(f.doc().m_bNoteModified);
    // Nothing is written until the user saves.
    QCOMPARE(f.folder().readNote("NoteDAT/A.dat"), ToCodePage(note));
    // A number past the last box is left alone.
    emit Preview(f).anchorClicked(QUrl(QStringLiteral("plumaro-task:3")));
    emit Preview(f).anchorClicked(QUrl(QStringLiteral("plumaro-task:99")));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("清单\n- [x] 一\n  - [ ] 二\n"));

    // Each click is one undo step of the editor: the first undo ticks box 2 again, the second
    // clears box 1. The clicks on 3 and 99 must not have added a step, or two undos would not
    // reach the starting text.
    f.editor().undo();
    f.editor().undo();
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("清单\n- [ ] 一\n  - [x] 二\n"));
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void NotePreviewTest::typedEditsShowWhatANewPageShows()
{
    ProgramFixture f;
    QString note;
    // Each part has a heading, a paragraph with a link, a table and one task box. Box number n is
    // therefore the one in part n, which the later clicks and searches rely on, and forty parts
    // make the page long enough to scroll.
    for (int part = 1; part <= 40; ++part)
        note += QStringLiteral("## 节 %1\r\n\r\n[[/B]] 段落\r\n\r\n| 甲 | 乙 |\r\n|---|---|\r\n"
                               "| %1 | x |\r\n\r\n- [ ] 待办 %1\r\n\r\n")
                    .arg(part);
    StartWith(f, note);
    TurnPreviewOn(f);
    QScrollBar& scroll = *Preview(f).verticalScrollBar();
    // Once the window has given the preview its width.
    QTRY_VERIFY(Preview(f).width() > 0);
    QCoreApplication::processEvents();
    // Without a range to scroll in, the value would be 0 before and after the edits, and the
    // comparison below would prove nothing.
    QVERIFY(scroll.maximum() > 0);
    scroll.setValue(scroll.maximum() / 2);
    const int scrolled = scroll.value();

    // Puts text behind the first place where after is found, replacing as many characters as
    // removed says. after must occur in the editor's text: indexOf would otherwise give -1 and the
    // edit would land near the start. The wait for a rendering makes each call a page change of
    // its own instead of letting several run together.
    const auto type = [&](const QString& after, const QString& text, int removed = 0) {
        QTextCursor cursor(f.editor().document());
        cursor.setPosition(int(f.editor().toPlainText().indexOf(after) + after.size()));
        cursor.setPosition(cursor.position() + removed, QTextCursor::KeepAnchor);
        QSignalSpy rendered(&Preview(f), &NotePreview::rendered);
        cursor.insertText(text);
        QVERIFY(rendered.wait(1000));
    };
    type(QStringLiteral("| 20 | x"), QStringLiteral("y"));       // in a table cell
    type(QStringLiteral("节 30\n"), QStringLiteral("\n新段\n")); // a block split
    // The two characters are the line breaks before the next heading, so the text "## 节 36" ends
    // up inside the task item of part 35.
    type(QStringLiteral("待办 35"), QString(), 2);               // two blocks joined
    type(QStringLiteral("待办 39\n\n"), QStringLiteral("## "));  // the last but one is a heading
    QCOMPARE(scroll.value(), scrolled);

    // This HTML is the expected value twice: for the page RenderNow gives, and again after the
    // fence has been put in and taken out.
    const QString changed = Preview(f).document()->toHtml();
    Preview(f).RenderNow();
    QCOMPARE(Preview(f).document()->toHtml(), changed);
    QVERIFY(changed.contains(QStringLiteral("plumaro-node:/B")));

    // A fence left open makes the rest code: its boxes and links are gone, and come back.
    type(QStringLiteral("待办 10\n"), QStringLiteral("```\n"));
    QVERIFY(!Preview(f).renderedHtml().contains(QStringLiteral("plumaro-task:11")));
    // Four characters are the three backticks and their line break, exactly what the edit before
    // put in.
    type(QStringLiteral("待办 10\n"), QString(), 4);
    QCOMPARE(Preview(f).document()->toHtml(), changed);

    // The twentieth box, numbered as the page shows it, ticks its own line.
    emit Preview(f).anchorClicked(QUrl(QStringLiteral("plumaro-task:20")));
    QVERIFY(f.editor().toPlainText().contains(QStringLiteral("- [x] 待办 20\n")));
    // No box of this note starts out ticked, so a count of one means that no other box was turned
    // over.
    QCOMPARE(f.editor().toPlainText().count(QStringLiteral("- [x]")), 1);
}

void NotePreviewTest::pictureIsShownOnceRead()
{
    ProgramFixture f;
    StartWith(f, QStringLiteral("图：\r\n\r\n![](NoteDAT/images/tall.png)"));
    QDir().mkpath(PicturePath(f, QString()));
    QImage tall(40, 300, QImage::Format_RGB32);
    tall.fill(Qt::red);
    QVERIFY(tall.save(PicturePath(f, QStringLiteral("tall.png"))));
    TurnPreviewOn(f);

    QTextDocument& page = *Preview(f).document();
    // The picture is the note's last paragraph. This handle is kept and measured at the end, so
    // the block has to stay in the document when the picture takes the placeholder's place.
    const QTextBlock shown = page.lastBlock();
    QTextImageFormat picture;
    for (auto piece = shown.begin(); !piece.atEnd(); ++piece) {
        if (piece.fragment().charFormat().isImageFormat())
            picture = piece.fragment().charFormat().toImageFormat();
    }
    QVERIFY(picture.isValid());
    // An image format holds no pixels, only the name under which the document keeps the image, so
    // the name is the key to ask the resource by.
    const QUrl source(picture.name());
    // Until it is read a placeholder stands in, one line high; then the picture.
    QTRY_COMPARE(page.resource(QTextDocument::ImageResource, source).value<QImage>().size(),
                 QSize(40, 300));
    // A new resource alone does not change the line's height. The block must also be laid out
    // again, and grow to at least the picture's 300 pixels.
    QTRY_VERIFY(page.documentLayout()->blockBoundingRect(shown).height() >= 300);
}

void NotePreviewTest::nodeLinksGoToTheirNodes()
{
    ProgramFixture f;
    StartWith(f, QStringLiteral("[[/B]] [[/A/C]] [[/无]] `[[/B]]`"));
    TurnPreviewOn(f);
    // The four cases side by side: two paths with a node become links, the path without one
    // becomes a span with no address, and brackets inside code stay plain text.
    QCOMPARE(Preview(f).renderedHtml(),
             QStringLiteral("<p><a href=\"plumaro-node:/B\">[[/B]]</a> "
                            "<a href=\"plumaro-node:/A/C\">[[/A/C]]</a> "
                            "<span class=\"missing-link\">[[/无]]</span> "
                            "<code>[[/B]]</code></p>\n"));

    emit Preview(f).anchorClicked(QUrl(QStringLiteral("plumaro-node:/A/C")));
    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("C"));
    // The escaped bytes are 无 in UTF-8. The path has to be decoded before it is looked up and
    // shown, as the status bar names /无, and a path without a node leaves the current node at C.
    emit Preview(f).anchorClicked(QUrl(QStringLiteral("plumaro-node:/%E6%97%A0")));
    QCOMPARE(f.doc().m_pCurrent->m_strName, std::string("C"));
    QCOMPARE(f.frame().frameStatusBar()->message(), QStringLiteral("没有节点的路径是 /无"));
}

void NotePreviewTest::pastedPictureIsSavedAndWritten()
{
    ProgramFixture f;
    StartWith(f, QStringLiteral("图："));
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto* data = new QMimeData;
    data->setImageData(image);
    // The clipboard takes ownership of the QMimeData, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(data);
    // The paste is triggered as a command and not as a key sent to the editor, so the editor is
    // made the active pane first.
    f.frame().SetActivePane(&f.editor());
    f.editor().moveCursor(QTextCursor::End);
    f.trigger(ID_EDIT_PASTE);

    QCOMPARE(f.editor().toPlainText(), QStringLiteral("图：![](NoteDAT/images/P0000001.png)"));
    const QImage saved(PicturePath(f, QStringLiteral("P0000001.png")), "PNG");
    QCOMPARE(saved.size(), QSize(5, 3));
    QVERIFY(f.doc().m_bNoteModified);

    // A name taken in another letter case or with another extension is passed over.
    NotebookFolder::write(PicturePath(f, QStringLiteral("p0000002.JPG")), "x");
    // The clipboard still holds the picture, so only a new name is needed: number 1 went to the
    // first paste, number 2 is taken by p0000002.JPG, and 3 is the next one free.
    f.trigger(ID_EDIT_PASTE);
    QVERIFY(f.editor().toPlainText().endsWith(QStringLiteral("![](NoteDAT/images/P0000003.png)")));
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void NotePreviewTest::droppedPicturesAreInsertedOtherFilesGoOn()
{
    ProgramFixture f;
    StartWith(f, QString());
    const QString source = f.folder().path() + QStringLiteral("/照片.JPG");
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(source, "JPEG"));

    QVERIFY(Drop(*f.editor().viewport(), {QUrl::fromLocalFile(source)}));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("![](NoteDAT/images/P0000001.jpg)"));
    // The bytes must match, not just the picture: the dropped file is copied as it is, since
    // saving a JPEG anew could change it. Only the name is new, with the extension in small
    // letters.
    QCOMPARE(ProgramFixture::readFile(PicturePath(f, QStringLiteral("P0000001.jpg"))),
             ProgramFixture::readFile(source));

    // A picture among other files is no picture drop: the window opens them as indexes.
    QVERIFY(Drop(*f.editor().viewport(),
                 {QUrl::fromLocalFile(source),
                  QUrl::fromLocalFile(f.folder().path() + QStringLiteral("/small.nid"))}));
    // No signal tells that a picture was not inserted, so the event loop gets a moment to run
    // before the absence of the next name, P0000002.jpg, is checked.
    QTest::qWait(50);
    QVERIFY(!QFileInfo::exists(PicturePath(f, QStringLiteral("P0000002.jpg"))));
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("![](NoteDAT/images/P0000001.jpg)"));
}

void NotePreviewTest::chosenFileThatIsNoPictureIsRefused()
{
    ProgramFixture f;
    StartWith(f, QStringLiteral("x"));
    const QString fake = f.folder().path() + QStringLiteral("/fake.png");
    // The name ends in .png but the content is text, so the refusal must come from reading the
    // file and not from its extension.
    NotebookFolder::write(fake, "not a picture");
    f.prompts().answerOpen(fake);
    f.prompts().answer(PromptAnswer::Ok);
    QVERIFY(f.enabled(ID_EDIT_INSERT_PICTURE));
    f.trigger(ID_EDIT_INSERT_PICTURE);

    QCOMPARE(f.prompts().fileRequests().back().caption, QStringLiteral("插入图片"));
    CompareBox(f.prompts().messages().back(), QStringLiteral("“%1”不是图片，未插入。").arg(fake),
               QStringLiteral("Plumaro"), PromptButtons::Ok, PromptIcon::Exclamation, &f.editor());
    QCOMPARE(f.editor().toPlainText(), QStringLiteral("x"));
    // The file must be refused before it is copied: a refused picture leaves nothing under the
    // first free name.
    QVERIFY(!QFileInfo::exists(f.folder().home() + QStringLiteral("NoteDAT/images/P0000001.png")));
    QVERIFY(f.prompts().allAnswersUsed());
}

QTEST_MAIN(NotePreviewTest)
#include "NotePreviewTest.moc"
