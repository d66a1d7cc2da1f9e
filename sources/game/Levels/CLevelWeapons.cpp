// The level's share of the weapons: missile and bomb objects, the collision
// test the weapons use, the bullet pool and the animation manager.
#include "game/Levels/CLevel.h"

#include "game/Animations/AnimationManager.h"
#include "game/CEngine.h"
#include "game/Controllers/ObjectController.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/Weapons/CPoolObjects.h"

#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"

namespace
{
// Makes a level object with a node under the scene root. If no mesh is wanted or it fails to load,
// an empty node takes its place, so the weapon can still be moved through the scene.
CDynamicObject* NewWeaponObject(CLevel* level, const char* model, bool withMesh)
{
    engine::scene::ISceneNode* node = nullptr;
    if (withMesh)
        Scene3d::GetInstance()->LoadMeshSceneNode(model, node);
    engine::scene::ISceneManager* smgr = CEngine::s_scene;
    if (!node && smgr) {
        node = smgr->addEmptySceneNode(nullptr, -1);
        // The reference is taken before the node leaves the scene, or remove could free it. The
        // empty node is then held like a loaded one, and the code below treats both alike.
        node->grab();
        node->remove();
    }
    if (node && smgr) {
        // The root takes the node before the local reference is dropped, so the node survives the
        // drop.
        smgr->getRootSceneNode()->addChild(node);
        node->setVisible(true);
        node->drop();
        node->setScale(engine::core::vector3df(100.f, 100.f, 100.f));
    } else if (node) {
        // Without a scene manager the loaded node is released, and the object is created with a
        // null node.
        node->drop();
        node = nullptr;
    }
    CDynamicObject* object = new CDynamicObject();
    level->AddObj(object);
    object->SetSceneNode(node);
    return object;
}
} // namespace

// Overwrites the pointer passed in; an object it named before is not released here, and the new
// one is already registered with the level.
void CLevel::CreateMissile(CDynamicObject*& out, bool withMesh)
{
    out = NewWeaponObject(this, "missile", withMesh);
}

void CLevel::CreateBomb(CDynamicObject*& out, bool withMesh)
{
    out = NewWeaponObject(this, "bomb", withMesh);
}

// Without terrain the result is false and the height is left unwritten, so read it only after
// true.
bool CLevel::TerrainHeight(const engine::core::vector3df& point, float& height) const
{
    const CROAMSceneNode* terrain = m_terrainNode;
    return terrain && terrain->checkHeight(point, height);
}

bool CLevel::CheckCollision(const engine::core::vector3df& from, const engine::core::vector3df& to,
                            engine::core::vector3df& hit, engine::core::vector3df& normal, bool& hitTerrain)
{
    const CROAMSceneNode* terrain = m_terrainNode;
    // Terrain is tested first, and a hit there ends the search; the collision data is asked only
    // when the terrain is missed or absent.
    if (terrain && terrain->checkCollision(from, to, hit, normal)) {
        hitTerrain = true;
        return true;
    }
    // This path leaves hitTerrain as it was, so the caller must set it to false before the call.
    return CheckCollisionData(from, to, hit, normal);
}

// Clears every owner pointer to this controller, so it must run while the controller is still
// about to go, not after others have used the pointer.
void CLevel::ForgetOwner(ObjectController* controller)
{
    for (ObjectController* other : m_controllers)
        if (other->m_owner == controller)
            other->m_owner = nullptr;
}

void CLevel::CreateWeaponPools()
{
    // Old pools are released first, so a repeated call does not leak them.
    DeleteWeaponPools();
    m_animationManager = new AnimationManager();
    m_bulletPool = new CPoolObjects();
    if (CEngine::s_scene)
        CEngine::s_scene->getRootSceneNode()->addChild(m_bulletPool);
}

void CLevel::DeleteWeaponPools()
{
    // The pointers are set to null after release, so a second call, or UpdateWeaponPools, finds
    // nothing to work on.
    delete m_animationManager;
    m_animationManager = nullptr;
    if (m_bulletPool) {
        // The scene may hold it too: leave it, then drop the level's reference.
        m_bulletPool->remove();
        m_bulletPool->drop();
        m_bulletPool = nullptr;
    }
}

// Either pool may be absent, as before CreateWeaponPools, and is then skipped.
void CLevel::UpdateWeaponPools(unsigned dt)
{
    if (m_animationManager)
        m_animationManager->UpdateAnimations(dt);
    if (m_bulletPool)
        m_bulletPool->Update(dt);
}
