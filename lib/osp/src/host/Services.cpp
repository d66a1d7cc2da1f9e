// Settings, screen-on and faults.
#include "Services.h"

namespace osp {
namespace detail {

// Built on the first call, when the constructor runs reset(), so callers find the defaults already
// in place.
Services& services()
{
    static Services s;
    return s;
}

void Services::reset()
{
    m_settings.clear();
    Setting silent;
    silent.kind = Setting::Bool;
    m_settings["SilentMode"] = silent;
    Setting language;
    language.kind = Setting::Text;
    language.text = "eng";
    m_settings["Language"] = language;
    m_keepScreenOn = false;
    m_faults = control::Faults();
}

// The pointer aims into the map, so it dangles once reset() or removeSetting() drops that key.
const Setting* Services::setting(const std::string& key) const
{
    const auto it = m_settings.find(key);
    return it == m_settings.end() ? nullptr : &it->second;
}

}  // namespace detail
}  // namespace osp
