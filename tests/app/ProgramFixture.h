// The whole program started in a notebook folder: the application object with its
// document, main window and recent files, scripted prompts, and printing into PDF
// files. Also a few index files to open.
#pragma once

#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "MainFrm.h"
#include "NotebookFolder.h"
#include "Plumaro.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "PrintPrompt.h"
#include "Profile.h"
#include "Resource.h"
#include "ScriptedPrompts.h"
#include "sharing/IndexCopyMerger.h"
#include "sharing/NoteCopyOffer.h"

#include <QFile>
#include <QPrinter>
#include <QTest>
#include <QTextCursor>
#include <memory>
#include <string>

// Prints into a PDF file instead of asking for a printer.
class PdfPrintPrompt : public PrintPrompt {
public:
    bool choosePrinter(QPrinter& printer, QWidget* owner) override
    {
        ++m_asked;
        m_owner = owner;
        if (!m_accept)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_fileName);
        return true;
    }

    // Printing without a dialog (/p, /pt): into the same file, the printer's name noted.
    bool useDirectPrinter(QPrinter& printer, const QString& printerName) override
    {
        ++m_directPrints;
        m_directPrinterName = printerName;
        if (m_noDirectPrinter)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_fileName);
        return true;
    }

    void setFileName(const QString& fileName) { m_fileName = fileName; }
    const QString& fileName() const { return m_fileName; }
    int directPrints() const { return m_directPrints; }
    const QString& directPrinterName() const { return m_directPrinterName; }
    void setAccept(bool accept) { m_accept = accept; }
    // The printer for printing without a dialog is not there.
    void setNoDirectPrinter(bool missing) { m_noDirectPrinter = missing; }
    int asked() const { return m_asked; }
    QWidget* owner() const { return m_owner; }

private:
    QString m_fileName;
    bool m_accept = true;
    int m_asked = 0;
    QWidget* m_owner = nullptr;
    int m_directPrints = 0;
    bool m_noDirectPrinter = false;
    QString m_directPrinterName;
};

// The pages of a PDF file Qt wrote: one "/Type /Page" line each; -1 when unreadable.
inline int PdfPageCount(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(file.readAll().count("/Type /Page\n"));
}

// Two top-level nodes A and B with notes, and A's child C without one.
inline const std::string kSmallIndex = "\tA\tNoteDAT/A.dat\r\n\tB\tNoteDAT/B.dat\r\n/A\tC\t\r\n";

class ProgramFixture {
public:
    // The profile of the previous test is wiped, so every test starts with no recent files;
    // the program speaks Chinese unless the test chooses another language.
    explicit ProgramFixture(LanguageChoice language = LanguageChoice::FollowSystem)
    {
        Profile().remove();
        if (language != LanguageChoice::FollowSystem) {
            Profile profile;
            profile.setLanguageChoice(language);
        }
        m_app = std::make_unique<CPlumaroApp>(m_prompts, m_print);
        // The tests run with desktop folders of their own.
        m_app->setRegistersWithDesktop(true);
        m_print.setFileName(m_folder.path() + QStringLiteral("/printed.pdf"));
    }

    // Starts as the program would with these arguments; the window is shown.
    bool start(const QStringList& arguments = {})
    {
        if (!m_app->InitInstance(arguments))
            return false;
        frame().resize(800, 500);
        // The folders are looked through for conflict copies after the first paint.
        return QTest::qWaitForWindowExposed(&frame()) && QTest::qWaitFor([this] {
                   return !m_app->indexCopies()->looking() && !m_app->noteCopies()->looking();
               });
    }

