/*
 * Runs the shared effects of a mission: explosions, pools of fire and smoke, dust trails, clouds,
 * the sun's flares, flak and the missile lights. The constructor fills the pools and hangs the
 * nodes in the scene; Update then advances the clouds, sun, lights, flak and fires, while the Set,
 * Get and Start methods place or hand out an effect at once, often from the next slot of a ring,
 * so a new effect may overwrite an old one. Clouds and sun flares carry state from one update to
 * the next: a count of visible groups, a fade clock, and a one-shot flag for the first cloud
 * placement.
 */
#include "game/Effects/GameFx.h"

#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/CEngine.h"
#include "game/Effects/CBillboardCustomSceneNode.h"
#include "game/Effects/DamageFx.h"
#include "game/Effects/DustTrailFX.h"
#include "game/Effects/FireParticlesFx.h"
#include "game/Effects/FlareFX.h"
#include "game/Effects/FxCommon.h"
#include "game/Effects/SplashFX.h"
#include "game/Effects/SunReflexFX.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Terrain/Landscape.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Weapons/CPoolObjects.h"
#include "game/Weapons/WeaponMath.h"
#include "gameutil/GameMath.h"

#include "core/engineMath.h"
#include "scene/IBillboardSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ILightSceneNode.h"
#include "scene/ITimelineController.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

#include "CSoundPackDef.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>

// The share of the cloud groups that may be visible: with 14 groups, 0.5 stops hidden ones from
// being shown once 7 are visible. Lowering it hides no group that is already shown, and the first
// placement ignores it.
float g_cloudAmount = 1.f;
// Raised at the end of the constructor and lowered by the first UpdateClouds, which places all the
// groups at once while it is set.
bool m_setCloudInitPosition = false;

namespace
{
typedef GameFx::vec3 vec3;

const int flareSizes[GameFx::kFlares] = {30, 10, 20, 20, 30, 60};
const char flareTex[GameFx::kFlares][20] = {"Flare_3.tga", "Flare_1.tga", "Flare_3.tga",
                                            "Flare_1.tga", "Flare_3.tga", "shineFlare.tga"};
// Nothing writes them: the six flares draw black with alpha 0.
const engine::video::SColor flareColor[GameFx::kFlares] = {};

// The platform answers OpenGL ES version 2, which doubles the cloud layer.
int GGetOpenGLESVersion()
{
    return 2;
}

// Cuts the fraction, then keeps only the low eight bits: 99.9 gives 99, but 300 gives 44 and -1
// gives 255. Callers have to keep the value within 0 to 255 themselves.
unsigned char Byte(float v)
{
    return static_cast<unsigned char>(static_cast<int>(v));
}

vec3 Normalised(vec3 v)
{
    v.normalize();
    return v;
}

// (x, y) turned by the angle in degrees, counter-clockwise.
vec3 Turned(float x, float y, float degrees)
{
    // Turning (1, 0) by 90 gives (0, 1). The result lies flat, with z at 0, so callers add any
    // height themselves.
    const float a = degrees * engine::core::PI / 180.f;
    const float c = std::cos(a), s = std::sin(a);
    return vec3(x * c - y * s, x * s + y * c, 0.f);
}

AnimationManager* Animations()
{
    CLevel* level = CLevel::PeekInstance();
    return level ? level->m_animationManager : nullptr;
}

// An explosion animation of the pool, placed: a delay of 0 starts its clip at
// once, a longer one leaves the start to the pool's update. Null when the
// mission has no animations.
AnimationNode* Explosion(int kind, bool faceCamera, float scale, int delay, const vec3& direction, const vec3& at,
                         int fadeOut)
{
    AnimationManager* animations = Animations();
    AnimationNode* anim =
        animations ? animations->SetNewAnimation(kind, faceCamera, scale, delay, nullptr, direction, at) : nullptr;
    if (!anim)
        return nullptr;
    if (delay == 0)
        anim->StartAnim("anim1", false);
    anim->m_delayedLoop = false;
    // The animation itself is the callback's user data, so it has to outlive the timeline's use of
    // it.
    if (engine::scene::ITimelineController* timeline = anim->GetTimeline())
        timeline->setCallback(&AnimationNode::AnimCtrlCallback, anim);
    if (engine::scene::ISceneNode* node = anim->GetSceneNode()) {
        // A delayed animation is positioned now but not shown here, or it would stand still in the
        // air until its clip starts.
        if (delay == 0)
            node->setVisible(true);
        // The pool's update keeps an unfollowed node at its offset.
        node->setPosition(at);
    }
    anim->SetFadeOut(fadeOut);
    return anim;
}
} // namespace

// Changes only the group. The manager's count of visible groups is kept by UpdateClouds, which
// must raise or lower m_visibleCloudGroups next to each call.
void CloudGroup::setVisible(bool v)
{
    m_visible = v;
    for (unsigned i = 0; i < m_billboards.size(); ++i)
        m_billboards[i]->setVisible(v);
}

void CloudGroup::setVisible(bool v, const engine::video::SColor& top, const engine::video::SColor& bottom)
{
    m_visible = v;
    for (unsigned i = 0; i < m_billboards.size(); ++i) {
        // Colours go in before the billboard is shown, so it never appears with those of its last
        // use.
        m_billboards[i]->setColor(top, bottom);
        m_billboards[i]->setVisible(v);
    }
}

void CloudGroup::setColors(const engine::video::SColor& top, const engine::video::SColor& bottom)
{
    for (unsigned i = 0; i < m_billboards.size(); ++i)
        m_billboards[i]->setColor(top, bottom);
}

// Both values are globals that outlive a manager, so they have to be put back by hand. The next
// constructor raises the placement flag again.
void GameFx::ResetStatics()
{
    g_cloudAmount = 1.f;
    m_setCloudInitPosition = false;
}

