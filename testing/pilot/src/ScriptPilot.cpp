// The scripts' pilot: each frame, Look reads the screen, React hands the parts a
// screen a reaction time old, and the parts choose the keys. The folder, a part
// a file, each writing only its own slice of the State (PilotParts.h):
//   ScriptPilot.cpp   Keys and Reset: the parts in their order, the pulse keys
//                     held last frame, the log line (State::lastPulses, nextLog)
//   Common.h          what several parts use: the floor over the ground, reaches,
//                     Pulse, a contact's lead, side headings
//   Look.cpp          the screen read off the level (State::eyes)
//   React.cpp         the reaction delay, his own motion, the tracks (State::memory)
//   Evade.cpp         flares, break turns, the afterburner (State::evasion)
//   ChooseTarget.cpp  the bandit to fight, the target key (State::targeting)
//   Fly.cpp           the ground, the area, zones, ceilings, runs, the chase (State::flying)
//   Steer.cpp         the stick toward a direction (State::stick)
//   Weapons.cpp       the weapon key, missiles, the cannon (State::weapons)
#include "pilot/ScriptPilot.h"
#include "pilot/PilotParts.h"

#include "osp/Log.h"

namespace ScriptPilot {

using namespace key;

namespace {
State s_state;
Cockpit s_cockpit;
}  // namespace

void Reset()
{
    s_state = State();
    s_cockpit = Cockpit();
}

unsigned Keys()
{
    Screen fresh;
    if (!Look(fresh, s_state))
        return 0;
    if (fresh.time < s_cockpit.now)
        s_cockpit = Cockpit();
    Cockpit& c = s_cockpit;
    const int now = fresh.time;
    if (!React(fresh, now, s_state, c))
        return 0;
    unsigned keys = Evade(c, s_state);
    const Choice choice = ChooseTarget(c, s_state);
    keys |= choice.keys;
    const Flight flight = Fly(c, choice, s_state);
    keys |= flight.keys | Weapons(c, choice, flight.chasing, s_state);
    s_state.lastPulses = keys & kPulses;
    if (c.now >= s_state.nextLog) {
        s_state.nextLog = c.now + 1000;
        __App_info("Pilot", __LINE__,
                   "keys %x target %d height %.0f nose %.2f off %.3f %.3f climb %.2f seen %d zones %d", keys,
                   s_state.targeting.target, flight.height, s_state.stick.lastF, s_state.stick.lastPitchOff,
                   s_state.stick.lastYawOff, c.screen.forward.Z, static_cast<int>(c.screen.contacts.size()),
                   static_cast<int>(c.screen.zones.size()));
    }
    return keys;
}

}  // namespace ScriptPilot