    // The small notebook (small.nid, unless the test wrote one) with the notes "a" and
    // "b", opened with autosave on or off, the text cursor at the end of A's note. The
    // index's path; empty when the program did not start.
    QString startSmallNotebook(bool autoSave)
    {
        m_folder.writeNote("NoteDAT/A.dat", "a");
        m_folder.writeNote("NoteDAT/B.dat", "b");
        QString index = m_folder.path() + QStringLiteral("/small.nid");
        if (!QFile::exists(index))
            index = writeIndex(QStringLiteral("small.nid"), kSmallIndex);
        Profile().setAutoSave(autoSave);
        if (!start({index}))
            return {};
        editor().setFocus();
        editor().moveCursor(QTextCursor::End);
        return index;
    }

    CPlumaroApp& app() { return *m_app; }
    CMainFrame& frame() { return *m_app->mainFrame(); }
    CPlumaroDoc& doc() { return *m_app->document(); }
    IndexDocumentManager& documents() { return *m_app->documents(); }
    CLeftView& tree() { return *frame().leftView(); }
    CPlumaroView& editor() { return *frame().editView(); }
    ScriptedPrompts& prompts() { return m_prompts; }
    PdfPrintPrompt& print() { return m_print; }
    const NotebookFolder& folder() const { return m_folder; }

    // An index file in the notebook folder; returns its absolute path.
    QString writeIndex(const QString& name, const std::string& bytes) const
    {
        const QString path = m_folder.path() + u'/' + name;
        NotebookFolder::write(path, bytes);
        return path;
    }
    static std::string readFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "<unreadable>";
        const QByteArray bytes = file.readAll();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    // Node names in list order, "|"-separated.
    std::string listNames() const
    {
        std::string names;
        for (const CTreeNode* node = m_app->document()->m_pHead; node; node = node->m_pNext)
            names += (names.empty() ? "" : "|") + node->m_strName;
        return names;
    }
    int shownTopItems() { return tree().model()->rowCount(); }

    // Gives the command through its first bound action, as a click on it would.
    void trigger(int id)
    {
        const QList<QAction*> actions = frame().router().actions(id);
        QVERIFY2(!actions.isEmpty(), SymbolOfId(id).data());
        frame().router().refresh();
        actions.constFirst()->trigger();
    }
    bool enabled(int id)
    {
        frame().router().refresh();
        return frame().router().actions(id).constFirst()->isEnabled();
    }

private:
    NotebookFolder m_folder;
    ScriptedPrompts m_prompts;
    PdfPrintPrompt m_print;
    std::unique_ptr<CPlumaroApp> m_app;
};

inline void CompareBox(const PromptMessage& box, const QString& text, const QString& caption,
                       PromptButtons buttons, PromptIcon icon, QWidget* owner)
{
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, caption);
    QCOMPARE(box.buttons, buttons);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.owner, owner);
}

// The top two levels of the tree as the pane shows them, one name a line, children
// indented by two spaces.
inline QString ShownTree(ProgramFixture& f)
{
    QString shown;
    TreeModel& tree = f.tree().GetTreeCtrl();
    for (HTREEITEM top : tree.GetChildItems(nullptr)) {
        shown += FromCodePage(tree.GetItemText(top)) + u'\n';
        for (HTREEITEM child : tree.GetChildItems(top))
            shown += QStringLiteral("  ") + FromCodePage(tree.GetItemText(child)) + u'\n';
    }
    return shown;
}

// Selects the item of every node of that name, as a click would.
inline void Select(ProgramFixture& f, const std::string& name)
{
    for (CTreeNode* node = f.doc().m_pHead; node; node = node->m_pNext)
        if (node->m_strName == name)
            f.tree().GetTreeCtrl().Select(node->m_hItem);
}

// The item of the first node of that name; null when there is none.
inline HTREEITEM ItemNamed(const CPlumaroDoc& doc, const std::string& name)
{
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext)
        if (node->m_strName == name)
            return node->m_hItem;
    return nullptr;
}

// The current node's name, "<none>" without one.
inline std::string CurrentName(const CPlumaroDoc& doc)
{
    return doc.m_pCurrent ? std::string(doc.m_pCurrent->m_strName) : std::string("<none>");
}
