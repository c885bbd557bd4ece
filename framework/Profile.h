// The user's profile: what the program keeps between runs (the recent files, the note
// font, autosave), under the organisation and application names it has always used. On Linux it
// is the file "$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/Plumaro.conf".
#pragma once

#include "UiLanguage.h"

#include <QFont>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

inline constexpr int kMaxRecentFiles = 4;

class Profile {
    Q_DISABLE_COPY_MOVE(Profile)

public:
    Profile();

    // Section "Recent File List", values "File1" to "File4", most recent first; empty
    // values are passed over.
    QStringList recentFiles() const;
    // Replaces the whole section by these files (at most four are kept).
    void setRecentFiles(const QStringList& files);

    // "Settings/NoteFont": the note font the user chose; none when never chosen or
    // unreadable.
    std::optional<QFont> noteFont() const;
    void setNoteFont(const QFont& font);

    // "Settings/AutoSave": whether changed work is saved without asking; off until the
    // user turns it on.
    bool autoSave() const;
    void setAutoSave(bool on);

    // "Settings/RestorePlace": whether opening a notebook goes back to where the user left
    // it; none until the user chose.
    std::optional<bool> restorePlace() const;
    void setRestorePlace(bool on);
    // "Settings/Markdown": whether the editor shows the note's Markdown; off until the
    // user turns it on.
    bool markdown() const;
    void setMarkdown(bool on);

    // "Settings/Language": the language chosen under 查看 › 语言 ("zh_CN", "en"); the
    // desktop's when not set or unknown.
    LanguageChoice languageChoice() const;
    void setLanguageChoice(LanguageChoice choice);

    // "Settings/HistoryBudgetMB": the room the history of versions may take before its
    // oldest versions go, in bytes (the profile holds megabytes); 2 GiB when not set or
    // not a positive number.
    std::uint64_t historyBudget() const;

    // Writes what was changed; false when the profile cannot be written.
    bool sync();
    // Removes every setting and the profile's file; false when something is left.
    bool remove();

    QString fileName() const { return m_settings.fileName(); }

private:
    QSettings m_settings;
};