// Without a scene the nodes, clouds and sun flares are left out, but the fire, smoke and damage
// pools are still filled, so methods that index those pools need no null check. A node made with
// new brings one reference, which the destructor drops; addChild gives the scene its own.
GameFx::GameFx()
{
    engine::scene::ISceneManager* scene = fx::Scene();
    if (scene) {
        m_sunReflex = new SunReflexFX();
        scene->getRootSceneNode()->addChild(m_sunReflex);
        m_splash = new SplashFX();
        scene->getRootSceneNode()->addChild(m_splash);
        m_playerFlares = new FlareFX();
        scene->getRootSceneNode()->addChild(m_playerFlares);
        // Kept until the manager goes, whatever the scene does first.
        for (int i = 0; i < 2; ++i) {
            m_lights[i] = scene->addLightSceneNode(nullptr, vec3(0.f, 0.f, 0.f),
                                                   engine::video::SColorf(1.f, 1.f, 1.f, 1.f), 700.f, -1);
            if (!m_lights[i])
                continue;
            // The scene made this light and owns the reference it came with; this second one is
            // what the destructor drops.
            m_lights[i]->grab();
            engine::video::SLight light = m_lights[i]->getLightData();
            const float k = static_cast<float>(m_lightIntensity);
            light.AmbientColor = engine::video::SColorf(0.f, 0.f, 0.f, 1.f);
            light.DiffuseColor =
                engine::video::SColorf(m_lightColor[0] * k, m_lightColor[1] * k, m_lightColor[2] * k, 1.f);
            light.SpecularColor = engine::video::SColorf(m_lightColor[0] * k / 2.f, m_lightColor[1] * k / 2.f,
                                                         m_lightColor[2] * k / 2.f, 1.f);
            light.CastShadows = 0;
            // The data was copied out above, so the changes reach the node only through this call.
            m_lights[i]->setLightData(light);
            // Visibility doubles as the light's on switch: StartMissileLight shows it, and
            // UpdateLights skips it while hidden.
            m_lights[i]->setVisible(false);
        }
    }
    m_stripLayout.Position.Data = m_stripTemplate;
    for (FireParticlesFx*& fire : m_smallFires)
        fire = new FireParticlesFx(false);
    // Both counts become 14, which makes 196 billboards. They must be set before CreateClouds,
    // which sizes its arrays from them.
    m_cloudGroupCount = m_cloudsPerGroup = GGetOpenGLESVersion() == 2 ? 14 : 7;
    CreateClouds();
    CreateFlares();
    for (FireParticlesFx*& smoke : m_smokes)
        smoke = new FireParticlesFx(true);
    for (FireParticlesFx*& fire : m_bigFires)
        fire = new FireParticlesFx(false);
    for (DamageFx*& fire : m_billFires)
        fire = new DamageFx(nullptr, true);
    m_setCloudInitPosition = true;
}

// Plain objects are deleted, while scene nodes are only dropped, since the scene may still hold
// its own reference. Strips and damage fires handed out by getDustTrail and GetBillFire die here,
// so nobody may use such a pointer after the manager is gone.
GameFx::~GameFx()
{
    for (FireParticlesFx* fire : m_smallFires)
        delete fire;
    for (FireParticlesFx* fire : m_smokes)
        delete fire;
    for (FireParticlesFx* fire : m_bigFires)
        delete fire;
    for (DamageFx* fire : m_billFires)
        delete fire;
    for (auto& slot : m_strips)
        for (Strip* strip : slot)
            delete strip;
    for (unsigned g = 0; g < m_cloudGroups.size(); ++g)
        for (unsigned i = 0; i < m_cloudGroups[g].m_billboards.size(); ++i)
            m_cloudGroups[g].m_billboards[i]->drop();
    for (engine::scene::IBillboardSceneNode* flare : m_flares)
        if (flare)
            flare->drop();
    if (m_shine)
        m_shine->drop();
    for (engine::scene::ILightSceneNode* light : m_lights)
        if (light)
            light->drop();
    if (m_sunReflex)
        m_sunReflex->drop();
    if (m_splash)
        m_splash->drop();
    if (m_playerFlares)
        m_playerFlares->drop();
}

// Without a scene the group list stays empty, and Update then leaves the clouds alone. The
// billboards get their look and size here, but their places only in the first UpdateClouds.
void GameFx::CreateClouds()
{
    engine::scene::ISceneManager* scene = fx::Scene();
    if (!scene)
        return;
    m_cloudGroups.resize(static_cast<size_t>(m_cloudGroupCount));
    const engine::video::SColor white(255, 255, 255, 255);
    for (int g = 0; g < m_cloudGroupCount; ++g) {
        CloudGroup& group = m_cloudGroups[static_cast<size_t>(g)];
        group.m_billboards.reallocate(static_cast<unsigned>(m_cloudsPerGroup));
        for (int j = 0; j < m_cloudsPerGroup; ++j) {
            auto* b = new engine::scene::CBillboardCustomSceneNode(-1, nullptr, vec3(0.f, 0.f, 0.f), {10.f, 10.f},
                                                                   white, white, 0);
            group.m_billboards.push_back(b);
            b->setUpMode(1);
            engine::video::SMaterial& material = *b->getMaterial(0);
            fx::SetEffectMaterial(material, engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, nullptr);
            b->setAutomaticCulling(engine::scene::EAC_FRUSTUM_BOX);
            const char* texture = "smoke2.tga";
            float turn = 0.f;
            // The first test wins where both fit, as for 7. Of 14 billboards, 1, 4, 7, 10 and 13
            // take cloud2.tga, 3 and 11 take cloud.tga, and the other seven keep smoke2.tga. The
            // turn grows with the index (4 gives 360 degrees, 7 gives 630).
            if (j % 3 == 1) {
                texture = "cloud2.tga";
                turn = 90.f * j;
            } else if (j % 4 == 3) {
                texture = "cloud.tga";
                turn = 180.f * j;
            }
            material.setTexture(0, fx::Texture(texture));
            if (turn != 0.f || j % 3 == 1 || j % 4 == 3) {
                engine::core::matrix4 m = material.getTextureMatrix(0);
                m.setRotationDegrees(vec3(turn, 0.f, 0.f));
                material.setTextureMatrix(0, m);
            }
            // The scene and the group each hold one reference.
            scene->getRootSceneNode()->addChild(b);
            const float height = static_cast<float>(getRand(17000, 19000));
            const float width = static_cast<float>(getRand(20000, 24000));
            b->setSize({width, height});
        }
    }
}

