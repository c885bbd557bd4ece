#include "PlumaroDoc.h"

#include "AppMessage.h"
#include "CodePage.h"
#include "DesktopRegistration.h"
#include "FileErrorText.h"
#include "Fonts.h"
#include "Profile.h"
#include "Prompts.h"
#include "Resource.h"
#include "SettingsFile.h"
#include "StandardError.h"
#include "history/FileSave.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

QString SaveCaption()
{
    return QCoreApplication::translate("PlumaroDoc", "保存文件");
}

QString TreeChangedText()
{
    return QCoreApplication::translate("PlumaroDoc", "树已经被改变了，你要放弃修改吗？");
}

QString NoteChangedText()
{
    return QCoreApplication::translate("PlumaroDoc", "节点文件已经改变，你要保存所做的修改吗？");
}

QString TooLargeText()
{
    return QCoreApplication::translate("PlumaroDoc", "文件太大，只截取前面部分！");
}

QString TooLargeCaption()
{
    return QCoreApplication::translate("PlumaroDoc", "文件错误");
}

QString ChangedOutsideText()
{
    return QCoreApplication::translate("PlumaroDoc", "节点文件已被其他程序修改，是否重新载入？");
}

QString ChangedOutsideCaption()
{
    return QCoreApplication::translate("PlumaroDoc", "文件已改变");
}

QString TextNotKeptText()
{
    return QCoreApplication::translate("PlumaroDoc", "当前节点不存在，输入的文字无法保存!");
}

QString TextNotKeptCaption()
{
    return QCoreApplication::translate("PlumaroDoc", "保存失败");
}

const QString kNoteFontFamily = QStringLiteral("幼圆");
constexpr int kNoteFontPixels = 18;

// Start-up can only say that the document could not be made; these say why.
void TellNoSettingsFile(const QStringList& looked)
{
    QStringList folders;
    for (const QString& file : looked)
        folders << u'"' + QFileInfo(file).absolutePath() + u'"';
    TellStandardError(
        QStringLiteral("Plumaro: cannot use the settings file \"%1\": it does not exist in any "
                       "of the folders looked in: %2.\n")
            .arg(QLatin1StringView(kSettingsFileName), folders.join(QStringLiteral(", "))));
}

void TellWhySettingsFailed(const FileError& error, const QString& file)
{
    QString why;
    if (dynamic_cast<const SettingsFileTooLong*>(&error))
        why = QStringLiteral("it is longer than %1 bytes").arg(kSettingsLimit);
    else if (error.cause() == FileErrorCause::FileNotFound)
        why = QStringLiteral("it does not exist");
    else if (error.cause() == FileErrorCause::AccessDenied)
        why = QStringLiteral("it may not be read");
    else if (error.cause() == FileErrorCause::IsFolder)
        why = QStringLiteral("it is a folder");
    else
        why = QStringLiteral("it cannot be read");
    const QFileInfo info(file);
    TellStandardError(
        QStringLiteral("Plumaro: cannot use the settings file \"%1\" in the folder \"%2\": %3.\n")
            .arg(info.fileName(), info.absolutePath(), why));
}

std::string ReadSettings(const QString& indexArgument)
{
    const SettingsSearch search =
        FindSettingsFile(indexArgument, DesktopFolders::FromEnvironment().configHome);
    if (!search.found) {
        TellNoSettingsFile(search.looked);
        throw SettingsNotFound();
    }
    try {
        return search.found->HomePrefix(
            HomePrefixInCodePage(ReadHomePrefix(OsFileName(search.found->path))));
    } catch (const FileError& error) {
        TellWhySettingsFailed(error, search.found->path);
        throw;
    }
}

// The font the user chose last, else the rounded face the notes were always shown in.
QFont NoteFont()
{
    if (std::optional<QFont> chosen = Profile().noteFont())
        return *chosen;
    return cjkFontInPixels(kNoteFontFamily, kNoteFontPixels);
}

} // namespace

