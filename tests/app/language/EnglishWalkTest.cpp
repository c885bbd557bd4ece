// The program in English: every text of the catalogue is translated and keeps its
// placeholders, key hints and accelerator; no Chinese text of the sources escapes the
// catalogue; and the menus, toolbar, status bar, find bar, dialogs and boxes of a running
// program show no Chinese and cut none of their texts.
#include "../ProgramFixture.h"
#include "FrameStatusBar.h"
#include "LanguageChecks.h"
#include "find/FindBar.h"

#include <QDir>
#include <QDirIterator>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QXmlStreamReader>

// Checks the English translation from two sides: the catalogue and sources as files, and the texts
// a running program shows. The first two tests parse the translation file and scan the source
// folders for Chinese left outside it. The other two start the program in English, gather texts
// from menus, bars, dialogs and prompts, and hand them to CheckShown, which refuses Chinese and
// cut texts. The file tests depend on an environment variable for the source folder. Several tests
// also require a least number of items found, since a loop over nothing would pass.
class EnglishWalkTest : public QObject {
    Q_OBJECT

private slots:
    void catalogueIsCompleteAndKeepsItsMarks();
    void everyChineseTextOfTheSourcesIsInTheCatalogue();
    void windowInEnglish();
    void dialogsAndBoxesInEnglish();
};

namespace {

QString SourceDir()
{
    // When the variable is unset the result is empty, the catalogue's path then starts at the
    // root, and opening it fails the test.
    return qEnvironmentVariable("PLUMARO_SOURCE_DIR");
}

// "%1", "%2"... and the key hint after a tab, which a translation must keep.
QStringList MarksOf(const QString& text)
{
    QStringList marks;
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (auto match = placeholder.globalMatch(text); match.hasNext();)
        marks << match.next().captured();
    // Sorting lets a translation change the order of its placeholders: "%2 of %1" and "%1: %2"
    // both give "%1", "%2". The key hint is added after the sort, so it stays last and is compared
    // with its tab.
    marks.sort();
    if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0)
        marks << text.mid(tab);
    return marks;
}

// The text of a <source>, whose CRs lupdate writes as <byte value="xd"/>.
QString TextOf(QXmlStreamReader& reader)
{
    QString text;
    // The reader must stand on the opening tag of a source. Reading goes on past the end of an
    // inner byte element, whose name differs, and leaves the reader on the closing source tag.
    while (reader.readNext() != QXmlStreamReader::EndElement || reader.name() != u"source") {
        if (reader.isCharacters())
            text += reader.text();
        else if (reader.isStartElement() && reader.name() == u"byte")
            text += QChar(
                reader.attributes().value(QStringLiteral("value")).mid(1).toUShort(nullptr, 16));
        // In a broken file the closing tag may never come; without this the loop would not end.
        if (reader.atEnd())
            break;
    }
    return text;
}

// Names of languages, fonts and marks written into notebooks, which stay Chinese.
const QStringList kKeptChinese = {
    QStringLiteral("中文(&C)"), QStringLiteral("宋体"), QStringLiteral("新宋体"),
    QStringLiteral("幼圆"),     QStringLiteral("冲突"), QStringLiteral("笔记.nid"),
};

void CheckShown(const QList<ShownText>& texts, const QString& where)
{
    for (const ShownText& shown : texts) {
        const QString what = where + QStringLiteral(": ") + shown.text;
        // A tooltip shows a menu item's text without its "&".
        const bool kept =
            kKeptChinese.contains(shown.text) ||
            kKeptChinese.contains(QString(shown.text).replace(u'(', QStringLiteral("(&")));
        // A failed QVERIFY2 returns from this function only. The calling test runs on unless it
        // asks QTest whether it has failed.
        QVERIFY2(!HasChinese(shown.text) || kept, qPrintable(what));
        QVERIFY2(shown.cut.isEmpty(), qPrintable(what + QStringLiteral(" (") + shown.cut + u')'));
    }
}

void Trigger(ProgramFixture& f, int id)
{
    // A command may have several actions, such as a menu item and a tool button; the first one
    // stands for them. The check for an empty list must precede front().
    const QList<QAction*> actions = f.frame().router().actions(id);
    QVERIFY2(!actions.isEmpty(), SymbolOfId(id).data());
    actions.front()->trigger();
}

} // namespace

