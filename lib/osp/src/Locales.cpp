// Language codes.
#include "osp/Locales.h"

namespace Osp {
namespace Locales {

namespace {
// Translates between three-letter language codes and LanguageCode values through one table, which
// both directions scan from the top until an entry matches.
struct Entry {
    const char* code;
    LanguageCode language;
};
// Terminology codes first: LanguageCodeToString answers the first match.
const Entry kLanguages[] = {
    {"eng", LANGUAGE_ENG}, {"fra", LANGUAGE_FRA}, {"fre", LANGUAGE_FRA}, {"deu", LANGUAGE_DEU}, {"ger", LANGUAGE_DEU},
    {"ita", LANGUAGE_ITA}, {"jpn", LANGUAGE_JPN}, {"kor", LANGUAGE_KOR}, {"por", LANGUAGE_POR}, {"rus", LANGUAGE_RUS},
    {"spa", LANGUAGE_SPA}, {"zho", LANGUAGE_ZHO}, {"chi", LANGUAGE_ZHO},
};
}  // namespace

LanguageCode Locale::StringToLanguageCode(const Base::String& languageCodeString)
{
    // The table holds lower-case codes, so the input is lowered first: "FRE" becomes "fre" and
    // gives LANGUAGE_FRA. A string that matches no entry gives LANGUAGE_INVALID.
    Base::String lower;
    languageCodeString.ToLowerCase(lower);
    const std::string code = lower.ToUtf8();
    for (const Entry& e : kLanguages)
        if (code == e.code) return e.language;
    return LANGUAGE_INVALID;
}

Base::String Locale::LanguageCodeToString(LanguageCode languageCode)
{
    for (const Entry& e : kLanguages)
        if (e.language == languageCode) return Base::String(e.code);
    // A value without a table entry, such as LANGUAGE_INVALID, gives an empty string.
    return Base::String();
}

}  // namespace Locales
}  // namespace Osp