void GameFx::CreateFlares()
{
    engine::scene::ISceneManager* scene = fx::Scene();
    if (!scene)
        return;
    for (int k = 0; k < kFlares; ++k) {
        engine::scene::IBillboardSceneNode* flare =
            scene->addBillboardSceneNode(nullptr, {10.f, 10.f}, vec3(0.f, 0.f, 0.f), -1);
        if (!flare)
            continue;
        // Matches the drop in the destructor; the reference from the scene manager's call is not
        // ours.
        flare->grab();
        m_flares[k] = flare;
        fx::SetEffectMaterial(flare, engine::video::EMT_TRANSPARENT_ADD_COLOR, fx::Texture(flareTex[k]));
        flare->setSize({static_cast<float>(flareSizes[k]), static_cast<float>(flareSizes[k])});
        m_flareBase[k] = flareColor[k];
        flare->setColor(m_flareBase[k]);
    }
    const engine::video::SColor white(255, 255, 255, 255);
    m_shine =
        new engine::scene::CBillboardCustomSceneNode(-1, nullptr, vec3(0.f, 0.f, 0.f), {10.f, 10.f}, white, white, 0);
    fx::SetEffectMaterial(*m_shine->getMaterial(0), engine::video::EMT_TRANSPARENT_ADD_COLOR,
                          fx::Texture("shineFlare.tga"));
    scene->getRootSceneNode()->addChild(m_shine);
    // Slot 6, after the six flares, belongs to the shine. UpdateSunFlares runs over all seven
    // slots and reads this alpha of 150 as the shine's full strength.
    m_flareBase[6] = engine::video::SColor(150, 240, 240, 240);
    m_shine->setSize({950.f, 950.f});
    m_shine->setColor(m_flareBase[6]);
}

// Advances the effects in a fixed order and starts the second stage of the big fires: when a
// chained fire of type 0 has finished, it bursts and throws two fires of type 1. The smokes and
// the damage fires are not advanced here.
void GameFx::Update(unsigned dt)
{
    if (m_sunReflex)
        m_sunReflex->UpdateSunReflex(dt, m_sunIndex);
    if (m_splash)
        m_splash->Update(dt);
    if (m_playerFlares) {
        // Carried at the speed the player flies now: an aircraft speeding up or
        // braking left them behind the camera, or ahead of the aircraft.
        const CLevel* level = CLevel::PeekInstance();
        const CDynamicObject* player = level ? level->GetPlayerAircraft() : nullptr;
        m_playerFlares->Update(dt, player ? player->m_effectiveSpeed : -1.f);
    }
    UpdateSunFlares(dt);
    if (!m_cloudGroups.empty())
        UpdateClouds(dt);
    UpdateLights(dt);
    CLevel* level = CLevel::PeekInstance();
    if (level && level->m_flak && level->m_running)
        UpdateFlakGun(dt);
    for (int i = 0; i < kBigFires; ++i) {
        FireParticlesFx* fire = m_bigFires[i];
        fire->Update(static_cast<float>(dt));
        if (fire->m_finished && m_bigFireChained[i] && fire->m_type == 0) {
            // Position and direction are copied first, because the SetFireParticles calls below
            // take the next slots of the same ring and one of them may be this very fire.
            const vec3 from = fire->GetPosition();
            CreateNewBigExplo(from, 1.f);
            const vec3 d = fire->m_direction;
            // The first fragment keeps the old x and the second the old y, with the rest random,
            // so the two part ways but still follow the fire they came from.
            const vec3 first(d.X, getRand(-1.f, 1.f), getRand(-0.3f, 0.6f));
            const float speed1 = static_cast<float>(getRand(4000, 6000));
            SetFireParticles(1, from, first, speed1);
            const vec3 second(getRand(-1.f, 1.f), d.Y, getRand(-0.3f, 0.6f));
            const float speed2 = static_cast<float>(getRand(4000, 6000));
            SetFireParticles(1, from, second, speed2);
        }
    }
    for (FireParticlesFx* fire : m_smallFires)
        fire->Update(static_cast<float>(dt));
}

// The animation is asked for at scale 1 and the size is then set on its node, so without a node
// the explosion keeps its own scale.
void GameFx::CreateNewBigExplo(const vec3& position, float size)
{
    AnimationNode* anim = Explosion(1, true, 1.f, 0, AnimationNode::NoDirection(), position, 40);
    if (anim && anim->GetSceneNode())
        anim->GetSceneNode()->setScale(vec3(size, size, size));
}

// One burst on the ground at once, then three smaller puffs climbing along the normal at delays of
// 800, 1000 and 1100. Size scales the puffs and the first lift (size 2 lifts by 1200) but not the
// puffs' heights of 800, 1500 and 2000. The normal may have any length but zero.
void GameFx::SetGroundExplosion(const vec3& position, const vec3& normal, float size)
{
    const vec3 n = Normalised(normal);
    // The impact's puffs face the camera round their centre: lifted by most of
    // their size, so the ground does not cut them along a straight line.
    Explosion(0, false, size, 0, -n, position + n * (600.f * size), 50);
    // x and y are drawn in separate declarations, which run in order. As two arguments of one call
    // their order would be left to the compiler, and the same random sequence could give another
    // place.
    const float x1 = static_cast<float>(getRand(-40, 40)), y1 = static_cast<float>(getRand(-40, 40));
    Explosion(1, true, size * 0.5f, 800, AnimationNode::NoDirection(), position + n * 800.f + vec3(x1, y1, 0.f), 50);
    const float x2 = static_cast<float>(getRand(-150, 0)), y2 = static_cast<float>(getRand(-100, 100));
    Explosion(1, true, size * 0.6f, 1000, AnimationNode::NoDirection(), position + n * 1500.f + vec3(x2, y2, 0.f), 50);
    const float x3 = static_cast<float>(getRand(-10, 190)), y3 = static_cast<float>(getRand(-140, 140));
    Explosion(1, true, size * 0.4f, 1100, AnimationNode::NoDirection(), position + n * 2000.f + vec3(x3, y3, 0.f), 50);
}

