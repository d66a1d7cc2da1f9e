// The platform's parts, each with its own state (internal to the layer):
//   Clock.h         virtual or wall time, frame cost, the one queue of due events
//   AppRun.h        the running application, its frame, one callback at a time
//   Input.h         touches and keys to the frame's listeners, tilt
//   Services.h      platform settings, screen-on, the faults a test asked for
//   AudioCapture.h  what the audio outputs played: memory or a WAV file
//   OutputStage.h   the gain and limiter each audio output's sound passes (one per output)
//   Frames.h        presented frames, run limits, screenshots
//   HostLog.h       log lines and the fatal failure
//   HostSetup.h     host kind, window, home folder, the script's lines
//   ScriptRun.h     the script played: its waits, what the application shows, the pad
// and the runs that tie them together.
#pragma once

#include "AppRun.h"
#include "AudioCapture.h"
#include "Clock.h"
#include "Frames.h"
#include "HostLog.h"
#include "HostSetup.h"
#include "Input.h"
#include "ScriptRun.h"
#include "Services.h"

#include "osp/Collection.h"

#include <string>

namespace osp {
namespace detail {

// Every part back to a fresh run: virtual clock at 0, no events, default settings.
void resetPlatform();

// Runs the application created by factory on the current host; see Application::Execute.
result executeApplication(Osp::App::ApplicationInstanceFactory factory);
// A run ends after a request to end, a fatal failure, or a frame or time limit.
bool stopWanted();
// Ends the run when the GL part reported a failure during the last callback.
void checkGl();
// The host loops, entered after a successful initialisation.
void runHeadless();
void runWindow();
// Window host set-up: opens SDL video and the window; false with a message when not possible.
bool openWindow(std::string& message);
void closeWindow();

}  // namespace detail
}  // namespace osp
