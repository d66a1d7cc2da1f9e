#pragma once
// The mission's shared special effects, run once per frame by the level: the
// cloud groups, the sun flares with their terrain occlusion, the sun glint, the
// player's decoy flares, the two missile lights, and the pools of fire and smoke particle effects, of
// billboard fires and of trail strips that controllers and trails draw from.
// One per mission: the level deletes it when the mission is unloaded. The
// scene nodes it adds belong to the scene; the pools' objects are its own.
// Explosions are the level's animation pool's; flak shells its bullet pool's.
// The fight starts them: deaths explode by unit kind, missiles trail smoke from
// launch until it has faded after impact, bombs and crashes end in ground
// explosions, launches flash their launcher's light, hits set two damage bursts
// burning, a take-off's exhaust follows the unit, and the player's speed lines and
// condensation cone show from 16500. Every effect keeps a reference to each scene
// node it holds, so the scene and the effects may go in either order; pooled
// effects stay hidden until started.
#include "game/CSingleton.h"

#include "core/array.h"
#include "core/vector3d.h"
#include "video/S3DVertexComponentArrays.h"
#include "video/SColor.h"

#include <cstdint>
#include <vector>

namespace engine
{
namespace scene
{
class CBillboardCustomSceneNode;
class IBillboardSceneNode;
class ILightSceneNode;
} // namespace scene
} // namespace engine

class DamageFx;
class FireParticlesFx;
class FlareFX;
class SplashFX;
class SunReflexFX;
struct Strip;

// How much of the cloud layer may show (1 all groups); the level's frame-rate
// steps lower it.
extern float g_cloudAmount;
// Set by a new effects manager; the first cloud update places every group.
extern bool m_setCloudInitPosition;

class CloudGroup
{
public:
    void setVisible(bool v);
    void setVisible(bool v, const engine::video::SColor& top, const engine::video::SColor& bottom);
    void setColors(const engine::video::SColor& top, const engine::video::SColor& bottom);

    bool m_visible = false;
    unsigned m_timer = 0;
    // Children of the scene root; the group does not own them.
    engine::core::array<engine::scene::CBillboardCustomSceneNode*> m_billboards;
};

class GameFx : public CSingleton<GameFx>
{
public:
    typedef engine::core::vector3d<float> vec3;
    static constexpr int kPoolSize = 25;
    static constexpr int kStripsPerSlot = 25;
    static constexpr int kSmallFires = 4;
    static constexpr int kSmokes = 4;
    static constexpr int kBigFires = 7;
    static constexpr int kFlares = 6;

    GameFx();
    ~GameFx() override;
    // g_cloudAmount and m_setCloudInitPosition back at a fresh process's values.
    static void ResetStatics();

    // dt in milliseconds.
    void Update(unsigned dt);

    // Explosions from the level's animation pool (nothing without one).
    void CreateNewBigExplo(const vec3& position, float size);
    void SetGroundExplosion(const vec3& position, const vec3& normal, float size);
    void SetBigGroundExplosion(const vec3& position, const vec3& normal, float size);
    // Whether the point lies over the sea (never in a land without one).
    bool IsWater(const vec3& point) const;
    // A splash (spray and a ring of foam) where the point lies over the sea;
    // false, and nothing, elsewhere. Size 1 throws spray some 1500 high.
    bool SetWaterSplash(const vec3& point, float size);
    // Flak bursts around the camera and, in mode 0, one gun's shell now and then.
    void UpdateFlakGun(unsigned dt);
    void FireFlakGunCannon();

    void SetFireParticles(int type, const vec3& position, const vec3& direction, float speed);
    // Answers the small fire's slot, for SetFireParticlesCollTargetPos.
    int SetFireParticlesColl(int type, const vec3& position, const vec3& direction);
    // Moves the point a hanging fire (type 3, a take-off's exhaust) burns
    // from; a slot since taken by another kind of fire is left alone.
    void SetFireParticlesCollTargetPos(const vec3& position, int index);
    void SetFireParticlesTargetPos(const vec3& position, int index);
    void SetSmokeParticles(const vec3& position);
    void InitParticles();
    DamageFx* GetBillFire();
    static Strip* GetNewStrip();
    // The next strip slot not reserved, or null when all are reserved.
    Strip** getDustTrail(bool reserve);
    void InitDustTrails();
    void SetAlphaMaxAndColors(int alphaMax, int highTop, int highBottom, int lowTop, int lowBottom);
    void SetTextureFlareShine(int n);
    void SetIntensityLights(int intensity) { m_lightIntensity = intensity; }
    int GetSunIndex() const { return m_sunIndex; }
    // The flash of missile launcher 0 (A) or 1 (B): its light shows from age 0.
    void StartMissileLight(int launcher);

    // Clouds.
    void SetRndCloudsGroup(engine::scene::CBillboardCustomSceneNode** billboards, const vec3& centre);
    void UpdateClouds(unsigned dt);
    // Sun flares.
    bool IsSunOcclusion();
    void UpdateSunFlares(unsigned dt);
    void UpdateLights(unsigned dt);

    bool m_sunFlaresEnabled = true;
    SunReflexFX* m_sunReflex = nullptr;
    SplashFX* m_splash = nullptr;
    // The player's decoy flares.
    FlareFX* m_playerFlares = nullptr;
    // The mission's land has no sea (a desert): no glint, no splash.
    bool m_dryLand = false;
    engine::scene::ILightSceneNode* m_lights[2] = {nullptr, nullptr};
    int m_lightAge[2] = {0, 0};
    // The trails' vertex layout: positions only, pointed at m_stripTemplate.
    engine::video::S3DVertexComponentArrays m_stripLayout;
    vec3 m_stripTemplate[4];
    FireParticlesFx* m_smallFires[kSmallFires] = {};
    int m_smallFireNext = 0;
    std::vector<CloudGroup> m_cloudGroups;
    engine::scene::IBillboardSceneNode* m_flares[kFlares] = {};
    engine::scene::CBillboardCustomSceneNode* m_shine = nullptr;
    engine::video::SColor m_flareBase[7];
    float m_flareAlpha[7] = {};
    float m_cloudAlphaMax = 0.f;
    engine::video::SColor m_cloudHighTop, m_cloudHighBottom;
    int m_cloudLowTop = 0, m_cloudLowBottom = 0;
    int m_stripNext = 0;
    bool m_stripReserved[kPoolSize] = {};
    Strip* m_strips[kPoolSize][kStripsPerSlot] = {};
    int m_sunIndex = 0;
    int m_poolSize = kPoolSize;
    int m_cloudGroupCount = 7;
    int m_cloudsPerGroup = 7;
    int m_visibleCloudGroups = 0;
    int m_sunState = 0;
    int m_sunFadeTime = 0;
    int m_flakMode = 0;
    int m_flakBurstClock = 0;
    int m_flakBurstDelay = 1;
    vec3 m_flakGunPos;
    vec3 m_flakAim;
    bool m_flakGunActive = false;
    int m_flakGunClock = 0;
    int m_flakGunDelay = 1000;
    FireParticlesFx* m_smokes[kSmokes] = {};
    int m_smokesUsed = 0;
    FireParticlesFx* m_bigFires[kBigFires] = {};
    int m_bigFireNext = 0;
    bool m_bigFireChained[kBigFires] = {};
    DamageFx* m_billFires[kPoolSize] = {};
    int m_billFireNext = 0;
    int m_lightIntensity = 5;
    float m_lightColor[3] = {1.f, 0.8f, 0.5f};

private:
    void CreateClouds();
    void CreateFlares();
};
