// Ticks, dates, screen-on and the platform settings.
#include "osp/System.h"

#include "host/Clock.h"
#include "host/HostSetup.h"
#include "host/Services.h"

#include <SDL.h>

#include <ctime>

namespace Osp {
namespace System {

// Answers ticks and dates from the host's clock, switches the screen-on state and reads typed
// settings from the host's services. On a virtual clock the date is worked out from the same
// milliseconds as the ticks, so the two advance together; otherwise it comes from the system's
// time. The GetValue overloads share readSetting, which writes the result only when the stored
// kind fits.
result SystemTime::GetTicks(long long& ticks)
{
    ticks = osp::detail::clock().now();
    return E_SUCCESS;
}

result SystemTime::GetCurrentTime(TimeMode timeMode, Base::DateTime& currentTime)
{
    if (timeMode < UTC_TIME || timeMode > STANDARD_TIME) return E_INVALID_ARG;
    const osp::detail::Clock& clock = osp::detail::clock();
    Base::DateTime t;
    if (clock.isVirtual()) {
        // A fixed date keeps headless runs reproducible.
        t.SetValue(2011, 6, 1, 12, 0, 0);
        // Clock time is added to the fixed noon: 90000 ms gives 12:01:30. The time mode makes no
        // difference on this branch.
        t.AddMilliseconds(clock.now());
    } else {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        if (timeMode == UTC_TIME)
            gmtime_r(&now, &tm);
        else
            localtime_r(&now, &tm);
        // std::tm counts years from 1900 and months from 0, so 111 and 5 become 2011 and 6. A leap
        // second, 60, is entered as 59.
        if (t.SetValue(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                       tm.tm_sec > 59 ? 59 : tm.tm_sec) != E_SUCCESS)
            return E_SYSTEM;
        // Standard time is local time without the daylight-saving hour: 15:00 in summer becomes
        // 14:00.
        if (timeMode == STANDARD_TIME && tm.tm_isdst > 0) t.AddMilliseconds(-3600000LL);
    }
    // Written only here, so a refused call leaves the caller's value as it was.
    currentTime = t;
    return E_SUCCESS;
}

result SystemTime::GetCurrentTime(Base::DateTime& currentTime) { return GetCurrentTime(UTC_TIME, currentTime); }

result PowerManager::KeepScreenOnState(bool keepOn, bool)
{
    // The services are told under every kind of host; SDL's screen saver is touched only when
    // there is a window.
    osp::detail::services().setKeepScreenOn(keepOn);
    if (osp::detail::hostSetup().kind() == osp::host::Kind::Window) {
        if (keepOn)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    return E_SUCCESS;
}

namespace {
// Reads the setting under key into value when it holds kind: E_OBJ_NOT_FOUND
// when absent, E_INVALID_ARG (value untouched) when it holds another kind.
template <class T, class Read>
result readSetting(const Base::String& key, osp::detail::Setting::Kind kind, T& value, Read read)
{
    const osp::detail::Setting* s = osp::detail::services().setting(key.ToUtf8());
    if (!s) return E_OBJ_NOT_FOUND;
    if (s->kind != kind) return E_INVALID_ARG;
    value = read(*s);
    return E_SUCCESS;
}
}  // namespace

result SettingInfo::GetValue(const Base::String& key, Base::String& value)
{
    return readSetting(key, osp::detail::Setting::Text, value,
                       [](const osp::detail::Setting& s) { return Base::String(s.text.c_str()); });
}

result SettingInfo::GetValue(const Base::String& key, bool& value)
{
    return readSetting(key, osp::detail::Setting::Bool, value, [](const osp::detail::Setting& s) { return s.b; });
}

result SettingInfo::GetValue(const Base::String& key, int& value)
{
    return readSetting(key, osp::detail::Setting::Int, value, [](const osp::detail::Setting& s) { return s.i; });
}

}  // namespace System
}  // namespace Osp
