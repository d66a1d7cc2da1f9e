#pragma once
// The accelerometer listener: keeps the two latest samples in accBase and accD,
// which the touch screen polls.
#include <osp/Uix.h>

class AccelerometerPlayer : public Osp::Uix::ISensorEventListener
{
public:
    // Constructs the sensor manager; true when the platform agrees.
    bool RegisterSensor();
    // Samples every 100 ms, only when they change; true when listening.
    bool StartSensor();
    // False, still listening, when the platform refuses to remove the listener.
    bool StopSensor();
    bool UnRegisterSensor() { return StopSensor(); }
    bool IsStarted() const { return m_started; }

    void OnDataReceived(Osp::Uix::SensorType sensorType, Osp::Uix::SensorData& sensorData,
                        long long timestamp) override;

private:
    Osp::Uix::SensorManager m_sensorManager;
    bool m_started = false;
};
