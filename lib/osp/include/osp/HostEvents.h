// The host's own vocabulary, shared by the platform and its test control
// (osp/HostControl.h, in the osp_testing library): what a scheduled event was, and
// what the platform can be told to refuse so that an application's failure paths can
// be run. Nothing here changes behaviour unless a test asks for it.
#pragma once

namespace osp {
namespace control {

// What the platform refuses, to test the application's failure paths.
struct Faults {
    bool noAppFrame = false;         // GetAppFrame answers null
    bool refuseMultipoint = false;   // Touch::SetMultipointEnabled fails
    bool refuseKeyListener = false;  // Control::AddKeyEventListener fails
    bool refuseTimer = false;        // Timer::Construct fails
    bool noAccelerometer = false;    // SensorManager::IsAvailable is false
};

// The kind of a scheduled event that delivered a callback (None: nothing delivered).
enum class Event { None, Timer, Sensor, AudioBufferEnd, Script, Media };

}  // namespace control
}  // namespace osp