CPlumaroDoc::CPlumaroDoc(Prompts& prompts, const QString& indexArgument, QObject* parent)
    : QObject(parent), m_prompts(prompts),
      m_storage(*this, [](std::string_view path) { return OsPath(path); }),
      m_notes(*this, m_storage)
{
    m_strHome = ReadSettings(indexArgument);
    m_font = NoteFont();

    onCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    onCommand(ID_NODE_SAVE, [this] { OnNodeSave(); });
    onCommand(ID_VIEW_FONT, [this] { OnViewFont(); });
    connect(&m_noteWatcher, &FileWatcher::changedOutside, this,
            &CPlumaroDoc::KeepChangeFromOutside);
    connect(&m_noteWatcher, &FileWatcher::changedOutside, this, &CPlumaroDoc::OnNoteChangedOutside);
    connect(&m_noteWatcher, &FileWatcher::fileWatched, this, &CPlumaroDoc::shownNoteFileChanged);
}

CPlumaroDoc::~CPlumaroDoc() = default;

bool CPlumaroDoc::OnNewDocument()
{
    ClearNodes();
    m_bTreeModified = false;
    return true;
}

void CPlumaroDoc::SetSaveTaker(FileSaveTaker take)
{
    m_storage.SetSaveTaker(take);
    m_takeSave = std::move(take);
}

void CPlumaroDoc::KeepChangeFromOutside()
{
    // As soon as it is seen, before any question: the user may answer by writing over it.
    HandChangedFile(m_takeSave, m_noteWatcher.file());
}

bool CPlumaroDoc::ShowCurrentNote()
{
    ++m_noteOperations;
    const auto ended = qScopeGuard([this] { EndNoteOperation(); });
    // This load reads the file as it is now.
    m_bChangeWaiting = false;
    // Taken before the read: a change in between is reported, and read again.
    const CTreeNode* node = m_pCurrent;
    m_noteWatcher.watch(node && !node->m_strFile.empty()
                            ? OsPath(m_storage.NotePath(node->m_strFile))
                            : std::filesystem::path());
    emit noteLeaving();
    bool shown = false;
    try {
        shown = m_notes.ShowCurrentNote([this] { ShowTooLarge(m_mainWindow); });
    } catch (const FileError& error) {
        ReportFileError(error);
    }
    emit noteShown(shown);
    return shown;
}

bool CPlumaroDoc::SaveCurrentNote()
{
    ++m_noteOperations;
    const auto ended = qScopeGuard([this] { EndNoteOperation(); });
    const CTreeNode* node = m_pCurrent;
    const bool hadNote = node && !node->m_strFile.empty();
    const bool written = m_notes.SaveCurrentNote();
    // Our own write is no change from outside; a note made for the node is watched as
    // the one shown.
    if (written && hadNote)
        m_noteWatcher.acceptCurrent();
    else if (written)
        m_noteWatcher.watch(OsPath(m_storage.NotePath(node->m_strFile)));
    if (written)
        emit noteSaved();
    return written;
}

bool CPlumaroDoc::SaveEditedNote()
{
    const std::optional<PromptMessage> failure = TrySaveEditedNote();
    if (failure)
        m_prompts.message(*failure);
    return !failure;
}

std::optional<PromptMessage> CPlumaroDoc::TrySaveEditedNote()
{
    if (m_notes.TextWithoutNode())
        return PromptMessage{TextNotKeptText(), TextNotKeptCaption(), PromptButtons::Ok,
                             PromptIcon::None, m_mainWindow};
    try {
        SaveCurrentNote();
    } catch (const NoteNamesTaken&) {
        return PlainMessage(kFileFullText, m_mainWindow);
    } catch (const FileError& error) {
        return FileErrorBox(error);
    }
    return std::nullopt;
}

UnaskedSaves::Outcome CPlumaroDoc::SaveNoteUnasked()
{
    return m_unaskedSaves ? m_unaskedSaves->saveNoteUnasked() : UnaskedSaves::Outcome::Ask;
}

UnaskedSaves::Outcome CPlumaroDoc::SaveTreeUnasked()
{
    return m_unaskedSaves ? m_unaskedSaves->saveTreeUnasked() : UnaskedSaves::Outcome::Ask;
}

