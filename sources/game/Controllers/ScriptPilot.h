#pragma once
// The repository scripts' pilot: when a script says "pilot on", the host asks it
// after every frame for the pad keys to hold, and it answers as a player reading
// the HUD would: the target key until a bandit is marked, the stick (pitch, roll
// and rudder keys) to bring it into the lock cone, the fire key once locked, the
// cannon when close, flares when a missile is locked on the player, and a pull-up
// when the ground comes near. It only chooses keys; it changes nothing in the
// game, so a mission it wins is won by flying and shooting.
//
// The pilot keeps its own small state (pulse timers, the stick's bursts) between
// frames; it forgets it when the mission's clock starts again, or on Reset().
namespace ScriptPilot {

// The keys to hold after this frame (the virtual pad's bits); 0 outside a flight
// (no mission, a cinematic, the player dead).
unsigned Keys();

void Reset();

}  // namespace ScriptPilot
