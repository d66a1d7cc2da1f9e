// System services: ticks and the current date, keeping the screen on, and the
// platform settings.
#pragma once

#include "osp/Base.h"

namespace Osp {
namespace System {

enum TimeMode {
    UTC_TIME = 0,
    WALL_TIME = 1,      // local time
    STANDARD_TIME = 2,  // local time without daylight saving
};

class SystemTime {
public:
    // Milliseconds since the platform started (on the headless host: its virtual
    // clock, starting at 0).
    static result GetTicks(long long& ticks);
    // The current date and time. On the headless host the date is fixed at
    // 2011-06-01 12:00:00 plus the virtual clock, so runs are reproducible.
    static result GetCurrentTime(TimeMode timeMode, Base::DateTime& currentTime);
    static result GetCurrentTime(Base::DateTime& currentTime);  // UTC
};

class PowerManager {
public:
    // Keeps the screen from dimming or switching off while keepOn is set.
    static result KeepScreenOnState(bool keepOn, bool dimming = true);
};

// Platform settings. "SilentMode" is a bool (false unless the host says otherwise),
// "Language" a text holding an ISO 639-2 code ("eng" unless the host says otherwise).
// Unknown keys answer E_OBJ_NOT_FOUND; asking for a value of the wrong type answers
// E_INVALID_ARG. The value is untouched on error.
class SettingInfo {
public:
    static result GetValue(const Base::String& key, Base::String& value);
    static result GetValue(const Base::String& key, bool& value);
    static result GetValue(const Base::String& key, int& value);
};

}  // namespace System
}  // namespace Osp