void CPlumaroDoc::EndNoteOperation()
{
    if (--m_noteOperations > 0 || !m_bChangeWaiting)
        return;
    // Taken up once the command that ran the operation has finished, too.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_bChangeWaiting)
                OnNoteChangedOutside();
        },
        Qt::QueuedConnection);
}

void CPlumaroDoc::OnNoteChangedOutside()
{
    if (m_noteOperations > 0) {
        m_bChangeWaiting = true;
        return;
    }
    m_bChangeWaiting = false;
    // While the question is up, its answer covers every further change.
    if (m_bAskingAboutChange)
        return;
    if (m_bNoteModified) {
        m_bAskingAboutChange = true;
        const PromptAnswer answer =
            m_prompts.message(PromptMessage{ChangedOutsideText(), ChangedOutsideCaption(),
                                            PromptButtons::YesNo, PromptIcon::None, m_mainWindow});
        m_bAskingAboutChange = false;
        // No keeps the text and its mark: the next save writes it over the file.
        if (answer != PromptAnswer::Yes)
            return;
    }
    ShowCurrentNote();
}

bool CPlumaroDoc::ImportNoteFile(const QString& source, const std::string& file, QWidget* owner)
{
    const QByteArray osName = QFile::encodeName(source);
    return m_storage.Import(
        std::string(osName.constData(), static_cast<std::size_t>(osName.size())), file,
        [this, owner] { ShowTooLarge(owner); }, CodePageFromUtf8);
}

void CPlumaroDoc::ShowTooLarge(QWidget* owner)
{
    m_prompts.message(PromptMessage{TooLargeText(), TooLargeCaption(), PromptButtons::Ok,
                                    PromptIcon::None, owner});
}

PromptMessage CPlumaroDoc::FileErrorBox(const FileError& error) const
{
    return PromptMessage{FileErrorMessageForNote(error), kApplicationName, PromptButtons::Ok,
                         PromptIcon::Stop, m_mainWindow};
}

void CPlumaroDoc::ReportFileError(const FileError& error)
{
    m_prompts.message(FileErrorBox(error));
}

void CPlumaroDoc::OnAppExit()
{
    // Autosave first saves what it may, the note before the tree, which saving a note
    // can change (a node without a note gets one); a failure it told keeps the program
    // running, and whatever is still unsaved is asked about as always.
    if (m_bNoteModified && SaveNoteUnasked() == UnaskedSaves::Outcome::Failed)
        return;
    if (m_bTreeModified && SaveTreeUnasked() == UnaskedSaves::Outcome::Failed)
        return;
    // No owner window: the user may go on working while a question is up, so each flag
    // is read only when its question is due.
    if (m_bTreeModified && !AgreeToDropTree())
        return;
    if (m_bNoteModified) {
        const PromptAnswer answer =
            m_prompts.message(PromptMessage{NoteChangedText(), SaveCaption(),
                                            PromptButtons::YesNoCancel, PromptIcon::None, nullptr});
        if (answer == PromptAnswer::Yes) {
            const CTreeNode* node = m_pCurrent;
            const bool withoutNote = node && node->m_strFile.empty();
            if (!SaveEditedNote())
                return;
            // The note made for the text is named by the tree alone, which Exit does not
            // write: dropping that change is asked about too.
            if (withoutNote && !node->m_strFile.empty() && !AgreeToDropTree())
                return;
        } else if (answer != PromptAnswer::No) {
            return;
        }
    }
    emit quitRequested(1);
}

bool CPlumaroDoc::AgreeToDropTree()
{
    return m_prompts.message(PromptMessage{TreeChangedText(), SaveCaption(),
                                           PromptButtons::OkCancel, PromptIcon::None, nullptr}) ==
           PromptAnswer::Ok;
}

void CPlumaroDoc::OnNodeSave()
{
    if (SaveEditedNote())
        m_bNoteModified = false;
}

void CPlumaroDoc::OnViewFont()
{
    const std::optional<QFont> chosen = m_prompts.chooseFont(m_font, m_mainWindow);
    if (!chosen)
        return;
    m_font = *chosen;
    if (NoteEditor* editor = Editor())
        editor->ApplyNoteFont();
    Profile profile;
    profile.setNoteFont(m_font);
}
