// Ticks, dates, screen-on and the platform settings.
#include "osp/System.h"

#include "host/Platform.h"

#include <SDL.h>

#include <ctime>

namespace Osp {
namespace System {

result SystemTime::GetTicks(long long& ticks)
{
    ticks = osp::detail::Platform::get().now();
    return E_SUCCESS;
}

result SystemTime::GetCurrentTime(TimeMode timeMode, Base::DateTime& currentTime)
{
    if (timeMode < UTC_TIME || timeMode > STANDARD_TIME)
        return E_INVALID_ARG;
    auto& p = osp::detail::Platform::get();
    Base::DateTime t;
    if (p.virtualClock) {
        // A fixed date keeps headless runs reproducible.
        t.SetValue(2011, 6, 1, 12, 0, 0);
        t.AddMilliseconds(p.now());
    } else {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        if (timeMode == UTC_TIME)
            gmtime_r(&now, &tm);
        else
            localtime_r(&now, &tm);
        if (t.SetValue(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                       tm.tm_sec > 59 ? 59 : tm.tm_sec) != E_SUCCESS)
            return E_SYSTEM;
        if (timeMode == STANDARD_TIME && tm.tm_isdst > 0)
            t.AddMilliseconds(-3600000LL);
    }
    currentTime = t;
    return E_SUCCESS;
}

result SystemTime::GetCurrentTime(Base::DateTime& currentTime) { return GetCurrentTime(UTC_TIME, currentTime); }

result PowerManager::KeepScreenOnState(bool keepOn, bool)
{
    auto& p = osp::detail::Platform::get();
    p.keepScreenOn = keepOn;
    if (p.kind == osp::host::Kind::Window) {
        if (keepOn)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    return E_SUCCESS;
}

namespace {
const osp::detail::Setting* find(const Base::String& key)
{
    auto& s = osp::detail::Platform::get().settings;
    auto it = s.find(key.ToUtf8());
    return it == s.end() ? nullptr : &it->second;
}

// Reads the setting under key into value when it holds kind: E_OBJ_NOT_FOUND
// when absent, E_INVALID_ARG (value untouched) when it holds another kind.
template <class T, class Read>
result readSetting(const Base::String& key, osp::detail::Setting::Kind kind, T& value, Read read)
{
    const osp::detail::Setting* s = find(key);
    if (!s)
        return E_OBJ_NOT_FOUND;
    if (s->kind != kind)
        return E_INVALID_ARG;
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
