#include "Plumaro.h"

#include "AfterFirstPaint.h"
#include "CommandLine.h"
#include "DesktopRegistration.h"
#include "DialogStyle.h"
#include "DialogUnits.h"
#include "Fonts.h"
#include "FrameStatusBar.h"
#include "IndexDocumentManager.h"
#include "LeftView.h"
#include "MainFrm.h"
#include "NotebookExporter.h"
#include "PaneCommands.h"
#include "PlumaroDoc.h"
#include "Profile.h"
#include "Prompts.h"
#include "Resource.h"
#include "SettingsFile.h"
#include "StandardError.h"
#include "StringTable.h"
#include "VectorPicture.h"
#include "files/FileError.h"
#include "history/HistoryKeeper.h"
#include "recovery/AutoSaver.h"
#include "recovery/RecoveryKeeper.h"
#include "recovery/RecoveryOffer.h"
#include "session/SessionKeeper.h"
#include "sharing/IndexChangeWatcher.h"
#include "sharing/IndexCopyMerger.h"
#include "sharing/IndexMarkKeeper.h"
#include "sharing/NoteCopyOffer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

// The picture lives in the resources library, which is linked statically, so its data
// must be registered by hand before the first use. (Outside any namespace, as the
// registration function it names is.)
static void RegisterAboutPicture()
{
    Q_INIT_RESOURCE(about);
}

namespace {

// The About picture's side in pixels at 100 %, the size it was drawn for.
constexpr int kAboutPictureSide = 130;

QString NewNotebookQuestion(const NotebookHome& notebook)
{
    return QCoreApplication::translate("Plumaro",
                                       "没有找到设置文件 Plumaro.ini。是否在 %1 建立新的笔记本？\n"
                                       "设置文件将保存为 %2。")
        .arg(notebook.home, notebook.settings);
}

// Printing without a window has no one to show a box to.
void TellNotPrinted(const CommandLine& commandLine, PrintOutcome outcome)
{
    QString why = QStringLiteral("the printer could not be opened");
    if (outcome == PrintOutcome::NoPrinter && commandLine.printerName.isEmpty())
        why = QStringLiteral("there is no default printer");
    else if (outcome == PrintOutcome::NoPrinter)
        why = QStringLiteral("there is no printer named \"%1\"").arg(commandLine.printerName);
    TellStandardError(
        QStringLiteral("Plumaro: cannot print \"%1\": %2.\n").arg(commandLine.fileName, why));
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    static const bool registered = (RegisterAboutPicture(), true);
    Q_UNUSED(registered);

    // No caption bar, but a frame the user can size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setWindowTitle(QCoreApplication::translate("Plumaro", "关于 Plumaro"));
    setFont(cjkFontInPoints(QStringLiteral("宋体"), 12));
    applyDialogStyle(*this);
    createControls();
}

void CAboutDlg::createControls()
{
    const DialogUnits units(font());
    resize(units.toPixels(QSize(207, 111)));

    auto* ok = new QPushButton(QCoreApplication::translate("Plumaro", "确    定"), this);
    ok->setObjectName(QLatin1String(kOkButtonName));
    units.place(*ok, 84, 90, 48, 14);
    // Enter closes the box whichever control has the focus, as IDOK always did.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);

    // The picture keeps its own size.
    auto* picture = new QLabel(this);
    const QSize pictureSize(kAboutPictureSide, kAboutPictureSide);
    picture->setPixmap(VectorPixmap(QStringLiteral(":/about/plumaro-about.svg"), pictureSize,
                                    devicePixelRatioF()));
    picture->setGeometry(QRect(units.toPixels(QRect(7, 7, 0, 0)).topLeft(), pictureSize));
    picture->setAccessibleName(QCoreApplication::translate("Plumaro", "Plumaro 的图标"));

    auto addLabel = [&](const QString& text, int x, int y, int width, int height) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        units.place(*label, x, y, width, height);
        // The texts are ours and may not fit the fields they were laid out for: a line
        // grows to its text, within the box, rather than lose its end.
        const int fitting = std::max(label->width(), label->sizeHint().width());
        label->resize(std::min(fitting, this->width() - label->x()), label->height());
    };
    addLabel(QCoreApplication::translate("Plumaro", "笔记编辑器 Plumaro 1.0"), 99, 24, 101, 17);
    addLabel(QStringLiteral("Plumaro developers"), 121, 43, 60, 13);
    addLabel(QCoreApplication::translate("Plumaro", "版本 %1 · GPL-3.0-or-later")
                 .arg(QStringLiteral(PLUMARO_VERSION)),
             97, 62, 103, 12);
    ok->setFocus();
}

void CAboutDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

CPlumaroApp::CPlumaroApp(Prompts& prompts, PrintPrompt& printPrompt, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_printPrompt(printPrompt)
{
    m_languageChoice = Profile().languageChoice();
    m_translations = std::make_unique<Translations>(LanguageOf(m_languageChoice));
    CreateLanguageCommands();

    m_keepRecentFiles.setSingleShot(true);
    m_keepRecentFiles.setInterval(kKeepRecentFilesDelay);
    connect(&m_keepRecentFiles, &QTimer::timeout, this, &CPlumaroApp::KeepRecentFiles);

    onCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    onCommand(ID_FILE_NEW, [this] { m_documents->OnFileNew(); });
    onCommand(ID_FILE_OPEN, [this] { m_documents->OnFileOpen(); });
    onCommand(ID_FILE_EXPORT, [this] { m_exporter->OnFileExport(); });
    // One export at a time.
    onUpdate(ID_FILE_EXPORT,
             [this](CommandState& state) { state.enabled = m_exporter && !m_exporter->running(); });
    onCommand(ID_FILE_MERGE_COPIES, [this] { m_indexCopies->OnMergeCopies(); });
    onUpdate(ID_FILE_MERGE_COPIES, [this](CommandState& state) {
        state.enabled = m_indexCopies && m_indexCopies->hasCopies() && !m_indexCopies->busy();
    });
    onCommand(ID_VIEW_AUTOSAVE, [this] { m_autoSaver->setEnabled(!m_autoSaver->enabled()); });
    onUpdate(ID_VIEW_AUTOSAVE, [this](CommandState& state) {
        state.enabled = m_autoSaver != nullptr;
        state.checked = m_autoSaver && m_autoSaver->enabled();
    });
    onCommand(ID_VIEW_RESTORE_PLACE, [this] { m_session->setRestoring(!m_session->restoring()); });
    onUpdate(ID_VIEW_RESTORE_PLACE, [this](CommandState& state) {
        state.enabled = m_session != nullptr;
        state.checked = m_session && m_session->restoring();
    });
    for (int index = 0; index < kRecentFileCommands; ++index) {
        onCommand(ID_FILE_MRU_FILE1 + index, [this, index] { OnOpenRecentFile(index); });
        onUpdate(ID_FILE_MRU_FILE1 + index,
                 [this, index](CommandState& state) { state = m_recentFiles.commandState(index); });
    }
}

CPlumaroApp::~CPlumaroApp() = default;

bool CPlumaroApp::hasQtTranslations() const
{
    return m_translations->hasQtCatalogue();
}

UiLanguage CPlumaroApp::language() const
{
    return m_translations->language();
}

void CPlumaroApp::CreateLanguageCommands()
{
    const std::pair<int, LanguageChoice> commands[] = {
        {ID_VIEW_LANGUAGE_SYSTEM, LanguageChoice::FollowSystem},
        {ID_VIEW_LANGUAGE_CHINESE, LanguageChoice::Chinese},
        {ID_VIEW_LANGUAGE_ENGLISH, LanguageChoice::English},
    };
    for (const auto& [id, choice] : commands) {
        onCommand(id, [this, choice] {
            if (m_languageChoice == choice)
                return;
            m_languageChoice = choice;
            Profile profile;
            profile.setLanguageChoice(choice);
            const bool kept = profile.sync();
            // The texts already shown stay as they are: every window, box and menu would
            // have to be made again.
            m_prompts.message(PromptMessage{
                .text = kept ? QCoreApplication::translate(
                                   "Plumaro", "新的界面语言将在下次启动 Plumaro 时生效。")
                             : QCoreApplication::translate(
                                   "Plumaro", "无法写入配置文件 %1，语言的选择没有保存。")
                                   .arg(profile.fileName()),
                .caption = QCoreApplication::translate("Plumaro", "语言"),
                .icon = kept ? PromptIcon::Information : PromptIcon::Exclamation,
                .owner = m_frame.get(),
            });
        });
        onUpdate(id, [this, choice](CommandState& state) {
            state.checked = m_languageChoice == choice;
        });
    }
}

bool CPlumaroApp::InitInstance(const QStringList& arguments)
{
    m_recentFiles.load(Profile());
    const CommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.action == CommandLine::Action::Unregister)
        return Unregister();

    QGuiApplication::setWindowIcon(ProgramIcon());

    if (!CreateMainFrame(commandLine))
        return Fail();
    switch (commandLine.action) {
    case CommandLine::Action::NewDocument:
        m_documents->OnFileNew();
        if (commandLine.fromDesktop)
            OpenOnDesktopStart();
        break;
    case CommandLine::Action::OpenFile:
        if (!OpenOnStart(commandLine.fileName)) {
            // Left to the window that has it open, the start ends as a normal end does.
            if (m_indexMarks->leftToOtherWindow())
                return false;
            return Fail();
        }
        break;
    case CommandLine::Action::Print:
    case CommandLine::Action::PrintTo:
        // The window stays hidden: the tree pane prints on the printer named, or the
        // default one, without a dialog, and the program ends. A script waits for it, so
        // without that printer it ends at once, as a start that failed.
        if (!OpenOnStart(commandLine.fileName))
            return Fail();
        RegisterWithDesktop();
        m_frame->printer().setDirectPrinterName(commandLine.printerName);
        m_frame->router().execute(ID_FILE_PRINT_DIRECT);
        if (const PrintOutcome outcome = m_frame->printer().lastOutcome();
            outcome != PrintOutcome::Printed) {
            TellNotPrinted(commandLine, outcome);
            return Fail();
        }
        return false;
    case CommandLine::Action::Unregister:
        break;
    }
    // The window first: registering takes as long as drawing a small notebook.
    RunAfterFirstPaint(*m_frame, [this] {
        RegisterWithDesktop();
        emit deferredStartUpDone();
    });
    m_frame->show();
    m_frame->setAcceptDrops(true);
    return true;
}

