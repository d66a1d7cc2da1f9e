#pragma once
// The per-mission look of the world: the sky dome and its cloud ring, the fog
// layers, the sun light and the values the effects manager takes for each
// mission (cloud colours, sun, night). The level calls BuildMissionSky once
// while it creates the world; the nodes go under the scene root and belong to
// the scene.
#include "video/SColor.h"

namespace engine
{
namespace scene
{
class CFogLayers;
class CSkyDomeParallax;
class CSkyDomeSceneNodeCustom;
class ILightSceneNode;
} // namespace scene
} // namespace engine

struct MissionSkyRow
{
    float postEffectFactors[5];
    int parallax[3];     // grey at and above 180000, grey at height 0, alpha
    int effectColors[5]; // SetAlphaMaxAndColors's arguments
    int sun;             // index into SUN_POS, -1 leaves the effects manager's
    int flareShine;      // SetTextureFlareShine's argument, -1 none
    bool night;
    bool hasLightColor;
    float lightColor[4];
    char fogLayers;   // 'A' or 'B'
    bool dry = false; // a land without sea (the deserts): no sun glint, no splash
};

// Mission 0 for an index out of range.
const MissionSkyRow& GetMissionSkyRow(int mission);

struct MissionSkyNodes
{
    engine::scene::CSkyDomeSceneNodeCustom* dome = nullptr;
    engine::scene::CSkyDomeParallax* parallax = nullptr;
    engine::scene::CFogLayers* fog = nullptr;
    engine::scene::ILightSceneNode* sun = nullptr;
};

// Builds the sky, the cloud ring, the fog layers and the sun light of the
// mission under the scene root; farValue is the camera's far value. Also
// hands the mission's values to the effects manager. Nodes that cannot be
// made stay null.
MissionSkyNodes BuildMissionSky(int mission, float farValue, engine::video::SColor fogColor);
