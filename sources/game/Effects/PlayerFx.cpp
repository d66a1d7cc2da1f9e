/*
 * Creates the effect objects an aircraft carries and places its shadow on the terrain.
 * AttachPlayerEffects stores them in the object's members and hands the trails and the shadow to
 * its scene node. UpdatePlayerShadow then relies on m_shadow and does nothing while it is null.
 */
#include "game/Effects/PlayerFx.h"

#include "game/Effects/AfterburnerFX.h"
#include "game/Effects/DamageFx.h"
#include "game/Effects/DustTrailFX.h"
#include "game/Effects/FxCommon.h"
#include "game/Effects/ShadowFX.h"
#include "game/Objects/CDynamicObject.h"

#include "Device.h"
#include "scene/ISceneNode.h"

void AttachPlayerEffects(CDynamicObject* object, bool rectangularNozzles)
{
    if (!object)
        return;
    engine::scene::ISceneNode* node = object->GetSceneNode();
    object->m_trail = new DustTrailFX(object, false, false, false);
    Device* device = Device::GetInstance();
    if (device && device->GetType() == 4)
        object->m_dustTrail = new DustTrailFX(object, false, false, true);
    object->m_afterburner = new AfterburnerFX(object, 12, rectangularNozzles);
    object->m_damage[0] = new DamageFx(object, false);
    object->m_damage[1] = new DamageFx(object, false);
    object->m_shadow = new ShadowFX();
    engine::scene::ISceneNode* children[3] = {object->m_trail, object->m_dustTrail, object->m_shadow};
    for (engine::scene::ISceneNode* child : children) {
        if (!child)
            continue;
        if (node)
            node->addChild(child);
        // addChild takes its own reference, so this gives up the one from new and leaves the node
        // as owner. Without a node it frees the child, which is why the pointers are cleared
        // below.
        child->drop();
    }
    if (!node) {
        // Nothing holds them: the object keeps none.
        object->m_trail = object->m_dustTrail = nullptr;
        object->m_shadow = nullptr;
    }
}

void UpdatePlayerShadow(CDynamicObject* object)
{
    if (!object || !object->m_shadow)
        return;
    CDynamicObject::vec3 ground(object->m_position.X, object->m_position.Y, 0.f);
    float height = 0.f;
    if (fx::TerrainHeight(ground, height))
        ground.Z = height;
    // Update measures the height from this point, so it has to be set first.
    object->m_shadow->SetShadow(ground);
    object->m_shadow->Update(0);
}