void CPlumaroApp::OpenOnDesktopStart()
{
    if (!m_firstIndex.isEmpty()) {
        OpenOnStart(m_firstIndex);
        return;
    }
    m_recoveryOffer->offerNewestIndex();
    if (!m_documents->pathName().isEmpty() || !m_session->restoring())
        return;
    const QString recent = SessionKeeper::FirstExisting(m_recentFiles.files());
    if (!recent.isEmpty())
        OpenOnStart(recent);
}

void CPlumaroApp::RegisterWithDesktop()
{
    // The desktop learns at every start where the program now lives; without it the
    // program still works, so failures are not reported. An installed program is
    // registered by the system: a user's own registration would shadow it and send
    // the user's index files to whichever binary ran last.
    if (!m_registersWithDesktop)
        return;
    DesktopRegistration registration(QCoreApplication::applicationFilePath(),
                                     DesktopFolders::FromEnvironment());
    if (!registration.installedForSystem())
        registration.registerForUser();
}

bool CPlumaroApp::CreateDocument(const CommandLine& commandLine)
{
    // Started from the desktop, the user cannot be told to start us elsewhere: a
    // notebook of their own is offered, once.
    bool offered = !commandLine.fromDesktop;
    for (;;) {
        try {
            m_document = std::make_unique<CPlumaroDoc>(m_prompts, commandLine.fileName);
            return true;
        } catch (const SettingsNotFound&) {
            if (offered || !OfferNotebookHome())
                return false;
            offered = true;
        } catch (const FileError&) {
            return false;
        }
    }
}

bool CPlumaroApp::OfferNotebookHome()
{
    const NotebookHome notebook = NotebookHome::ForUser(DesktopFolders::FromEnvironment());
    const PromptAnswer answer =
        m_prompts.message(PromptMessage{NewNotebookQuestion(notebook), LoadString(IDS_APP_TITLE),
                                        PromptButtons::YesNo, PromptIcon::Question, nullptr});
    if (answer != PromptAnswer::Yes || !notebook.Make())
        return false;
    // Without an index of its own the new notebook would save into the home folder.
    m_firstIndex = notebook.MakeFirstIndex();
    return true;
}

