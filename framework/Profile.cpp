/*
 * Turns stored settings into typed values and back through one QSettings object, where a setting's
 * reader and writer share a key constant. Readers ask the store on each call and fall back to a
 * default, or to no value, when the entry is missing. A changed setting may reach the disk later;
 * sync() forces the write and tells whether it worked. remove() empties the store before it
 * deletes the file behind it.
 */
#include "Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kRecentSection = QStringLiteral("Recent File List");
const QString kNoteFontKey = QStringLiteral("Settings/NoteFont");
const QString kAutoSaveKey = QStringLiteral("Settings/AutoSave");
const QString kRestorePlaceKey = QStringLiteral("Settings/RestorePlace");
const QString kMarkdownKey = QStringLiteral("Settings/Markdown");
const QString kLanguageKey = QStringLiteral("Settings/Language");
const QString kHistoryBudgetKey = QStringLiteral("Settings/HistoryBudgetMB");
constexpr std::uint64_t kDefaultHistoryMegabytes = 2048;

// Indexes count from 0 and the stored names from 1: index 0 is "File1".
QString RecentKey(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

} // namespace

Profile::Profile()
    : m_settings(QStringLiteral("Local AppWizard-Generated Applications"),
                 QStringLiteral("Plumaro"))
{}

QStringList Profile::recentFiles() const
{
    QStringList files;
    // Every slot is read, not just those up to the first gap: with only File1 and File3 set, the
    // list has two entries.
    for (int index = 0; index < kMaxRecentFiles; ++index) {
        const QString file = m_settings.value(kRecentSection + u'/' + RecentKey(index)).toString();
        if (!file.isEmpty())
            files << file;
    }
    return files;
}

void Profile::setRecentFiles(const QStringList& files)
{
    // Without this, a list shrinking from four files to two would leave the old File3 and File4
    // behind.
    m_settings.remove(kRecentSection);
    const int count = std::min<int>(files.size(), kMaxRecentFiles);
    for (int index = 0; index < count; ++index)
        m_settings.setValue(kRecentSection + u'/' + RecentKey(index), files.at(index));
}

std::optional<QFont> Profile::noteFont() const
{
    const QString stored = m_settings.value(kNoteFontKey).toString();
    QFont font;
    if (stored.isEmpty() || !font.fromString(stored))
        return std::nullopt;
    return font;
}

void Profile::setNoteFont(const QFont& font)
{
    m_settings.setValue(kNoteFontKey, font.toString());
}

bool Profile::autoSave() const
{
    return m_settings.value(kAutoSaveKey, false).toBool();
}

void Profile::setAutoSave(bool on)
{
    m_settings.setValue(kAutoSaveKey, on);
}

LanguageChoice Profile::languageChoice() const
{
    const QString stored = m_settings.value(kLanguageKey).toString();
    if (stored == u"zh_CN")
        return LanguageChoice::Chinese;
    if (stored == u"en")
        return LanguageChoice::English;
    return LanguageChoice::FollowSystem;
}

void Profile::setLanguageChoice(LanguageChoice choice)
{
    switch (choice) {
    case LanguageChoice::Chinese:
        m_settings.setValue(kLanguageKey, QStringLiteral("zh_CN"));
        return;
    case LanguageChoice::English:
        m_settings.setValue(kLanguageKey, QStringLiteral("en"));
        return;
    case LanguageChoice::FollowSystem:
        // Following the system is stored as no key at all, which languageChoice() reads back as an
        // empty string and so as this same choice.
        m_settings.remove(kLanguageKey);
        return;
    }
}

std::optional<bool> Profile::restorePlace() const
{
    const QVariant value = m_settings.value(kRestorePlaceKey);
    // An invalid variant means the key is absent, which keeps "never chosen" apart from a stored
    // false.
    if (!value.isValid())
        return std::nullopt;
    return value.toBool();
}

void Profile::setRestorePlace(bool on)
{
    m_settings.setValue(kRestorePlaceKey, on);
}

bool Profile::markdown() const
{
    return m_settings.value(kMarkdownKey, false).toBool();
}

void Profile::setMarkdown(bool on)
{
    m_settings.setValue(kMarkdownKey, on);
}

std::uint64_t Profile::historyBudget() const
{
    // The flag stays false for a missing value or for text that is no number. A stored 512 gives
    // 512 << 20 = 536870912 bytes; the cap of 2^40 megabytes gives 2^60 bytes, which still fits 64
    // bits.
    bool number = false;
    const qulonglong megabytes = m_settings.value(kHistoryBudgetKey).toULongLong(&number);
    if (!number || megabytes == 0)
        return kDefaultHistoryMegabytes << 20;
    // So many that the bytes still fit the number: no limit to speak of.
    return std::min<std::uint64_t>(megabytes, std::uint64_t(1) << 40) << 20;
}

bool Profile::sync()
{
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

bool Profile::remove()
{
    // Clearing and syncing come before the file is deleted, so that no pending change is left for
    // QSettings to write out later and bring the file back.
    m_settings.clear();
    m_settings.sync();
    const QString file = m_settings.fileName();
    const QFileInfo info(file);
    // exists() follows links and is false for a dangling one, so the link itself is asked for too.
    if (info.exists() || info.isSymLink()) {
        if (!QFile::remove(file))
            return false;
    }
    // The organisation's folder holds nothing else of ours; it goes when left empty.
    QDir().rmdir(info.absolutePath());
    // The result of rmdir is not looked at: it fails on a folder that still holds something, and
    // that does not count as a setting left behind.
    return true;
}
