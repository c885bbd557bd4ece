/*
 * Chooses between Chinese and English from the locale variables and supplies the matching words
 * for an export. The variables are read through a lookup function the caller passes in, so the
 * choice can be made for any set of values; ExportWordsOfEnvironment is where std::getenv is
 * plugged in.
 */
#include "ToolLanguage.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// "zh_CN.UTF-8", "zh-Hans", "en_GB@euro": the language before the territory and the rest.
std::string_view LanguageOf(std::string_view locale)
{
    return locale.substr(0, locale.find_first_of("_-.@"));
}

} // namespace

bool WantsChinese(const EnvironmentLookup& lookup)
{
    std::string_view languages;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(name);
        // An empty value counts as not set, and the first variable with a value decides alone:
        // LANGUAGE "fr" gives English even when LANG is "zh_CN.UTF-8".
        if (value && *value) {
            languages = value;
            break;
        }
    }
    // For "fr:zh_CN:en", "fr" is passed over and "zh" then decides, before "en" is reached.
    while (!languages.empty()) {
        const std::size_t colon = languages.find(':');
        const std::string_view language = LanguageOf(languages.substr(0, colon));
        if (language == "zh")
            return true;
        if (language == "en")
            return false;
        languages =
            colon == std::string_view::npos ? std::string_view() : languages.substr(colon + 1);
    }
    return false;
}

ExportWords ExportWordsFor(const EnvironmentLookup& lookup)
{
    if (!WantsChinese(lookup))
        return {};
    return {.contents = "目录", .orphans = "不在树中的节点", .noteNotRead = "未能读出节点文件"};
}

ExportWords ExportWordsOfEnvironment()
{
    return ExportWordsFor([](const char* name) { return std::getenv(name); });
}