bool CPlumaroApp::CreateMainFrame(const CommandLine& commandLine)
{
    if (!CreateDocument(commandLine)) {
        // The document has told standard error which file is missing, and where.
        m_prompts.message(PromptMessage{LoadString(IDS_FAILED_TO_CREATE_DOC),
                                        LoadString(IDS_APP_TITLE), PromptButtons::Ok,
                                        PromptIcon::Warning, nullptr});
        return false;
    }
    m_documents = std::make_unique<IndexDocumentManager>(*m_document, m_prompts);
    // Before the window: the notebook being left is kept while the panes still show it.
    m_session = std::make_unique<SessionKeeper>(*m_document, *m_documents, commandLine.fromDesktop);
    m_frame = std::make_unique<CMainFrame>(*m_document, *m_documents, m_prompts, m_printPrompt);
    m_frame->setApplication(this);
    // A printing start shows no window to put back.
    m_session->setFrame(*m_frame, commandLine.action != CommandLine::Action::Print &&
                                      commandLine.action != CommandLine::Action::PrintTo);
    m_exporter = std::make_unique<NotebookExporter>(*m_document, *m_documents, m_prompts);
    m_exporter->setOwner(m_frame.get());
    m_exporter->setProgressPane(m_frame->frameStatusBar()->addProgressPane("IDS_EXPORT_PROGRESS"));
    connect(m_exporter.get(), &NotebookExporter::finished, &m_frame->router(),
            &CommandRouter::refreshSoon);
    connect(m_documents.get(), &IndexDocumentManager::fileUsed, this, &CPlumaroApp::AddRecentFile);
    CreateHistory();
    // Before the recovery file: what the close saves is no longer kept for the next open.
    CreateAutoSave();
    CreateRecovery();
    m_indexMarks = std::make_unique<IndexMarkKeeper>(*m_documents, m_prompts);
    m_indexMarks->setOwner(m_frame.get());
    connect(m_indexMarks.get(), &IndexMarkKeeper::raiseRequested, m_frame.get(), [this] {
        m_frame->showNormal();
        m_frame->raise();
        m_frame->activateWindow();
    });
    m_indexCopies = std::make_unique<IndexCopyMerger>(
        *m_document, *m_documents, *m_frame->leftView(), *m_frame->frameStatusBar(), m_prompts);
    m_indexCopies->setOwner(m_frame.get());
    m_noteCopies = std::make_unique<NoteCopyOffer>(*m_document, *m_frame->editView(), m_prompts);
    connect(m_indexCopies.get(), &IndexCopyMerger::copiesChanged, &m_frame->router(),
            &CommandRouter::refreshSoon);
    CreateIndexWatch();
    connect(m_document.get(), &CPlumaroDoc::quitRequested, this, &CPlumaroApp::quitRequested);
    connect(m_frame.get(), &CMainFrame::quitRequested, this, &CPlumaroApp::quitRequested);
    return true;
}

void CPlumaroApp::CreateIndexWatch()
{
    CLeftView* tree = m_frame->leftView();
    m_documents->setMergeShower([tree](std::string_view bytes) { tree->ShowMergedIndex(bytes); });
    m_indexWatcher = std::make_unique<IndexChangeWatcher>(*m_document, *m_documents, *tree);
    connect(m_indexWatcher.get(), &IndexChangeWatcher::told, m_frame->frameStatusBar(),
            &FrameStatusBar::setMessage);
}

void CPlumaroApp::CreateAutoSave()
{
    m_autoSaver = std::make_unique<AutoSaver>(*m_document, *m_documents, m_prompts);
    connect(m_autoSaver.get(), &AutoSaver::failureChanged, m_frame->frameStatusBar(),
            &FrameStatusBar::setStandingMessage);
    connect(m_frame.get(), &CMainFrame::quitRequested, m_autoSaver.get(),
            &AutoSaver::saveBeforeClose);
}

