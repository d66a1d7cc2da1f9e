// Languages.
#pragma once

#include "osp/Base.h"

namespace Osp {
namespace Locales {

enum LanguageCode {
    LANGUAGE_INVALID = 0,
    LANGUAGE_ENG = 123,
    LANGUAGE_FRA = 136,
    LANGUAGE_DEU = 149,
    LANGUAGE_ITA = 201,
    LANGUAGE_JPN = 206,
    LANGUAGE_KOR = 230,
    LANGUAGE_POR = 350,
    LANGUAGE_RUS = 372,
    LANGUAGE_SPA = 400,
    LANGUAGE_ZHO = 480,
};

class Locale {
public:
    // An ISO 639-2 code ("eng", "fra" or "fre", "deu" or "ger", ...), any case, to its
    // language code; LANGUAGE_INVALID for anything else.
    static LanguageCode StringToLanguageCode(const Base::String& languageCodeString);
    // The ISO 639-2 (terminology) code, or an empty string.
    static Base::String LanguageCodeToString(LanguageCode languageCode);
};

}  // namespace Locales
}  // namespace Osp
