#pragma once
// The repository scripts' pilot: when a script says "pilot on", the host asks it
// after every frame for the pad keys to hold, and it answers as a player reading
// the HUD would: the target key until a bandit is marked (a missile unit on its
// way to what he defends, or flying at him, first; a bandit chased long without a
// lock is left a while), the stick (pitch, roll and rudder keys) to bring it into
// the lock cone, the fire key once locked, the cannon when close, flares when a
// missile is locked on the player, the afterburner to meet a strike or to run out
// of a circling fight, a pull-up when the ground comes near, a turn away from the
// flak zones and under the radar's ceiling, and a turn back into the mission's
// area. It only chooses keys; it changes nothing in the game, so a mission it
// wins is won by flying and shooting.
//
// It reads what the screen shows a player (PilotParts.h: Look; the marks' world
// points where a player reads an icon's place and label), and acts on it a
// reaction time later. It is test support, not part of the game: the executable offers it to the host
// (osp/Host.h offerPilot), which installs it when a script says "pilot on". Its
// parts (PilotParts.h) are tested one by one.
//
// The pilot keeps its own small state (pulse timers, the stick's bursts) between
// frames; it forgets it when the mission's clock starts again, or on Reset().
namespace ScriptPilot {

// The keys to hold after this frame (the virtual pad's bits); 0 outside a flight
// (no mission, a cinematic, the player dead).
unsigned Keys();

void Reset();

}  // namespace ScriptPilot
