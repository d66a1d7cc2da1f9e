/*
 * Turns a mission number into a sky: a table row picks the colours, fog layout and sun, and the
 * builder creates the dome, the drifting parallax layer, the fog layers and a directional light.
 * It works in two passes, first hanging the nodes under the scene root, then writing the row's
 * settings into the shared effects object and the landscape's dry flag. The light comes last
 * because its direction depends on the sun index those settings may change. The returned pointers
 * are borrowed: the scene holds the references that keep the nodes alive.
 */
#include "game/Effects/MissionSky.h"

#include "game/CEngine.h"
#include "game/Effects/CFogLayers.h"
#include "game/Effects/CSkyDomeSceneNodeCustom.h"
#include "game/Effects/GameFx.h"
#include "game/Effects/SunReflexFX.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Terrain/Landscape.h"

#include "core/quaternion.h"
#include "scene/ILightSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

namespace
{
// One mission a row (the formatter would give each field of a long row a line).
// clang-format off
const MissionSkyRow kRows[GameDesign::kMissionCount] = {
    {{1.0f, 0.9f, 0.1f, 0.8f, 0.4f}, {60, 20, 150}, {210, 255, 255, 230, 190}, 4, -1, false, false, {}, 'A'},
    {{1.0f, 0.8f, 0.3f, 0.9f, 0.4f}, {50, 10, 180}, {100, 255, 240, 90, 40}, 2, 2, false, true, {1.0f, 0.7f, 0.0f, 1.0f}, 'B', true},
    {{1.0f, 0.8f, 0.1f, 0.8f, 0.3f}, {190, 120, 90}, {180, 255, 255, 230, 190}, 9, -1, false, false, {}, 'B', true},
    {{1.0f, 0.9f, 0.1f, 0.8f, 0.2f}, {60, 20, 150}, {210, 255, 255, 230, 190}, 3, -1, false, false, {}, 'A'},
    {{0.9f, 1.0f, 0.4f, 0.9f, 0.4f}, {80, 70, 180}, {120, 120, 70, 100, 50}, 11, -1, true, false, {}, 'B'},
    {{1.0f, 0.7f, 0.1f, 0.7f, 0.2f}, {250, 210, 130}, {180, 255, 255, 220, 170}, 0, 1, false, false, {}, 'B'},
    {{1.0f, 0.8f, 0.1f, 0.7f, 0.4f}, {60, 20, 150}, {210, 255, 255, 230, 190}, 5, -1, false, false, {}, 'A'},
    {{1.0f, 0.8f, 0.1f, 1.0f, 0.4f}, {60, 20, 150}, {100, 255, 255, 210, 170}, 6, 6, false, true, {0.65f, 0.65f, 0.7f, 1.0f}, 'A'},
    {{0.9f, 1.0f, 0.4f, 1.0f, 0.3f}, {80, 70, 180}, {120, 120, 70, 100, 50}, -1, -1, true, false, {}, 'B'},
    {{1.0f, 0.7f, 0.1f, 0.7f, 0.2f}, {60, 20, 150}, {210, 255, 255, 230, 190}, 8, -1, false, false, {}, 'A'},
    {{1.0f, 0.7f, 0.1f, 0.9f, 0.3f}, {60, 20, 150}, {210, 255, 255, 230, 190}, 0, -1, false, false, {}, 'A'},
    {{1.0f, 0.8f, 0.2f, 0.9f, 0.3f}, {190, 120, 90}, {180, 255, 255, 230, 190}, 10, -1, false, false, {}, 'B', true},
    {{1.0f, 1.0f, 0.7f, 0.7f, 0.4f}, {80, 70, 180}, {120, 120, 70, 100, 50}, -1, -1, true, false, {}, 'B'},
    {{1.0f, 0.9f, 0.2f, 0.6f, 0.2f}, {50, 10, 180}, {210, 255, 255, 230, 190}, 7, -1, false, false, {}, 'A'},
};
// clang-format on

void addTurned(engine::scene::ISceneNode* node)
{
    if (!node)
        return;
    CEngine::s_scene->getRootSceneNode()->addChild(node);
    // Gives up the reference held since creation. It must follow addChild, whose own reference
    // then keeps the node alive for the rotation below and for the caller.
    node->drop();
    // A quarter turn about x in radians, the same for all three layers so that they stay aligned.
    node->setRotation(engine::core::quaternion(-1.5707964f, 0.f, 0.f));
}
} // namespace