// The limit of 3.2 lies between two height steps: a ground of 3 steps counts as sea (3 is below
// 3.2) and one of 4 does not, with room for rounding. Dry land, or a point with no tile under it,
// is never water.
bool GameFx::IsWater(const vec3& point) const
{
    float height = 0.f;
    if (m_dryLand || !fx::TerrainHeight(point, height))
        return false;
    // The land draws the sea at height byte 3 and below.
    return height <= 3.2f * Landscape::s_VerticalScale * Landscape::s_TerrainScale;
}

// Answers whether a splash was started, so false means land, no tile or no splash node. IsWater
// has already found a height at this point, which is why the second lookup's answer is not
// checked.
bool GameFx::SetWaterSplash(const vec3& point, float size)
{
    if (!m_splash || !IsWater(point))
        return false;
    float height = 0.f;
    fx::TerrainHeight(point, height);
    // Just above the highest ground drawn as sea, whatever depth lies under it.
    const float sea = std::max(height, 3.2f * Landscape::s_VerticalScale * Landscape::s_TerrainScale);
    m_splash->Start(vec3(point.X, point.Y, sea), size);
    return true;
}

// Layers one large blast: a crater sunk 2000 below the surface, a great fireball above it, a ring,
// three rising columns and four thrown fires. Size scales the explosions but none of the
// distances, so a small size gives small bursts spread just as wide.
void GameFx::SetBigGroundExplosion(const vec3& position, const vec3& normal, float size)
{
    const vec3 n = Normalised(normal);
    const vec3 none = AnimationNode::NoDirection();
    if (AnimationNode* crater = Explosion(0, false, 1.f, 0, -n, position - n * 2000.f, 50))
        if (engine::scene::ISceneNode* node = crater->GetSceneNode())
            node->setScale(vec3(10.f, 10.f, 12.f) * size);
    Explosion(1, true, size * 12.f, 0, none, position + n * 10000.f, 60);
    for (int i = 0; i < 10; ++i) {
        const float scale = getRand(4.5f, 5.5f) * size;
        // Ten steps of 36 degrees close the circle. The ring lies in the level plane whatever the
        // slope; only the lift by up follows the normal.
        const vec3 d = Turned(1.f, 0.f, 36.f * static_cast<float>(i));
        const float up = getRand(3600.f, 4000.f);
        const float out = getRand(11000.f, 15000.f);
        Explosion(1, true, scale, 0, none, position + n * up + d * out, 70);
    }
    for (int i = 0; i < 3; ++i) {
        const float scale = getRand(5.5f, 7.f) * size;
        // The delay of 200 to 400 lets the columns rise after the ring, which starts at once.
        const int delay = getRand(200, 400);
        const vec3 d = Turned(1.f, 0.f, 120.f * static_cast<float>(i));
        const float up = getRand(10000.f, 16000.f);
        Explosion(1, true, scale, delay, none, position + n * up + d * 4000.f, 70);
    }
    for (int i = 0; i < 4; ++i) {
        const vec3 from = position + n * getRand(4000.f, 7000.f);
        const float dx = static_cast<float>(getRand(-5000, 5000)), dy = static_cast<float>(getRand(-5000, 5000));
        // The upward part is fixed and the sideways part random. On level ground the flattest
        // throw is 7071 sideways against 3000 up, about 23 degrees above the horizon; with no
        // sideways part it goes straight up.
        const vec3 direction = Normalised(n * 3000.f + vec3(dx, dy, 0.f));
        const float speed = static_cast<float>(getRand(8000, 12000));
        m_bigFires[m_bigFireNext]->SetParticles(0, from, direction, speed);
        // The slots form a ring: after the last one the next fire goes to slot 0 and replaces what
        // burns there.
        m_bigFireNext = m_bigFireNext >= kBigFires - 1 ? 0 : m_bigFireNext + 1;
    }
}

