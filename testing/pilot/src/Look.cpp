// The pilot's eyes: what the screen shows a player, read off the running level
// into a Screen (the view and instruments, the terrain ahead, the HUD's marks, a
// glance at the pause map, the zones drawn or that hit him).
#include "Common.h"

#include "game/Controllers/PlayerController.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Minimap.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerZone.h"
#include "game/Objects/CDynamicObject.h"

namespace ScriptPilot {

using namespace key;

namespace {

const float kLookAheadSeconds = 2.f;
// Round where a zone he cannot see hit him, the pilot keeps out of this much
// more sky than the places of its hits span: its true size he cannot know, and
// what hits from nowhere (a radar's cover) is wide, so he keeps under the height
// it hit him at for a long way round.
const float kHitPatch = 300000.f;

// What the pilot makes of a zone not drawn from the places it hit him: a layer
// over them, from well under the lowest hit, as wide as they span and a margin
// (a layer that starts low is flown round, as a column is).
SeenZone HitPatch(int id, const std::vector<vec3>& hits)
{
    SeenZone z;
    z.id = id;
    z.column = false;
    float low = 3.4e38f;
    for (const vec3& h : hits) {
        z.centre += vec3(h.X, h.Y, 0.f);
        low = std::min(low, h.Z);
    }
    z.centre = z.centre * (1.f / static_cast<float>(hits.size()));
    float spread = 0.f;
    for (const vec3& h : hits)
        spread = std::max(spread, vec3(h.X - z.centre.X, h.Y - z.centre.Y, 0.f).getLength());
    z.radius = spread + kHitPatch;
    z.floor = low - kHiddenLayerDrop;
    return z;
}

// How often the pilot glances at the pause map.
const int kMapEveryMs = 4000;
// The path ahead is read this far (seconds of flight).
const float kPathSeconds = 4.f;

float GroundBelow(const CLevel* level, const vec3& p)
{
    float ground = 0.f;
    if (!level->TerrainHeight(p, ground))
        ground = 0.f;
    return std::max(ground, 0.f);
}

}  // namespace

bool Look(Screen& s, State& st)
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || level->m_cinematic || !level->m_playerController)
        return false;
    PlayerController* player = static_cast<PlayerController*>(level->m_playerController);
    const CDynamicObject* me = player->GetObject();
    if (!me || player->IsDead() || !player->m_active || me->m_destroyed)
        return false;
    if (level->m_currentTime < st.eyes.lastTime)
        st = State();
    st.eyes.lastTime = level->m_currentTime;
    s = Screen();
    s.time = static_cast<int>(level->m_currentTime);
    // The view and the instruments.
    s.position = me->m_position;
    s.forward = me->m_forward;
    s.right = me->m_right;
    s.up = me->m_up;
    s.speed = me->m_effectiveSpeed;
    s.health = player->m_energy;
    const Weapon* flares = player->m_weaponPack.GetFlareWeapon();
    s.flares = flares ? flares->m_ammo : 0;
    const Weapon* weapon = player->m_weaponPack.GetCurrentWeapon();
    s.weaponEmpty = !weapon || weapon->m_ammo <= 0;
    s.validTarget = player->m_validTarget;
    s.locked = player->m_locked;
    s.outOfArea = player->m_outOfZone;
    const vec3& p = s.position;
    s.groundBelow = GroundBelow(level, p);
    s.ahead = p + s.forward * (std::max(s.speed, 1000.f) * kLookAheadSeconds);
    s.groundAhead = GroundBelow(level, s.ahead);
    const float step = std::max(s.speed, 1000.f) * 0.5f;
    for (float t = 0.5f; t <= kPathSeconds; t += 0.5f) {
        const vec3 at = p + s.forward * (step * t * 2.f);
        s.clearanceAhead = std::min(s.clearanceAhead, at.Z - GroundBelow(level, at));
    }
    if (vec3(s.forward.X, s.forward.Y, 0.f).getLength() > 0.01f) {
        for (int i = 0; i < Screen::kSideHeadings; ++i) {
            const vec3 heading = SideHeading(s.forward, i);
            for (float t = 0.5f; t <= kPathSeconds; t += 0.5f) {
                const vec3 at = p + heading * (step * t * 2.f);
                s.clearanceLevel[i] = std::min(s.clearanceLevel[i], p.Z - GroundBelow(level, at));
            }
        }
    }

    // The HUD's marks over the last picture. An icon's place on screen and the
    // distance its label gives (or, unlabelled, its model's size) place it; an
    // arrow gives only a direction, placed by the pilot's memory (React).
    for (const CLevel::HudMark& m : level->HudMarks()) {
        switch (m.kind) {
        case CLevel::HudMark::kEnemy:
        case CLevel::HudMark::kAlly: {
            Contact k;
            k.id = m.object;
            k.hostile = m.kind == CLevel::HudMark::kEnemy;
            k.missileUnit = m.unitKind == 6 || m.unitKind == 7;
            k.marked = m.marked;
            k.onScreen = !m.arrow;
            if (m.arrow) {
                // Out of view toward the arrow: just past the view's edge, for
                // all the arrow tells (turning toward it brings it in view).
                k.position =
                    p + ((s.right * (m.x / 100.f) - s.up * (m.y / 100.f)) * 0.94f + s.forward * 0.34f) * 30000.f;
            } else {
                k.position = m.at;
                k.ground = m.at.Z - GroundBelow(level, m.at) < kFloor;
            }
            s.contacts.push_back(k);
            break;
        }
        case CLevel::HudMark::kMissile:
            // The arrow grows with the missile's distance up to 200000, read to
            // a pixel of its 32; a missile in view is as far as it looks.
            s.missiles.push_back(m.arrow ? std::round((m.length - 1.f) * 32.f) / 32.f * 200000.f
                                         : (m.at - p).getLength());
            break;
        case CLevel::HudMark::kDefended:
            s.defending = true;
            s.defended.push_back(m.at);
            break;
        default: break;
        }
    }

    // Now and then a glance at the pause map: every unit's place on the plan
    // (its height as the ground there, or as last seen), the ones not on the
    // HUD added as out of view.
    if (s.time >= st.eyes.nextMap) {
        st.eyes.nextMap = s.time + kMapEveryMs;
        for (const Minimap::Actor& a : Minimap::Actors()) {
            if (!a.enemy || a.icon == Minimap::Actor::kMissile || Find(s, a.object))
                continue;
            Contact k;
            k.id = a.object;
            k.hostile = true;
            k.missileUnit = a.icon == Minimap::Actor::kMissileUnit;
            k.ground = a.icon == Minimap::Actor::kGround;
            k.onScreen = false;
            k.mapped = true;
            k.position = vec3(a.at.X, a.at.Y, 0.f);
            const auto was = st.memory.tracks.find(a.object);
            k.position.Z = k.ground                        ? GroundBelow(level, k.position)
                           : was != st.memory.tracks.end() ? was->second.contact.position.Z
                                                           : p.Z;
            s.contacts.push_back(k);
        }
    }

    // The zones that hit the player: those drawn (on the map or in the world),
    // and those whose hits he took (the damage shows where he was).
    const bool hit = st.eyes.lastSeenHealth < 1e8f && s.health < st.eyes.lastSeenHealth - 0.01f;
    st.eyes.lastSeenHealth = s.health;
    if (const CTriggerManager* triggers = level->m_triggerManager) {
        const int stage = triggers->m_currentStage;
        for (int n = 0; n <= stage && n < static_cast<int>(triggers->m_stages.size()); ++n) {
            for (unsigned i = 0; i < triggers->m_stages[n].size(); ++i) {
                CTrigger* t = triggers->m_stages[n][i];
                if (t->m_done || t->GetType() != TRIGGER_ZONE)
                    continue;
                CTriggerZone* zone = static_cast<CTriggerZone*>(t);
                if (zone->IsVisible() && !zone->IsHitZone() && zone->m_zoneType == 0) {
                    // A drawn square over the player that does not hit: the area
                    // he flies in, its lid the area's ceiling (one at the game's
                    // own ceiling, which every mission has, tells nothing new).
                    const vec3& c = zone->m_position;
                    const float top = c.Z + zone->m_height;
                    if (std::fabs(p.X - c.X) < zone->m_radius && std::fabs(p.Y - c.Y) < zone->m_radius &&
                        top < PlayerController::kCeiling)
                        s.lid = std::min(s.lid, top);
                    continue;
                }
                if (!zone->IsHitZone() || !zone->HitPlayer())
                    continue;
                const int id = n * 1000 + static_cast<int>(i);
                if (zone->IsVisible()) {
                    // Drawn: where it stands, how wide and how high, as drawn.
                    SeenZone z;
                    z.id = id;
                    z.centre = zone->m_position;
                    z.radius = zone->m_radius;
                    z.column = zone->m_zoneType != 1;
                    z.floor = zone->m_position.Z;
                    z.top = zone->m_position.Z + zone->m_height;
                    s.zones.push_back(z);
                    continue;
                }
                // Not drawn: a hit taken in it, with no missile or gun to show
                // for it, tells him only that he was hit, and where he was.
                if (hit && zone->playerIsInside())
                    st.eyes.zoneHits[id].push_back(p);
                const auto learnt = st.eyes.zoneHits.find(id);
                if (learnt != st.eyes.zoneHits.end())
                    s.zones.push_back(HitPatch(id, learnt->second));
            }
        }
    }
    return true;
}

}  // namespace ScriptPilot
