// The system services' state: the platform settings, the screen-on request, and
// the refusals a test asked for (osp/HostEvents.h).
#pragma once

#include "osp/HostEvents.h"

#include <map>
#include <string>

namespace osp {
namespace detail {

struct Setting {
    enum Kind { Bool, Int, Text } kind = Bool;
    bool b = false;
    int i = 0;
    std::string text;
};

class Services {
public:
    Services() { reset(); }
    // Settings "SilentMode" false and "Language" "eng", screen-on off, no faults.
    void reset();

    // Null when absent.
    const Setting* setting(const std::string& key) const;
    void setSetting(const std::string& key, const Setting& value) { m_settings[key] = value; }
    void removeSetting(const std::string& key) { m_settings.erase(key); }

    bool keepScreenOn() const { return m_keepScreenOn; }
    void setKeepScreenOn(bool on) { m_keepScreenOn = on; }

    control::Faults& faults() { return m_faults; }

private:
    std::map<std::string, Setting> m_settings;
    bool m_keepScreenOn = false;
    control::Faults m_faults;
};

Services& services();

}  // namespace detail
}  // namespace osp