// Runs two independent timers: bursts in the air ahead of the camera, and, in mode 0 only, a gun
// near the player that fires tracers. Each waits for its clock to pass a random delay, then draws
// a new one.
void GameFx::UpdateFlakGun(unsigned dt)
{
    CLevel* level = CLevel::PeekInstance();
    if (!level)
        return;
    const vec3 p = level->m_cameraControl.m_position;
    const vec3 b = level->m_cameraControl.m_back;
    m_flakBurstClock += static_cast<int>(dt);
    m_flakGunClock += static_cast<int>(dt);
    if (m_flakBurstClock > m_flakBurstDelay) {
        // The camera's back vector points from the view toward the camera, so its negative, laid
        // flat, is the way the camera looks. The burst then falls within 15 degrees to either
        // side.
        const vec3 h0 = -Normalised(vec3(b.X, b.Y, 0.f));
        const vec3 h = Turned(h0.X, h0.Y, static_cast<float>(getRand(-15, 15)));
        const float r = getRand(10000.f, 30000.f);
        const float z = (p + Normalised(b - p) * r).Z;
        const vec3 burst(p.X + h.X * r, p.Y + h.Y * r, getRand(z - 10000.f, z + 10000.f));
        AnimationNode* anim = Explosion(1, true, 1.f, 0, AnimationNode::NoDirection(), burst, 40);
        if (anim && anim->GetSceneNode()) {
            const float s = getRand(0.9f, 1.5f);
            anim->GetSceneNode()->setScale(vec3(s, s, s));
        }
        m_flakBurstClock = 0;
        // Mode 1 waits up to 3000 between bursts, other modes up to 1000, so its sky is about
        // three times quieter.
        m_flakBurstDelay = getRand(0, m_flakMode == 1 ? 3000 : 1000);
        weapons::PlayPositionedSound(soundrow::kEnemyBomb3, burst, 280000.f);
    }
    if (m_flakMode != 0)
        return;
    CDynamicObject* player = level->GetPlayerAircraft();
    if (!m_flakGunActive) {
        // The clock runs on without a player, so a gun that is overdue sets up in the first update
        // that has one.
        if (m_flakGunClock > m_flakGunDelay && player) {
            const vec3 ahead = Normalised(vec3(player->m_forward.X, player->m_forward.Y, 0.f));
            const vec3 side = Normalised(vec3(player->m_right.X, player->m_right.Y, 0.f));
            m_flakGunPos = player->m_position + ahead * getRand(1000.f, 4000.f) + side * getRand(-2000.f, 2000.f);
            m_flakGunPos.Z -= 500.f;
            // Position and aim are fixed here for the whole turn. The gun aims at a point far
            // ahead of the player and above, not at the aircraft itself.
            m_flakAim = player->m_position + player->m_forward * 30000.f;
            m_flakAim.Z += 10000.f;
            m_flakGunActive = true;
            // Puts the clock past any delay drawn below, which is at most 1000, so the next block
            // fires once and ends the turn in this same update.
            m_flakGunClock = 10000;
        }
    }
    if (m_flakGunActive) {
        FireFlakGunCannon();
        if (m_flakGunClock > m_flakGunDelay) {
            m_flakGunActive = false;
            m_flakGunClock = 0;
            m_flakGunDelay = getRand(0, 1000);
        }
    }
}

// Without a pool or a bullet to be had, the shot is skipped along with its sound. The sound is
// placed 1000 units behind the gun, along the line of fire.
void GameFx::FireFlakGunCannon()
{
    CLevel* level = CLevel::PeekInstance();
    Bullets* bullet = level && level->m_bulletPool ? level->m_bulletPool->GetBullet(false, 10000) : nullptr;
    if (!bullet)
        return;
    const vec3 d = Normalised(m_flakAim - m_flakGunPos);
    weapons::PlayPositionedSound(soundrow::kFlakFire, m_flakGunPos - d * 1000.f, 35000.f);
    bullet->Init(nullptr, m_flakGunPos, d, 11000.f, false, 1600);
    bullet->m_sizeFactor = 5.f;
}

void GameFx::SetFireParticles(int type, const vec3& position, const vec3& direction, float speed)
{
    m_bigFires[m_bigFireNext]->SetParticles(type, position, direction, speed);
    // Only type 0 is marked to burst again when it finishes. The fragments are type 1 and clear
    // the mark in their slot, which ends the chain after one generation.
    m_bigFireChained[m_bigFireNext] = type == 0;
    m_bigFireNext = m_bigFireNext >= kBigFires - 1 ? 0 : m_bigFireNext + 1;
}

// Answers the slot used, for SetFireParticlesCollTargetPos. The number stands for this fire only
// until the ring comes round: after kSmallFires more calls the slot belongs to another.
int GameFx::SetFireParticlesColl(int type, const vec3& position, const vec3& direction)
{
    const int slot = m_smallFireNext;
    m_smallFires[slot]->SetParticles(type, position, direction, 0.f);
    m_smallFireNext = m_smallFireNext >= kSmallFires - 1 ? 0 : m_smallFireNext + 1;
    return slot;
}

void GameFx::SetFireParticlesCollTargetPos(const vec3& position, int index)
{
    // Only type 3 follows a target here. The test also keeps an old index from moving the target
    // of a fire of another type that has since taken the slot.
    if (index < 0 || index >= kSmallFires || m_smallFires[index]->m_type != 3)
        return;
    m_smallFires[index]->m_target = position;
}

void GameFx::SetFireParticlesTargetPos(const vec3& position, int index)
{
    if (index < 0 || index >= kBigFires) {
        __App_info("GameFx", __LINE__, "warning: no big fire %d", index);
        return;
    }
    m_bigFires[index]->m_target = position;
}

// Smokes are handed out once each, not in a ring: when all are used, further calls do nothing.
// InitParticles does not give them back.
void GameFx::SetSmokeParticles(const vec3& position)
{
    if (m_smokesUsed >= kSmokes)
        return;
    m_smokes[m_smokesUsed++]->SetParticles(4, position, vec3(0.f, 0.f, 0.f), 0.f);
}

void GameFx::InitParticles()
{
    for (FireParticlesFx* fire : m_smallFires)
        fire->Park();
    for (FireParticlesFx* fire : m_bigFires)
        fire->Park();
}

// Hands out the fires in turn without asking whether one is still in use, so the same object comes
// back after kPoolSize calls. The manager keeps ownership; the caller must not delete it.
DamageFx* GameFx::GetBillFire()
{
    DamageFx* fire = m_billFires[m_billFireNext];
    m_billFireNext = m_billFireNext >= kPoolSize - 1 ? 0 : m_billFireNext + 1;
    return fire;
}

Strip* GameFx::GetNewStrip()
{
    return new Strip();
}

// Searches from m_stripNext for a slot that is not reserved. If it stands at 2 and slot 2 is
// reserved, slot 3 is taken and the next search starts at 4, or at 0 past the end. A slot taken
// without reserve may be wiped and given to someone else later; null means that all are reserved.
Strip** GameFx::getDustTrail(bool reserve)
{
    // At most one round of the pool: with every slot reserved there is none.
    int slot = -1;
    for (int tries = 0; tries < m_poolSize; ++tries) {
        const int candidate = (m_stripNext + tries) % m_poolSize;
        if (!m_stripReserved[candidate]) {
            slot = candidate;
            break;
        }
    }
    if (slot < 0) {
        __App_info("GameFx", __LINE__, "warning: every trail slot is reserved");
        return nullptr;
    }
    if (reserve)
        m_stripReserved[slot] = true;
    // Strips are made the first time a slot is used and only reset after that, so pointers to them
    // stay good until the destructor.
    for (Strip*& strip : m_strips[slot]) {
        if (!strip)
            strip = GetNewStrip();
        *strip = Strip();
    }
    m_stripNext = slot + 1 >= m_poolSize ? 0 : slot + 1;
    return m_strips[slot];
}

