/*
 * Settles on Chinese or English and keeps the matching translators installed while a Translations
 * object lives. A fixed choice maps straight to its language; otherwise the system's language list
 * decides. The application object must exist before a Translations is made, since translators are
 * installed into it.
 */
#include "UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

// The catalogue is built into the program, so that a copy run from its build folder
// speaks English as the installed one does. (Outside any namespace, as the registration
// function it names is.)
static void RegisterCatalogues()
{
    // The static local makes the registration run once, however many Translations are made, and it
    // has to come before the load from :/i18n.
    static const bool registered = [] {
        Q_INIT_RESOURCE(framework_translations);
        return true;
    }();
    Q_UNUSED(registered);
}

UiLanguage DesktopLanguage(const QStringList& uiLanguages)
{
    for (const QString& language : uiLanguages) {
        // Only the part before the first dash or underscore counts, in lower case: zh-Hans-CN and
        // zh_CN both give zh.
        const QString code = language.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (code == u"zh")
            return UiLanguage::Chinese;
        if (code == u"en")
            return UiLanguage::English;
    }
    return UiLanguage::English;
}

UiLanguage LanguageOf(LanguageChoice choice)
{
    switch (choice) {
    case LanguageChoice::Chinese:
        return UiLanguage::Chinese;
    case LanguageChoice::English:
        return UiLanguage::English;
    case LanguageChoice::FollowSystem:
        break;
    }
    return DesktopLanguage(QLocale::system().uiLanguages());
}

Translations::Translations(UiLanguage language) : m_language(language)
{
    if (language == UiLanguage::English) {
        RegisterCatalogues();
        // The flag is set only when loading and installing both succeed, so the destructor removes
        // just what was installed.
        m_oursInstalled = m_ours.load(QStringLiteral(":/i18n/plumaro_en.qm")) &&
                          QCoreApplication::installTranslator(&m_ours);
        return;
    }
    m_qtInstalled =
        m_qt.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                  QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(&m_qt);
}

Translations::~Translations()
{
    if (m_oursInstalled)
        QCoreApplication::removeTranslator(&m_ours);
    if (m_qtInstalled)
        QCoreApplication::removeTranslator(&m_qt);
}
