// The pilot's reaction: screens queued and acted on a reaction time late, his
// own motion anticipated, and the contacts' tracks (velocity from sightings,
// carried on out of view, forgotten when their place shows empty).
#include "Common.h"

namespace ScriptPilot {

using namespace key;

namespace {

// How long a contact out of view is remembered, and how far ahead in time its
// track is carried on.
const int kRememberMs = 20000;
const float kCarrySeconds = 5.f;
// Within this of the nose, a remembered contact would show: gone when it does not.
const float kInViewCos = 0.9f;

}  // namespace

bool React(const Screen& fresh, int now, State& st, Cockpit& c)
{
    st.memory.seen.push_back(fresh);
    while (st.memory.seen.size() >= 2 && st.memory.seen[1].time <= now - kReactionMs)
        st.memory.seen.pop_front();
    if (st.memory.seen.front().time > now - kReactionMs)
        return false;
    c.screen = st.memory.seen.front();
    c.dt = static_cast<float>(now - c.now) / 1000.f;
    c.now = now;
    Screen& s = c.screen;
    // His own aircraft's motion he anticipates, as a player does: its place and
    // attitude carried on by how they moved between the last two screens acted on.
    const Pose seenPose{s.time, s.position, s.forward, s.right, s.up};
    if (st.memory.acted.time > 0 && s.time > st.memory.acted.time && now > s.time) {
        const float k = static_cast<float>(now - s.time) / static_cast<float>(s.time - st.memory.acted.time);
        if (k < 20.f) {
            s.position += (s.position - st.memory.acted.position) * k;
            vec3 f = s.forward + (s.forward - st.memory.acted.forward) * k;
            vec3 r = s.right + (s.right - st.memory.acted.right) * k;
            f.normalize();
            r -= f * r.dotProduct(f);
            r.normalize();
            vec3 u = s.up + (s.up - st.memory.acted.up) * k;
            u -= f * u.dotProduct(f) + r * u.dotProduct(r);
            u.normalize();
            s.forward = f;
            s.right = r;
            s.up = u;
        }
    }
    if (seenPose.time != st.memory.acted.time)
        st.memory.acted = seenPose;
    // The tracks: a contact in view gives its place and, against the last
    // sighting, its velocity; one behind an arrow or out of view is carried on.
    for (Contact& k : s.contacts) {
        auto was = st.memory.tracks.find(k.id);
        if (k.onScreen || k.mapped) {
            // The velocity over at least a fifth of a second.
            if (was == st.memory.tracks.end()) {
                st.memory.tracks[k.id] = Track{k, s.time};
            } else if (s.time - was->second.seenAt >= 200) {
                const float seconds = (s.time - was->second.seenAt) / 1000.f;
                k.velocity = (k.position - was->second.contact.position) / seconds;
                was->second = Track{k, s.time};
            } else {
                k.velocity = was->second.contact.velocity;
            }
        } else if (was != st.memory.tracks.end()) {
            // Out of view behind its arrow: as far as last seen, carried on,
            // and toward the arrow when the track has drifted from it.
            const Contact& last = was->second.contact;
            const float seconds = std::min(kCarrySeconds, (s.time - was->second.seenAt) / 1000.f);
            const vec3 carried = last.position + last.velocity * seconds;
            const vec3 arrow = k.position - s.position;
            vec3 d = carried - s.position;
            const float distance = d.getLength();
            const float ar = arrow.dotProduct(s.right), au = arrow.dotProduct(s.up);
            const float dr = d.dotProduct(s.right), du = d.dotProduct(s.up);
            const float agree = ar * dr + au * du;
            const float norms = std::sqrt((ar * ar + au * au) * (dr * dr + du * du));
            if (norms > 0.f && agree < 0.5f * norms) {
                d = arrow;
                d.normalize();
                k.position = s.position + d * distance;
            } else {
                k.position = carried;
            }
            k.velocity = last.velocity;
            k.ground = last.ground;
        }
    }
    for (auto it = st.memory.tracks.begin(); it != st.memory.tracks.end();) {
        const Contact& last = it->second.contact;
        const float seconds = std::min(kCarrySeconds, (s.time - it->second.seenAt) / 1000.f);
        vec3 d = last.position + last.velocity * seconds - s.position;
        const float distance = d.getLength();
        const bool shown = Find(s, it->first) != nullptr;
        // Forgotten after a while, or when where it should be is in view and empty.
        if (!shown && (s.time - it->second.seenAt > kRememberMs ||
                       (s.time - it->second.seenAt > 1000 && d.dotProduct(s.forward) > kInViewCos * distance))) {
            it = st.memory.tracks.erase(it);
            continue;
        }
        if (!shown) {
            Contact k = last;
            k.position = last.position + last.velocity * seconds;
            k.onScreen = false;
            k.marked = false;
            s.contacts.push_back(k);
        }
        ++it;
    }
    // A missile unit whose track heads for the player flies at him; so does one
    // out of view on his tail, close (his own turns hide its track).
    for (Contact& k : s.contacts) {
        const vec3 toUs = s.position - k.position;
        const float v = k.velocity.getLength();
        const bool tail = !k.onScreen && toUs.dotProduct(s.forward) > 0.f && toUs.getLength() < kOutrunRange;
        k.atUs = k.missileUnit && (tail || (v > 100.f && k.velocity.dotProduct(toUs) > 0.8f * v * toUs.getLength()));
    }
    return true;
}

}  // namespace ScriptPilot