// Empties the strips in place. Reservations stay, so holders of a reserved slot keep their strips.
void GameFx::InitDustTrails()
{
    for (auto& slot : m_strips)
        for (Strip* strip : slot)
            if (strip)
                *strip = Strip();
}

// The high greys are cut to a byte and stored with alpha 0, as the real alpha is worked out for
// each group. The low greys stay whole numbers, ready to be blended by height. alphaMax is not cut
// here and has to lie within 0 to 255.
void GameFx::SetAlphaMaxAndColors(int alphaMax, int highTop, int highBottom, int lowTop, int lowBottom)
{
    m_cloudAlphaMax = static_cast<float>(alphaMax);
    const unsigned top = static_cast<unsigned>(highTop) & 0xff;
    const unsigned bottom = static_cast<unsigned>(highBottom) & 0xff;
    m_cloudHighTop = engine::video::SColor(0, top, top, top);
    m_cloudHighBottom = engine::video::SColor(0, bottom, bottom, bottom);
    m_cloudLowTop = lowTop;
    m_cloudLowBottom = lowBottom;
}

// Scatters a group flat, up to 17000 to each side but only 3000 up or down. The billboards are at
// least 20000 wide, so they overlap into one cloud. The array must hold m_cloudsPerGroup entries.
void GameFx::SetRndCloudsGroup(engine::scene::CBillboardCustomSceneNode** billboards, const vec3& centre)
{
    for (int j = 0; j < m_cloudsPerGroup; ++j) {
        const float x = static_cast<float>(getRand(-17000, 17000));
        const float y = static_cast<float>(getRand(-17000, 17000));
        const float z = static_cast<float>(getRand(-3000, 3000));
        billboards[j]->setPosition(centre + vec3(x, y, z));
    }
}

// Keeps a limited set of cloud groups moving with the player: a group fades in as it comes nearer,
// is hidden when far off, and is then set down again ahead of the camera. Each change of
// visibility goes with a change of m_visibleCloudGroups, which must stay in step or the limit
// drifts.
void GameFx::UpdateClouds(unsigned dt)
{
    engine::scene::ISceneManager* scene = fx::Scene();
    engine::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr;
    const vec3 e = camera ? camera->getAbsolutePosition() : vec3();
    const vec3 k = fx::CameraPosition();
    const int n = static_cast<int>(m_cloudGroups.size());
    const float allowed = static_cast<float>(n) * g_cloudAmount;
    if (m_setCloudInitPosition) {
        engine::video::SColor t = m_cloudHighTop, b = m_cloudHighBottom;
        t.A = b.A = Byte(m_cloudAlphaMax);
        for (int i = 0; i < n; ++i) {
            CloudGroup& group = m_cloudGroups[static_cast<size_t>(i)];
            group.setColors(t, b);
            vec3 centre = k;
            // With 14 groups, 0 to 7 start round the camera and 8 to 13 far away. The far ones are
            // hidden by the distance test below in the same update and wait there to be reused.
            if (i > n / 2) {
                centre += vec3(500000.f, 500000.f, 0.f);
            } else {
                const float x = static_cast<float>(getRand(-100000, 100000));
                const float y = static_cast<float>(getRand(-100000, 100000));
                centre += vec3(x, y, 0.f);
            }
            centre.Z = static_cast<float>(getRand(80000, 100000));
            SetRndCloudsGroup(group.m_billboards.pointer(), centre);
            // These colours carry alpha 0. The loop below gives the group its real alpha before
            // the update ends.
            group.setVisible(true, m_cloudHighTop, m_cloudHighBottom);
            group.m_timer = 0;
            ++m_visibleCloudGroups;
        }
    }
    for (int i = 0; i < n; ++i) {
        CloudGroup& group = m_cloudGroups[static_cast<size_t>(i)];
        if (group.m_billboards.size() == 0)
            continue;
        group.m_timer += dt;
        // The squared distance divided by 100000, with the first billboard standing for the group.
        // The limits below are in this unit: 50000 is about 70700 world units, 250000 about 158000
        // and 470000 about 217000.
        const float d = group.m_billboards[0]->getPosition().getDistanceFromSQ(e) / 100000.f;
        engine::video::SColor top, bottom;
        group.m_billboards[0]->getColor(top, bottom);
        // Greys shift from the low to the high colour as the camera climbs: low 100 and high 200
        // give 150 at height 40000. The high colours are grey, so red stands for all three
        // channels.
        const unsigned char topGrey =
            Byte(LinealInter(e.Z, 80000.f, static_cast<float>(m_cloudLowTop), static_cast<float>(m_cloudHighTop.R)));
        const unsigned char bottomGrey = Byte(
            LinealInter(e.Z, 160000.f, static_cast<float>(m_cloudLowBottom), static_cast<float>(m_cloudHighBottom.R)));
        top.R = top.G = top.B = topGrey;
        bottom.R = bottom.G = bottom.B = bottomGrey;
        // Nearer than 50000 the group keeps the alpha it last had, as only this branch changes it,
        // so a cloud does not flicker when the camera flies through.
        if (m_setCloudInitPosition || (d > 50000.f && d < 250000.f && k.Z < 240000.f)) {
            // Full at 50000 and gone at 250000: with a maximum of 200, a group at 150000 gets 100.
            // The cap is needed in the first placement, when a group may stand nearer than 50000.
            float a = LinealInter(d - 50000.f, 200000.f, m_cloudAlphaMax, 0.f);
            if (a > m_cloudAlphaMax)
                a = m_cloudAlphaMax;
            top.A = bottom.A = Byte(a);
            if (!group.m_visible && static_cast<float>(m_visibleCloudGroups) < allowed) {
                ++m_visibleCloudGroups;
                group.setVisible(true, top, bottom);
            } else {
                group.setColors(top, bottom);
            }
        } else if (group.m_visible) {
            group.setColors(top, bottom);
        }
        if (k.Z > 180000.f && !group.m_visible && static_cast<float>(m_visibleCloudGroups) < allowed) {
            // High above the clouds the allowance falls from full at 180000 to nothing at 220000.
            // The lower of this and the group's own alpha is taken, so a faint group is not
            // brightened.
            const float fade = LinealInter(e.Z - 180000.f, 40000.f, m_cloudAlphaMax, 0.f);
            const float a = static_cast<float>(top.A) < fade ? static_cast<float>(top.A) : fade;
            top.A = bottom.A = Byte(a);
            ++m_visibleCloudGroups;
            group.setVisible(true, top, bottom);
        }
        // The fade above reaches zero at this same distance, so the group does not pop out of
        // sight.
        if (d > 250000.f && group.m_visible) {
            --m_visibleCloudGroups;
            group.setVisible(false);
        }
        // Recycling starts well beyond the distance at which groups are hidden. The new place is
        // about 230000 to 245000 ahead, which can still count as too far, so the timer gives the
        // player 2000 ms to approach before the group is moved again.
        if (d > 470000.f && group.m_timer > 2000) {
            const vec3 back = fx::CameraBack();
            vec3 h = Normalised(vec3(back.X, back.Y, 0.f));
            h = -h;
            h.rotateXYBy(static_cast<double>(getRand(-50, 50)), vec3(0.f, 0.f, 0.f));
            const float reach = static_cast<float>(getRand(230000, 245000));
            vec3 centre = e + vec3(h.X, h.Y, 0.f) * reach;
            centre.Z = static_cast<float>(getRand(80000, 100000));
            SetRndCloudsGroup(group.m_billboards.pointer(), centre);
            group.m_timer = 0;
        }
    }
    // Lowered only after the loop, which also reads it to give every group its first colours.
    m_setCloudInitPosition = false;
}

