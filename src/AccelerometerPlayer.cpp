/*
 * Turns acceleration events into the newest sample in accBase and its change since the one before
 * in accD. Samples count only between a successful StartSensor and StopSensor.
 */
#include "AccelerometerPlayer.h"

#include "BaiGlobals.h"

using namespace Osp::Uix;

bool AccelerometerPlayer::RegisterSensor()
{
    return m_sensorManager.Construct() == E_SUCCESS;
}

bool AccelerometerPlayer::StartSensor()
{
    if (m_started)
        return true;
    if (!m_sensorManager.IsAvailable(SENSOR_TYPE_ACCELERATION))
        return false;
    if (m_sensorManager.AddSensorListener(*this, SENSOR_TYPE_ACCELERATION, 100, true) != E_SUCCESS)
        return false;
    m_started = true;
    return true;
}

bool AccelerometerPlayer::StopSensor()
{
    if (m_started) {
        if (m_sensorManager.RemoveSensorListener(*this, SENSOR_TYPE_ACCELERATION) != E_SUCCESS)
            return false;
        m_started = false;
    }
    return true;
}

void AccelerometerPlayer::OnDataReceived(SensorType sensorType, SensorData& sensorData, long long timestamp)
{
    if (!m_started || sensorType != SENSOR_TYPE_ACCELERATION)
        return;
    // Copied before accBase is overwritten: x going from 0.25 to 0.75 leaves 0.5 in accD[0].
    const float previous[3] = {accBase[0], accBase[1], accBase[2]};
    float x = 0.0f, y = 0.0f, z = 0.0f;
    sensorData.GetValue(ACCELERATION_DATA_KEY_X, x);
    sensorData.GetValue(ACCELERATION_DATA_KEY_Y, y);
    sensorData.GetValue(ACCELERATION_DATA_KEY_Z, z);
    accBase[0] = x;
    // Stored negated, so a y of 0.5 becomes -0.5 and accD[1] follows the flipped axis.
    accBase[1] = -y;
    accBase[2] = z;
    for (int i = 0; i < 3; ++i)
        accD[i] = accBase[i] - previous[i];
}
