#include "recovery/AutoSaver.h"

#include "IndexDocumentManager.h"
#include "PlumaroDoc.h"
#include "Profile.h"
#include "Prompts.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QWidget>
#include <utility>

AutoSaver::AutoSaver(CPlumaroDoc& document, IndexDocumentManager& documents, Prompts& prompts,
                     QObject* parent)
    : QObject(parent), m_document(document), m_documents(documents), m_prompts(prompts),
      m_enabled(Profile().autoSave()), m_noteChangesSeen(document.m_bNoteModified.Changes()),
      m_treeChangesSeen(document.m_bTreeModified.Changes())
{
    for (QTimer* idle : {&m_noteIdle, &m_treeIdle}) {
        idle->setSingleShot(true);
        idle->setInterval(kIdleDelayMs);
    }
    connect(&m_noteIdle, &QTimer::timeout, this,
            [this] { saveWhenIdle(m_noteIdle, &AutoSaver::noteToSave, &AutoSaver::saveNote); });
    connect(&m_treeIdle, &QTimer::timeout, this,
            [this] { saveWhenIdle(m_treeIdle, &AutoSaver::treeToSave, &AutoSaver::saveTree); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &AutoSaver::lookForChanges);

    // Any save that succeeds ends the failure of its kind, whoever asked for it.
    connect(&m_document, &CPlumaroDoc::noteSaved, this, [this] {
        m_failedNote = nullptr;
        clear(m_noteFailure);
    });
    connect(&m_documents, &IndexDocumentManager::fileUsed, this, [this] { clear(m_treeFailure); });
    connect(&m_documents, &IndexDocumentManager::documentReplaced, this, &AutoSaver::startAfresh);
    // What came with a new document (work put back from a recovery file) waits for the
    // user's own next change, or a place where a question would be asked.
    connect(
        &m_documents, &IndexDocumentManager::documentReplaced, this,
        [this] {
            m_noteChangesSeen = m_document.m_bNoteModified.Changes();
            m_treeChangesSeen = m_document.m_bTreeModified.Changes();
        },
        Qt::QueuedConnection);
    // The focus gone with no window of ours active: the user went to another program.
    // (A box or dialog of ours takes the focus while the work goes on.)
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(application, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now && !QApplication::activeWindow())
                windowLeft();
        });
    m_document.SetUnaskedSaves(this);
}

AutoSaver::~AutoSaver()
{
    m_document.SetUnaskedSaves(nullptr);
}

void AutoSaver::setEnabled(bool on)
{
    m_enabled = on;
    Profile profile;
    profile.setAutoSave(on);
    if (on)
        return;
    m_noteIdle.stop();
    m_treeIdle.stop();
    m_failedNote = nullptr;
    clear(m_noteFailure);
    clear(m_treeFailure);
}

void AutoSaver::lookForChanges()
{
    const std::uint64_t noteChanges = m_document.m_bNoteModified.Changes();
    const std::uint64_t treeChanges = m_document.m_bTreeModified.Changes();
    const bool noteChanged = std::exchange(m_noteChangesSeen, noteChanges) != noteChanges;
    const bool treeChanged = std::exchange(m_treeChangesSeen, treeChanges) != treeChanges;
    if (!m_enabled)
        return;
    // Each change starts its wait anew: the save comes once the user pauses.
    if (noteChanged && m_document.m_bNoteModified)
        m_noteIdle.start();
    if (treeChanged && m_document.m_bTreeModified)
        m_treeIdle.start();
}

bool AutoSaver::mayBreakIn() const
{
    return !m_saving && !m_document.NoteBusy() && !QApplication::activeModalWidget();
}

bool AutoSaver::noteToSave() const
{
    // Text typed while no node is current has nowhere to go: only a question can settle it.
    return m_enabled && m_document.m_bNoteModified && !m_document.TextWithoutNode();
}

bool AutoSaver::treeToSave() const
{
    return m_enabled && m_document.m_bTreeModified && !m_documents.pathName().isEmpty();
}

void AutoSaver::saveWhenIdle(QTimer& idle, bool (AutoSaver::*toSave)() const,
                             bool (AutoSaver::*save)())
{
    // What is under way ends first; the save waits for the next pause after it.
    if (!mayBreakIn()) {
        idle.start();
        return;
    }
    if ((this->*toSave)())
        (this->*save)();
}

void AutoSaver::windowLeft()
{
    if (mayBreakIn() && noteToSave())
        saveNote();
}

void AutoSaver::saveBeforeClose()
{
    if (m_saving)
        return;
    // The note first: saving it can give its node a note file, a change of the tree.
    if (noteToSave() && !m_document.NoteBusy())
        saveNote();
    if (treeToSave())
        saveTree();
}

UnaskedSaves::Outcome AutoSaver::saveNoteUnasked()
{
    if (!noteToSave() || m_saving || (m_noteFailure && m_failedNote == m_document.m_pCurrent))
        return Outcome::Ask;
    const bool toldBefore = failing();
    if (saveNote())
        return Outcome::Saved;
    // Told in the status bar only, the failure still reaches the user: by the question.
    return toldBefore ? Outcome::Ask : Outcome::Failed;
}

UnaskedSaves::Outcome AutoSaver::saveTreeUnasked()
{
    // An index without a name is asked about, as is one whose save failed.
    if (!treeToSave() || m_saving || m_treeFailure)
        return Outcome::Ask;
    const bool toldBefore = failing();
    if (saveTree())
        return Outcome::Saved;
    return toldBefore ? Outcome::Ask : Outcome::Failed;
}

bool AutoSaver::saveNote()
{
    const QScopedValueRollback saving(m_saving, true);
    m_noteIdle.stop();
    const CTreeNode* node = m_document.m_pCurrent;
    const std::optional<PromptMessage> failure = m_document.TrySaveEditedNote();
    if (!failure) {
        m_document.m_bNoteModified = false;
        return true;
    }
    m_failedNote = node;
    fail(m_noteFailure, *failure);
    return false;
}

bool AutoSaver::saveTree()
{
    const QScopedValueRollback saving(m_saving, true);
    m_treeIdle.stop();
    const std::optional<PromptMessage> failure = m_documents.SaveInPlace();
    if (!failure)
        return true;
    fail(m_treeFailure, *failure);
    return false;
}

void AutoSaver::fail(std::optional<QString>& failure, const PromptMessage& box)
{
    const bool toldBefore = failing();
    failure = box.text;
    emit failureChanged(standingText());
    if (!toldBefore)
        m_prompts.message(box);
}

void AutoSaver::clear(std::optional<QString>& failure)
{
    if (!std::exchange(failure, std::nullopt))
        return;
    emit failureChanged(standingText());
}

QString AutoSaver::standingText() const
{
    const std::optional<QString>& failure = m_noteFailure ? m_noteFailure : m_treeFailure;
    return failure ? QCoreApplication::translate("AutoSaver", "自动保存失败：%1").arg(*failure)
                   : QString();
}

void AutoSaver::startAfresh()
{
    m_noteIdle.stop();
    m_treeIdle.stop();
    m_failedNote = nullptr;
    clear(m_noteFailure);
    clear(m_treeFailure);
}