// Tells whether the ground hides the sun and steers the fade as it does so: state 2 fades out or
// is hidden, 1 fades in, 0 is clear. It changes m_sunState and m_sunFadeTime, so it is not a plain
// question and belongs once in each update.
bool GameFx::IsSunOcclusion()
{
    const vec3 s = SUN_POS[m_sunIndex];
    // Only a sun on the horizon, with height zero, is tested against the terrain; a high one is
    // taken as unhidden.
    if (engine::core::isZeroExp(s.Z)) {
        CLevel* level = CLevel::PeekInstance();
        const vec3 k = fx::CameraPosition();
        // Thirty samples reach 90 per cent of the view distance: with a far value of 180000 they
        // lie 5400 apart, and a ridge narrower than that can be missed.
        const float step = fx::CameraFar() * 90.f / 100.f / 30.f;
        vec3 dir = k - s;
        dir.Z *= -140.f;
        dir.normalize();
        for (int i = 1; i <= 30; ++i) {
            const vec3 p = k + dir * (step * static_cast<float>(i));
            if (!level || !level->m_terrainNode)
                break;
            float h = 0.f;
            const bool found = fx::TerrainHeight(p, h);
            if (p.Z < 0.f)
                return false;
            if (found && p.Z < h) {
                if (m_sunState != 2) {
                    m_sunState = 2;
                    // Mirrors the time left so the brightness does not jump. A fade in with 300 of
                    // 1200 left stands at three quarters; turned round it has 900 left, which is
                    // three quarters on the way out too. From rest, 0 becomes a full 1200.
                    m_sunFadeTime = 1200 - m_sunFadeTime;
                }
                return true;
            }
        }
    }
    if (m_sunState == 2) {
        m_sunState = 1;
        m_sunFadeTime = 1200 - m_sunFadeTime;
    } else if (m_sunState == 1 && m_sunFadeTime == 0) {
        m_sunState = 0;
    }
    return false;
}

