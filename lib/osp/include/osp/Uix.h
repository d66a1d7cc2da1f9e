// Sensors. A listener added for the acceleration sensor receives a sample every
// `interval` ms on the application thread; with dataChanged = true a sample equal to
// the last one delivered to that listener is skipped. Samples are in g: keys 1, 2, 3
// are the x, y and z axes (floats), key 0 the timestamp (ms, long long).
#pragma once

#include "osp/Base.h"

#include <vector>

namespace Osp {
namespace Uix {

using Base::Object;

enum SensorType {
    SENSOR_TYPE_ACCELERATION = 0,
    SENSOR_TYPE_MAGNETIC = 1,
    SENSOR_TYPE_PROXIMITY = 2,
    SENSOR_TYPE_TILT = 3,
};

typedef int SensorDataKey;
enum {
    ACCELERATION_DATA_KEY_TIMESTAMP = 0,
    ACCELERATION_DATA_KEY_X = 1,
    ACCELERATION_DATA_KEY_Y = 2,
    ACCELERATION_DATA_KEY_Z = 3,
};

class SensorData {
public:
    SensorData() = default;
    SensorData(SensorType type, long long timestamp, float x, float y, float z)
        : m_type(type), m_timestamp(timestamp), m_x(x), m_y(y), m_z(z)
    {}
    // E_INVALID_ARG for a key the sample does not carry (or of the other type).
    result GetValue(SensorDataKey key, float& value) const;
    result GetValue(SensorDataKey key, long long& value) const;
    SensorType GetSensorType() const { return m_type; }

private:
    SensorType m_type = SENSOR_TYPE_ACCELERATION;
    long long m_timestamp = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
};

class ISensorEventListener {
public:
    virtual ~ISensorEventListener();
    // timestamp: the platform's ticks (ms) when the sample was taken.
    virtual void OnDataReceived(SensorType sensorType, SensorData& sensorData, long long timestamp) = 0;
};

class SensorManager : public Object {
public:
    SensorManager();
    ~SensorManager() override;  // removes its listeners
    SensorManager(const SensorManager&) = delete;
    SensorManager& operator=(const SensorManager&) = delete;

    // E_INVALID_STATE when already constructed.
    result Construct();
    // Only the acceleration sensor exists (unless the host switched it off).
    bool IsAvailable(SensorType sensorType) const;
    // Interval limits of a sensor in ms; E_DEVICE_UNAVAILABLE for a missing sensor.
    result GetMinInterval(SensorType sensorType, long& interval) const;
    result GetMaxInterval(SensorType sensorType, long& interval) const;
    // Errors: E_INVALID_STATE before Construct; E_DEVICE_UNAVAILABLE for a sensor that
    // is not available; E_OUT_OF_RANGE for an interval outside the limits;
    // E_OBJ_ALREADY_EXIST when this listener already listens to that sensor here.
    result AddSensorListener(ISensorEventListener& listener, SensorType sensorType, long interval, bool dataChanged);
    // E_OBJ_NOT_FOUND when it was not listening.
    result RemoveSensorListener(ISensorEventListener& listener, SensorType sensorType);
    result RemoveSensorListener(ISensorEventListener& listener);

    struct Registration;

private:
    bool m_constructed = false;
    std::vector<Registration*> m_registrations;
};

}  // namespace Uix
}  // namespace Osp