void EnglishWalkTest::catalogueIsCompleteAndKeepsItsMarks()
{
    // The translate calls below are answered by the translators installed in the application, so
    // the fixture has to live until the loop is over.
    ProgramFixture f(LanguageChoice::English);
    QFile file(SourceDir() + QStringLiteral("/translations/plumaro_en.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader catalogue(&file);
    QByteArray context;
    int messages = 0;
    while (!catalogue.atEnd()) {
        if (catalogue.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (catalogue.name() == u"name") {
            // A context's name comes before its messages in the file, so the last name read holds
            // for each source that follows it.
            context = catalogue.readElementText().toUtf8();
        } else if (catalogue.name() == u"source") {
            ++messages;
            const QString source = TextOf(catalogue);
            // translate() gives back the source text when it finds no translation. A missing entry
            // therefore shows up as Chinese in the next check.
            const QString shown =
                QCoreApplication::translate(context.constData(), source.toUtf8().constData());
            const QString where = QString::fromUtf8(context) + QStringLiteral(": ") + source;
            QVERIFY2(!HasChinese(shown), qPrintable(where));
            QVERIFY2(MarksOf(shown) == MarksOf(source), qPrintable(where + u'|' + shown));
            // An item may gain a letter in English (a Chinese one has none), never lose one.
            QVERIFY2(AcceleratorOf(source).isNull() || !AcceleratorOf(shown).isNull(),
                     qPrintable(where + u'|' + shown));
        }
    }
    // atEnd() is also true after a parse error, so a file broken halfway would otherwise look like
    // one fully read.
    QVERIFY(!catalogue.hasError());
    QVERIFY(messages > 300);
}

void EnglishWalkTest::everyChineseTextOfTheSourcesIsInTheCatalogue()
{
    // Blanked out first: comments, then every text handed to the translators.
    static const QRegularExpression comment(QStringLiteral("//[^\\n]*"));
    // Matches the call's name, an optional first string with its comma (the context), then one or
    // more literals in a row, since C++ joins adjacent literals into one text.
    static const QRegularExpression translated(
        QStringLiteral("\\b(?:translate|QT_TRANSLATE_NOOP|tr)\\(\\s*(?:\"[^\"]*\"\\s*,\\s*)?"
                       "(?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+"));
    static const QRegularExpression literal(QStringLiteral("\"(?:[^\"\\\\\\n]|\\\\.)*\""));
    int files = 0;
    for (const char* folder : {"app", "framework", "resources"}) {
        QDirIterator it(SourceDir() + u'/' + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            QString text = QString::fromUtf8(file.readAll());
            // Translated texts are blanked before comments are. The other way round, a "//" inside
            // such a text would be cut to the end of the line along with its closing quote, and
            // the pattern would no longer match.
            text.replace(translated, QStringLiteral("T"));
            // A comment may quote a text; a literal may hold "//".
            for (auto match = literal.globalMatch(text.replace(comment, QString()));
                 match.hasNext();) {
                const QString found = match.next().captured();
                // The quotes at both ends are dropped, so the text can be compared with the kept
                // names.
                const QString inner = found.mid(1, found.size() - 2);
                QVERIFY2(!HasChinese(inner) || kKeptChinese.contains(inner),
                         qPrintable(it.filePath() + QStringLiteral(": ") + found));
            }
        }
    }
    // A wrong source folder gives iterators that find no files, and no files means no failures;
    // this count catches that.
    QVERIFY(files > 100);
}

void EnglishWalkTest::windowInEnglish()
{
    ProgramFixture f(LanguageChoice::English);
    QVERIFY(!f.startSmallNotebook(false).isEmpty());

    QList<ShownText> menuTexts;
    QList<QMenu*> menus;
    // Each entry of the menu bar must carry a menu, because the loop below uses the pointers
    // without testing them.
    for (QAction* action : f.frame().menuBar()->actions()) {
        menuTexts.append({action->text(), {}});
        menus << action->menu();
    }
    // The context menus of the tree do not hang from the menu bar, so they are looked up among its
    // children.
    for (QMenu* menu : f.tree().findChildren<QMenu*>())
        menus << menu;
    // The list works as a queue: the first menu is taken out, its items' texts are noted, and its
    // submenus go to the end. It empties once the deepest level is done. Action texts have no
    // widget width, so their cut stays empty.
    while (!menus.isEmpty()) {
        for (QAction* item : menus.takeFirst()->actions()) {
            menuTexts.append({item->text(), {}});
            menuTexts.append({item->statusTip(), {}});
            menuTexts.append({item->toolTip(), {}});
            if (item->menu())
                menus << item->menu();
        }
    }
    CheckShown(menuTexts, QStringLiteral("menus"));

    QToolBar* toolbar = f.frame().toolBar();
    CheckShown(ShownTexts(*toolbar), QStringLiteral("toolbar"));
    for (QAction* action : toolbar->actions())
        CheckShown({{action->toolTip(), {}}, {action->statusTip(), {}}}, QStringLiteral("toolbar"));
    CheckShown(ShownTexts(*f.frame().statusBar()), QStringLiteral("status bar"));
    QCOMPARE(f.frame().frameStatusBar()->message(), QStringLiteral("Ready"));

    Trigger(f, ID_EDIT_FIND);
    // Widths mean something only after the bar has been laid out on screen.
    QVERIFY(QTest::qWaitForWindowExposed(f.frame().findBar()));
    CheckShown(ShownTexts(*f.frame().findBar()), QStringLiteral("find bar"));
    f.frame().findBar()->ask(QStringLiteral("zz-nowhere"), false, FindScope::Both);
    // The search reports later, not within ask(). An empty status or one with "…" means it is
    // still running, so the wait ends at the final text.
    QVERIFY(QTest::qWaitFor([&] {
        const QString status = f.frame().findBar()->status();
        return !status.isEmpty() && !status.contains(u'…');
    }));
    CheckShown(ShownTexts(*f.frame().findBar()), QStringLiteral("find bar"));
    QCOMPARE(f.frame().findBar()->status(), QStringLiteral("No matching nodes found."));
}

void EnglishWalkTest::dialogsAndBoxesInEnglish()
{
    ProgramFixture f(LanguageChoice::English);
    QVERIFY(!f.startSmallNotebook(false).isEmpty());
    f.frame().SetActivePane(&f.tree());
    // Every dialog the commands open, seen as the user sees it, then closed.
    QStringList dialogs;
    // The handler shows the dialog itself and waits, so that the widths compared are those of a
    // laid-out window. Rejected then closes it without carrying out the command.
    const auto look = [&](QDialog& dialog) {
        dialog.show();
        if (QTest::qWaitForWindowExposed(&dialog))
            CheckShown(ShownTexts(dialog), dialog.metaObject()->className());
        dialogs << QString::fromLatin1(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    };
    for (const int id : {ID_NODE_NEW, ID_NODE_SET, ID_NODE_HIDDEN, ID_APP_ABOUT, ID_NODE_HISTORY,
                         ID_FILE_HISTORY, ID_NODE_BACKLINKS, ID_FILE_EXPORT, ID_FILE_OPEN,
                         ID_EDIT_INSERT_PICTURE, ID_NODE_DELETE, ID_VIEW_LANGUAGE_CHINESE}) {
        // Both a handler and a Cancel are queued for each command, as the list mixes commands that
        // open dialogs with ones that raise boxes or file dialogs.
        f.prompts().answerDialog(look);
        f.prompts().answer(PromptAnswer::Cancel);
        Trigger(f, id);
        // A failure inside the handler or Trigger does not stop this loop by itself.
        if (QTest::currentTestFailed())
            return;
    }
    // The handler may never be called for a command, so the number of dialogs really seen is
    // checked, and their class names are printed on failure.
    QVERIFY2(dialogs.size() >= 4, qPrintable(dialogs.join(u' ')));

    QVERIFY(!f.prompts().messages().empty());
    for (const PromptMessage& box : f.prompts().messages())
        CheckShown({{box.text, {}}, {box.caption, {}}}, QStringLiteral("box"));
    for (const PromptChoice& box : f.prompts().choices()) {
        CheckShown({{box.text, {}}, {box.caption, {}}}, QStringLiteral("choice"));
        for (const QString& button : box.buttons)
            CheckShown({{button, {}}}, QStringLiteral("choice"));
    }
    QVERIFY(!f.prompts().fileRequests().empty());
    for (const FileDialogRequest& request : f.prompts().fileRequests()) {
        CheckShown({{request.caption, {}}}, QStringLiteral("file dialog"));
        for (const QString& filter : request.filters)
            CheckShown({{filter, {}}}, QStringLiteral("file dialog"));
    }
}

QTEST_MAIN(EnglishWalkTest)
#include "EnglishWalkTest.moc"