// Works out one alpha for each of the seven sprites from the sun's fade, weakens it by the sun's
// distance from the screen's centre, and lines the sprites up toward the sun. It needs both the
// first flare and the shine.
void GameFx::UpdateSunFlares(unsigned dt)
{
    if (!m_flares[0] || !m_shine)
        return;
    if (!m_sunFlaresEnabled) {
        for (engine::scene::IBillboardSceneNode* flare : m_flares)
            if (flare && flare->isVisible())
                flare->setVisible(false);
        if (m_shine->isVisible())
            m_shine->setVisible(false);
        return;
    }
    const bool occluded = IsSunOcclusion();
    if (occluded && m_sunFadeTime == 0) {
        for (engine::scene::IBillboardSceneNode* flare : m_flares)
            if (flare)
                flare->setVisible(false);
        m_shine->setVisible(false);
        return;
    }
    if (!occluded && m_sunFadeTime == 0) {
        for (int k = 0; k < 7; ++k)
            m_flareAlpha[k] = static_cast<float>(m_flareBase[k].A);
    } else {
        m_sunFadeTime -= static_cast<int>(dt);
        // Zero is the sign that a fade is over, both here and in IsSunOcclusion, so the clock must
        // stop exactly there.
        if (m_sunFadeTime < 0)
            m_sunFadeTime = 0;
        const float t = static_cast<float>(1200 - m_sunFadeTime);
        for (int k = 0; k < 7; ++k) {
            const float base = static_cast<float>(m_flareBase[k].A);
            if (m_sunState == 1)
                m_flareAlpha[k] = LinealInter(t, 1200.f, 0.f, base);
            else if (m_sunState == 2)
                m_flareAlpha[k] = LinealInter(t, 1200.f, base, 0.f);
        }
    }
    const vec3 k = fx::CameraPosition();
    vec3 back = fx::CameraBack();
    back.normalize();
    const vec3 s = SUN_POS[m_sunIndex];
    const bool high = !engine::core::isZeroExp(s.Z);
    vec3 sun = s;
    // The sun's height follows the camera's: halfway up, at 90000, a high sun stands at 92.5 per
    // cent of its height and a horizon sun at 11500000.
    sun.Z = high ? LinealInter(k.Z, 180000.f, s.Z, s.Z * 85.f / 100.f) : LinealInter(k.Z, 180000.f, 0.f, 23000000.f);
    // SUN_POS holds the sun's place with its sign turned, which is why it is subtracted here and
    // negated for the screen test below.
    const vec3 toSun = Normalised(k - sun);
    // Back points toward the camera, so this is a point 110 units in front of it, from which the
    // sprites are strung out.
    const vec3 base = k - back * 110.f;
    const float d2 = std::fabs(fx::ScreenCentreDistanceSQ(-sun));
    for (int i = 0; i < 7; ++i) {
        engine::scene::ISceneNode* node = i < kFlares ? static_cast<engine::scene::ISceneNode*>(m_flares[i])
                                                      : static_cast<engine::scene::ISceneNode*>(m_shine);
        if (!node)
            continue;
        // Squared pixels: beyond 340 from the centre nothing is shown, and within 160 the sprites
        // keep their full strength.
        if (d2 >= 115600.f) {
            node->setVisible(false);
            continue;
        }
        float a = m_flareAlpha[i];
        if (d2 > 25600.f) {
            // At 240 pixels the shine's 150 drops to about 105. The lower of this and the sun's
            // own fade counts, so neither can brighten what the other has dimmed.
            const float fade = LinealInter(d2 - 25600.f, 108664.f, static_cast<float>(m_flareBase[i].A), 0.f);
            a = fade < a ? fade : a;
        }
        engine::video::SColor colour = m_flareBase[i];
        colour.A = Byte(a);
        // Additive: black or fully transparent adds nothing, so it is not drawn at all.
        node->setVisible(colour.getAlpha() > 0 && (colour.getRed() | colour.getGreen() | colour.getBlue()) != 0);
        if (i < kFlares) {
            m_flares[i]->setColor(colour);
            // The gaps widen along the line: flares 0 to 5 stand at 30, 69, 110, 153, 198 and 245
            // units.
            m_flares[i]->setPosition(base + toSun * static_cast<float>(i * (i + 38) + 30));
        } else {
            m_shine->setColor(colour);
            if (high) {
                m_shine->setPosition(base + toSun * 800.f);
            } else {
                m_shine->setPosition(base + toSun * 1200.f);
                m_shine->setSize({2400.f, 2400.f});
            }
        }
    }
}

// Swaps the shine's texture for the one that suits sun n. An index out of range, a missing shine
// or a missing driver changes nothing.
void GameFx::SetTextureFlareShine(int n)
{
    if (!m_shine || n < 0 || n >= GameDesign::kSunPosCount)
        return;
    engine::video::IVideoDriver* driver = fx::Driver();
    if (!driver)
        return;
    // The material lets go of its texture before the driver removes it, so it is not left pointing
    // at a texture that is gone.
    m_shine->getMaterial(0)->setTexture(0, nullptr);
    for (const char* name : {"shineFlare.tga", "shineFlareLow.tga"})
        if (engine::video::ITexture* texture = driver->getTexture(name))
            driver->removeTexture(texture);
    if (!engine::core::isZeroExp(SUN_POS[n].Z)) {
        m_shine->getMaterial(0)->setTexture(0, driver->getTexture("shineFlare.tga"));
    } else {
        m_shine->getMaterial(0)->setTexture(0, driver->getTexture("shineFlareLow.tga"));
        m_shine->setUpMode(1);
    }
}

void GameFx::StartMissileLight(int launcher)
{
    if (launcher < 0 || launcher > 1 || !m_lights[launcher])
        return;
    // Firing again while the light still burns starts its fade afresh.
    m_lightAge[launcher] = 0;
    m_lights[launcher]->setVisible(true);
}

void GameFx::UpdateLights(unsigned dt)
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* player = level ? level->GetPlayerAircraft() : nullptr;
    for (int i = 0; i < 2; ++i) {
        engine::scene::ILightSceneNode* light = m_lights[i];
        if (!light || !light->isVisible())
            continue;
        // Tested before the age grows, so a light that passes 1800 is still drawn for that update
        // and goes out in the next.
        if (m_lightAge[i] >= 1800) {
            m_lightAge[i] = 0;
            light->setVisible(false);
            continue;
        }
        m_lightAge[i] += static_cast<int>(dt);
        engine::video::SLight data = light->getLightData();
        const float k = static_cast<float>(m_lightIntensity);
        const float age = static_cast<float>(m_lightAge[i]);
        // Each colour falls evenly to nothing: at age 900 half is left. It is worked out from the
        // full colour each time, not from the last value, so errors do not add up.
        const float r = LinealInter(age, 1800.f, m_lightColor[0] * k, 0.f);
        const float g = LinealInter(age, 1800.f, m_lightColor[1] * k, 0.f);
        const float b = LinealInter(age, 1800.f, m_lightColor[2] * k, 0.f);
        data.DiffuseColor = engine::video::SColorf(r, g, b, data.DiffuseColor.a);
        data.SpecularColor = engine::video::SColorf(r / 2.f, g / 2.f, b / 2.f, data.SpecularColor.a);
        light->setLightData(data);
        if (player) {
            const vec3 side = player->m_right * 30.f;
            // The age serves as the distance ahead, so the light runs one unit forward each
            // millisecond, as if it followed the missile: at 900 ms it is 900 units ahead.
            // Launcher 0 is on the left and 1 on the right. Without a player it fades where it
            // stands.
            light->setPosition(player->m_position + player->m_forward * age - player->m_up * 8.f +
                               (i == 0 ? -side : side));
        }
    }
}