const MissionSkyRow& GetMissionSkyRow(int mission)
{
    // An index outside the table, such as -1, falls back to the first row, so callers always get a
    // valid reference into static data.
    return kRows[mission >= 0 && mission < GameDesign::kMissionCount ? mission : 0];
}

MissionSkyNodes BuildMissionSky(int mission, float farValue, engine::video::SColor fogColor)
{
    MissionSkyNodes nodes;
    // Without a scene or driver the result is returned as constructed, and neither the effects nor
    // the dry flag is touched.
    if (!CEngine::s_scene || !CEngine::s_driver)
        return nodes;
    // The clamped index is kept because it selects from Missions as well as from kRows.
    const int index = mission >= 0 && mission < GameDesign::kMissionCount ? mission : 0;
    const MissionSkyRow& row = kRows[index];
    engine::video::ITexture* sky = CEngine::s_driver->getTexture(Missions[index].skyDome);
    nodes.dome = new engine::scene::CSkyDomeSceneNodeCustom(sky, 20, 8, 0.999, 1.0, farValue, true, false, -1);
    nodes.parallax = new engine::scene::CSkyDomeParallax(20, 8, farValue, 0.999, 1.0);
    nodes.parallax->getMaterial(0)->setTexture(0, CEngine::s_driver->getTexture("skyCloudLayer.png"));
    nodes.parallax->m_colorHigh = row.parallax[0];
    nodes.parallax->m_colorLow = row.parallax[1];
    nodes.parallax->m_alpha = row.parallax[2];
    // Keeps the fog inside the far distance: a farValue of 20000 gives a radius of 19000, with any
    // fraction cut off.
    const unsigned radius = static_cast<unsigned>(farValue * 95.f / 100.f);
    if (row.fogLayers == 'A')
        nodes.fog = new engine::scene::CFogLayers(8, 78, 99, 17, 50, radius, fogColor);
    else
        nodes.fog = new engine::scene::CFogLayers(7, 82, 99, 10, 75, radius, fogColor);
    addTurned(nodes.dome);
    addTurned(nodes.parallax);
    addTurned(nodes.fog);

    GameFx* effects = GameFx::GetInstance();
    effects->SetAlphaMaxAndColors(row.effectColors[0], row.effectColors[1], row.effectColors[2], row.effectColors[3],
                                  row.effectColors[4]);
    // A negative entry keeps the index the effects already hold, which is 0 in a new GameFx.
    if (row.sun >= 0)
        effects->m_sunIndex = row.sun;
    if (row.flareShine >= 0)
        effects->SetTextureFlareShine(row.flareShine);
    // Written for wet and dry missions alike, since this static would otherwise carry the previous
    // mission's value over.
    Landscape::s_DryLand = row.dry;
    if (row.dry) {
        // The glint lay on the desert floor as a white blob and hung over the
        // ranges as a white square.
        effects->m_dryLand = true;
        if (effects->m_sunReflex)
            effects->m_sunReflex->m_maxAlpha = 0;
    }
    // Runs after the dry branch, so its glint limit of 40 would replace the 0 set there if a row
    // had both flags.
    if (row.night) {
        effects->m_sunFlaresEnabled = false;
        if (effects->m_sunReflex)
            effects->m_sunReflex->m_maxAlpha = 40;
        effects->SetIntensityLights(10);
    }

    const float* c = row.hasLightColor ? row.lightColor : nullptr;
    const engine::video::SColorf colour =
        c ? engine::video::SColorf(c[0], c[1], c[2], c[3]) : engine::video::SColorf(0.7f, 0.7f, 0.9f, 1.0f);
    // Position and radius are placeholders, because the light becomes directional below.
    nodes.sun = CEngine::s_scene->addLightSceneNode(nullptr, engine::core::vector3df(0.f, 0.f, 0.f),
                                                    engine::video::SColorf(1.f, 1.f, 1.f, 1.f), 100.f, -1);
    if (nodes.sun) {
        // This is a copy; the changes reach the node only through setLightData.
        engine::video::SLight light = nodes.sun->getLightData();
        light.AmbientColor = colour;
        light.DiffuseColor = colour;
        light.SpecularColor = engine::video::SColorf(1.f, 1.f, 1.f, 1.f);
        light.Type = engine::video::ELT_DIRECTIONAL;
        light.CastShadows = 0;
        nodes.sun->setLightData(light);
        // Read only after the row has been applied, so the light agrees with the sun the effects
        // use.
        const int sun = effects->m_sunIndex;
        engine::core::quaternion turn;
        turn.rotationFromTo(-SUN_POS[sun], k_up_vec);
        nodes.sun->setRotation(turn);
    }
    return nodes;
}
