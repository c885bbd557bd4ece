// The language the program speaks. Chinese is its own (every text is written in Chinese);
// English comes from the catalogue built from translations/plumaro_en.ts. The desktop
// decides, as it does for every Qt program, unless the user fixed a language under
// 查看 › 语言; either way the choice is made once, at the start.
#pragma once

#include <QStringList>
#include <QTranslator>

enum class UiLanguage { Chinese, English };
// What the profile keeps.
enum class LanguageChoice { FollowSystem, Chinese, English };

// The desktop's languages, most wanted first (QLocale::uiLanguages(): from LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG): the first Chinese or English one decides; English when
// neither is named, as for a machine with no locale at all.
UiLanguage DesktopLanguage(const QStringList& uiLanguages);
// The language a choice gives on this desktop.
UiLanguage LanguageOf(LanguageChoice choice);

// Installs the catalogues of a language into the application, and takes them out again
// when it goes: ours for English, Qt's own Chinese one (qtbase_zh_CN: the standard
// buttons, the editor's context menu, the file and font dialogs) for Chinese.
class Translations {
    Q_DISABLE_COPY_MOVE(Translations)

public:
    explicit Translations(UiLanguage language);
    ~Translations();

    UiLanguage language() const { return m_language; }
    // Whether the language's catalogue of Qt's own texts was found (English needs none).
    bool hasQtCatalogue() const { return m_qtInstalled; }

private:
    UiLanguage m_language;
    QTranslator m_ours;
    QTranslator m_qt;
    bool m_oursInstalled = false;
    bool m_qtInstalled = false;
};
