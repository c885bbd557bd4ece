// A document with its editor pane over a fresh notebook folder, made anew for each test
// function and checked at its end for unexpected or unused prompt answers. A test class
// derives from QObject first and from this second, and calls openDoc() in init() and
// closeDoc() in cleanup().
#pragma once

#include "NotebookFolder.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "ScriptedPrompts.h"

#include <QString>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

template <typename PromptsType = ScriptedPrompts> class DocFixture {
protected:
    void openDoc(const QString& homeName = QStringLiteral("home"))
    {
        m_folder = std::make_unique<NotebookFolder>(homeName);
        m_doc = std::make_unique<CPlumaroDoc>(m_prompts);
        m_view = std::make_unique<CPlumaroView>(*m_doc, &m_mainWindow);
        m_doc->SetMainWindow(&m_mainWindow);
    }

    // Makes a node "a" owning the note file at notePath with these bytes, and shows it.
    void showNote(const std::string& notePath, const std::string& bytes)
    {
        m_folder->writeNote(notePath, bytes);
        m_doc->m_pCurrent = AddNode(*m_doc, "a", notePath);
        m_doc->ShowCurrentNote();
    }

    void closeDoc()
    {
        QVERIFY2(m_prompts.unexpected().isEmpty(), qPrintable(m_prompts.unexpected().join("; ")));
        QVERIFY(m_prompts.allAnswersUsed());
        m_view.reset();
        m_doc.reset();
        m_folder.reset();
        m_prompts.clear();
    }

    PromptsType m_prompts;
    QWidget m_mainWindow;
    std::unique_ptr<NotebookFolder> m_folder;
    std::unique_ptr<CPlumaroDoc> m_doc;
    std::unique_ptr<CPlumaroView> m_view;
};
