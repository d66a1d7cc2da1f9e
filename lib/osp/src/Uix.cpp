// The acceleration sensor, sampled from the host's tilt.
#include "osp/Uix.h"

#include "host/AppRun.h"
#include "host/Clock.h"
#include "host/Input.h"
#include "host/Services.h"

#include <algorithm>

namespace Osp {
namespace Uix {

namespace {
// Samples the host's tilt for each registered listener on the host's clock. AddSensorListener()
// makes a Registration and schedules its first sample; each sample then schedules the next and
// delivers its data, until the listener is removed. The manager owns the registrations, while the
// clock's events hold plain pointers to them. An event must therefore be cancelled before its
// registration is deleted.
constexpr long kMinInterval = 10;
constexpr long kMaxInterval = 10000;
}  // namespace

// One listener's subscription to one sensor type, with its own period and its own last values.
struct SensorManager::Registration {
    ISensorEventListener* listener = nullptr;
    SensorType type = SENSOR_TYPE_ACCELERATION;
    long interval = 100;
    // When set, a sample equal to the last delivered one is not reported.
    bool dataChanged = false;
    // False until the first delivery, so the first sample is reported even when it equals the
    // initial zeros.
    bool hasLast = false;
    float last[3] = {0, 0, 0};
    std::uint64_t event = 0;
    // Clock time of the next sample, moved on by whole intervals.
    long long due = 0;
};

ISensorEventListener::~ISensorEventListener() = default;

result SensorData::GetValue(SensorDataKey key, float& value) const
{
    // A refused request leaves the caller's value untouched.
    if (m_type != SENSOR_TYPE_ACCELERATION) return E_INVALID_ARG;
    switch (key) {
    case ACCELERATION_DATA_KEY_X: value = m_x; return E_SUCCESS;
    case ACCELERATION_DATA_KEY_Y: value = m_y; return E_SUCCESS;
    case ACCELERATION_DATA_KEY_Z: value = m_z; return E_SUCCESS;
    default: return E_INVALID_ARG;
    }
}

result SensorData::GetValue(SensorDataKey key, long long& value) const
{
    // The timestamp is the one value given as long long; the axes go through the float overload.
    if (key != ACCELERATION_DATA_KEY_TIMESTAMP) return E_INVALID_ARG;
    value = m_timestamp;
    return E_SUCCESS;
}

SensorManager::SensorManager() = default;

SensorManager::~SensorManager()
{
    for (Registration* r : m_registrations) {
        // The event carries the raw pointer, so it has to be cancelled before the delete.
        osp::detail::clock().cancel(r->event);
        delete r;
    }
}

result SensorManager::Construct()
{
    if (m_constructed) return E_INVALID_STATE;
    m_constructed = true;
    return E_SUCCESS;
}

bool SensorManager::IsAvailable(SensorType sensorType) const
{
    // Every other sensor type is reported as missing, which also makes the interval queries and
    // AddSensorListener() refuse it.
    return sensorType == SENSOR_TYPE_ACCELERATION && !osp::detail::services().faults().noAccelerometer;
}

result SensorManager::GetMinInterval(SensorType sensorType, long& interval) const
{
    if (!IsAvailable(sensorType)) return E_DEVICE_UNAVAILABLE;
    interval = kMinInterval;
    return E_SUCCESS;
}

result SensorManager::GetMaxInterval(SensorType sensorType, long& interval) const
{
    if (!IsAvailable(sensorType)) return E_DEVICE_UNAVAILABLE;
    interval = kMaxInterval;
    return E_SUCCESS;
}

namespace {

void scheduleSample(SensorManager::Registration* r);

bool sample(SensorManager::Registration* r)
{
    r->event = 0;
    // With an interval of 100, a sample due at 1000 but taken at 1250 moves the due time to 1100,
    // 1200 and then 1300, the first one still ahead.
    const long long taken = osp::detail::clock().now();
    // The next sample keeps the interval's phase; samples missed while a long callback
    // ran are not made up.
    do r->due += r->interval;
    while (r->due <= taken);
    // Scheduled before the callback, so a listener that removes itself there has a current event
    // to cancel, and r need not be used again.
    scheduleSample(r);
    const float* tilt = osp::detail::input().tilt();
    const float v[3] = {tilt[0], tilt[1], tilt[2]};
    // The comparison is exact, so the smallest change counts. Returning false says that no
    // callback was delivered; the next sample is already scheduled.
    if (r->dataChanged && r->hasLast && v[0] == r->last[0] && v[1] == r->last[1] && v[2] == r->last[2]) return false;
    r->hasLast = true;
    std::copy(v, v + 3, r->last);
    SensorData data(r->type, taken, v[0], v[1], v[2]);
    // Copied out of r because the registration may be deleted during the callback.
    ISensorEventListener* listener = r->listener;
    const SensorType type = r->type;
    // The listener may remove itself here; r is not touched afterwards.
    return osp::detail::appRun().deliver([&] { listener->OnDataReceived(type, data, taken); });
}

void scheduleSample(SensorManager::Registration* r)
{
    r->event = osp::detail::clock().schedule(r->due, osp::control::Event::Sensor, [r]() { return sample(r); });
}

}  // namespace

result SensorManager::AddSensorListener(ISensorEventListener& listener, SensorType sensorType, long interval,
                                        bool dataChanged)
{
    if (!m_constructed) return E_INVALID_STATE;
    if (!IsAvailable(sensorType)) return E_DEVICE_UNAVAILABLE;
    if (interval < kMinInterval || interval > kMaxInterval) return E_OUT_OF_RANGE;
    // The same listener may be added once for each sensor type; a second call does not change its
    // interval.
    for (Registration* r : m_registrations)
        if (r->listener == &listener && r->type == sensorType) return E_OBJ_ALREADY_EXIST;
    auto* r = new Registration;
    r->listener = &listener;
    r->type = sensorType;
    r->interval = interval;
    r->dataChanged = dataChanged;
    // The first sample comes one full interval after the call, not at once.
    r->due = osp::detail::clock().effectiveNow() + interval;
    scheduleSample(r);
    m_registrations.push_back(r);
    return E_SUCCESS;
}

result SensorManager::RemoveSensorListener(ISensorEventListener& listener, SensorType sensorType)
{
    if (!m_constructed) return E_INVALID_STATE;
    for (auto it = m_registrations.begin(); it != m_registrations.end(); ++it) {
        if ((*it)->listener == &listener && (*it)->type == sensorType) {
            // Cancelled before the delete, or the event would later use a deleted registration.
            osp::detail::clock().cancel((*it)->event);
            delete *it;
            // Erasing invalidates the iterator, so the function returns right after it.
            m_registrations.erase(it);
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

// Removes the listener from every sensor type, unlike the overload above, which stops at one
// match.
result SensorManager::RemoveSensorListener(ISensorEventListener& listener)
{
    if (!m_constructed) return E_INVALID_STATE;
    bool found = false;
    for (auto it = m_registrations.begin(); it != m_registrations.end();) {
        if ((*it)->listener == &listener) {
            osp::detail::clock().cancel((*it)->event);
            delete *it;
            // erase() gives the next entry, so the loop steps forward itself only when nothing was
            // removed.
            it = m_registrations.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found ? E_SUCCESS : E_OBJ_NOT_FOUND;
}

}  // namespace Uix
}  // namespace Osp
