// The stick: the keys that bring a direction toward the nose, held in bursts
// for a partial deflection, damped against the swing past it.
#include "Common.h"

namespace ScriptPilot {

using namespace key;

namespace {

// A key held for a share of the frames, in bursts: the controls smooth the stick
// over about an eighth of a second, so a share works as a partial deflection, and
// a burst (unlike a one-frame tap) rises past the flight model's dead zone.
const int kBurstFrames = 12;

unsigned Share(float share, float& phase, unsigned key)
{
    phase += 1.f;
    if (phase >= kBurstFrames)
        phase -= kBurstFrames;
    return phase < std::min(1.f, std::max(0.f, share)) * kBurstFrames ? key : 0u;
}

// An angle off and how fast it closes, as one error: the derivative damps the
// swing past the target that a stick held full would make (a quarter second
// late, the pilot needs more of it than a player on the spot would).
const float kDamping = 0.3f;

float Damped(float off, float& previous, float dt)
{
    const float rate = dt > 0.f ? (off - previous) / dt : 0.f;
    previous = off;
    return off + kDamping * rate;
}

}  // namespace

// The stick that brings the direction d (world) toward the nose: roll the target
// over the canopy and pull; near the nose, pitch and rudder by how far off it is.
unsigned Steer(const Screen& s, vec3 d, float dt, State& st)
{
    d.normalize();
    const float f = d.dotProduct(s.forward);
    const float r = d.dotProduct(s.right);
    const float u = d.dotProduct(s.up);
    unsigned keys = 0;
    const float pitchOff = Damped(std::atan2(u, f), st.stick.previousPitch, dt);
    const float yawOff = Damped(std::atan2(r, f), st.stick.previousYaw, dt);
    const float bank = Damped(std::atan2(r, u), st.stick.previousBank, dt);
    st.stick.lastF = f;
    st.stick.lastPitchOff = pitchOff;
    st.stick.lastYawOff = yawOff;
    if (f > 0.9f) {
        keys |= Share(std::fabs(pitchOff) / 1.2f, st.stick.pitchShare, pitchOff > 0.f ? kPitchUp : kPitchDown);
        keys |= Share(std::fabs(yawOff) / 0.25f, st.stick.yawShare, yawOff > 0.f ? kYawLeft : kYawRight);
        return keys;
    }
    keys |= Share(std::fabs(bank) / 1.5f, st.stick.rollShare, bank > 0.f ? kRollRight : kRollLeft);
    // Far off the nose, a full pull: a partial one can hold a turn that circles
    // with the target's own and never closes.
    if (std::fabs(bank) < 0.8f)
        keys |= Share(f < 0.5f ? 1.f : std::fabs(pitchOff) / 0.6f, st.stick.pitchShare, kPitchUp);
    return keys;
}

}  // namespace ScriptPilot