void CPlumaroApp::CreateHistory()
{
    m_historyKeeper = std::make_unique<HistoryKeeper>(DefaultHistoryPath());
    m_document->SetSaveTaker(m_historyKeeper->saveTaker());
    m_documents->setSaveTaker(m_historyKeeper->saveTaker());
    connect(m_historyKeeper.get(), &HistoryKeeper::tell, m_frame->frameStatusBar(),
            &FrameStatusBar::setMessage);
    if (m_thinsHistory)
        m_historyKeeper->thinPeriodically();
}

void CPlumaroApp::CreateRecovery()
{
    const RecoveryFolder folder(DefaultRecoveryFolder());
    folder.ForgetDropped(kDroppedWorkKept);
    m_recoveryKeeper = std::make_unique<RecoveryKeeper>(*m_document, *m_documents, folder);
    m_recoveryOffer =
        std::make_unique<RecoveryOffer>(*m_document, *m_documents, *m_recoveryKeeper, m_prompts);
    m_recoveryOffer->setOwner(m_frame.get());
    m_recoveryOffer->setGoToItem([this](HTREEITEM item) { m_frame->leftView()->GoToItem(item); });
    connect(m_recoveryKeeper.get(), &RecoveryKeeper::cannotWrite, m_frame.get(),
            [this](const QString& problem) {
                m_frame->frameStatusBar()->setMessage(
                    QCoreApplication::translate("Plumaro", "无法写入恢复文件：%1").arg(problem));
            });
    // Exit after its questions lets go of what is still unsaved; the close box keeps it
    // for the next open.
    connect(m_document.get(), &CPlumaroDoc::quitRequested, m_recoveryKeeper.get(),
            &RecoveryKeeper::dropUnsaved);
    connect(m_frame.get(), &CMainFrame::quitRequested, m_recoveryKeeper.get(),
            &RecoveryKeeper::keepNow);
}

bool CPlumaroApp::OpenOnStart(const QString& path)
{
    // A file that cannot be opened has been reported by the open path.
    return m_documents->OpenDocumentFile(path) == IndexDocumentManager::OpenResult::Opened;
}

bool CPlumaroApp::Fail()
{
    m_exitCode = kFailedStartExitCode;
    return false;
}

bool CPlumaroApp::Unregister()
{
    DesktopRegistration registration(QCoreApplication::applicationFilePath(),
                                     DesktopFolders::FromEnvironment());
    Profile profile;
    const bool complete = UnregisterProgram(registration, profile);
    m_unregistered = true;
    m_prompts.message(PromptMessage{UnregisterReport(complete), LoadString(IDS_APP_TITLE),
                                    PromptButtons::Ok, PromptIcon::Information, nullptr});
    return false;
}

int CPlumaroApp::ExitInstance()
{
    // What was removed on request is not written back.
    if (!m_unregistered)
        KeepRecentFiles();
    return m_exitCode;
}

void CPlumaroApp::OnAppAbout()
{
    CAboutDlg dialog(m_frame.get());
    m_prompts.exec(dialog);
}

void CPlumaroApp::OnOpenRecentFile(int index)
{
    if (index >= m_recentFiles.size())
        return;
    // An entry that cannot be opened goes; one the user chose not to open stays. Saving
    // the old document on the way may have moved the entry, so it is looked up again.
    const QString path = m_recentFiles.at(index);
    if (m_documents->OpenDocumentFile(path) != IndexDocumentManager::OpenResult::Failed)
        return;
    const qsizetype now = m_recentFiles.files().indexOf(path);
    if (now >= 0)
        m_recentFiles.remove(static_cast<int>(now));
    KeepRecentFilesSoon();
}

void CPlumaroApp::AddRecentFile(const QString& path)
{
    const QStringList before = m_recentFiles.files();
    m_recentFiles.add(path);
    // Opening the notebook that is first already changes nothing the profile holds.
    if (m_recentFiles.files() != before)
        KeepRecentFilesSoon();
}

void CPlumaroApp::KeepRecentFilesSoon()
{
    // Kept a little later, not only at the end, so that a program that is killed still
    // remembers them; later, since writing the profile waits for the disk.
    m_keepRecentFiles.start();
}

void CPlumaroApp::KeepRecentFiles()
{
    m_keepRecentFiles.stop();
    Profile profile;
    m_recentFiles.save(profile);
    profile.sync();
}
