/*
 * Keeps a pool of effect models loaded up front and replays them, so starting an effect loads
 * nothing. The constructor fills m_nodes in a fixed order, and SetNewAnimation computes an index
 * from that order, picks the next node in turn and sets it up. UpdateAnimations then counts down
 * delays, advances, places and turns each active node, and hides it when its clip ends. The tables
 * of instances and files define the layout, so loading and index calculation must change together.
 */
#include "game/Animations/AnimationManager.h"

#include "game/Animations/AnimationNode.h"
#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"

#include "collada/CColladaDatabase.h"
#include "collada/CColladaMeshBuffer.h"
#include "collada/CSceneNode.h"
#include "core/quaternion.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "video/SMaterial.h"

#include <osp/Log.h>

#include <cmath>
#include <cstdio>

// Kind 3 (the flares' models once) is empty: the flares are FlareFX's.
const char* const AnimationManager::animNames[kKindCount] = {
    "GroundExplosion1", "BigAirExplosion", "PlayerDamage", "", "speedFX", "animCondensation", ""};
// Copies loaded of each file, which limits how many effects of a kind can show at once.
const int AnimationManager::INSTANCES_PER_ANIM[kKindCount] = {6, 6, 9, 0, 1, 1, 0};
// A kind with several files adds a number from 2 up: kind 1 loads BigAirExplosion.bdae, then
// BigAirExplosion2.bdae to BigAirExplosion4.bdae.
const int AnimationManager::FILES_PER_ANIM[kKindCount] = {1, 4, 1, 1, 1, 1, 0};

namespace
{
typedef engine::core::vector3d<float> vec3;
const vec3 kLeftVec(0.f, -1.f, 0.f);
const vec3 kDownVec(0.f, 0.f, -1.f);

// Visits the node and its whole subtree. The callback is a plain function pointer, so a lambda
// passed here cannot capture.
void ForAllMaterials(engine::scene::ISceneNode* node, void (*f)(engine::video::SMaterial&))
{
    for (unsigned i = 0; i < node->getMaterialCount(); ++i)
        if (engine::video::SMaterial* m = node->getMaterial(i))
            f(*m);
    for (engine::scene::ISceneNode* child : node->getChildren())
        ForAllMaterials(child, f);
}

void SpeedEffectColours(engine::scene::ISceneNode* node)
{
    engine::core::array<engine::scene::ISceneNode*> meshes;
    node->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_MESH),
                                meshes);
    for (unsigned i = 0; i < meshes.size(); ++i) {
        engine::scene::IMeshSceneNode* meshNode = dynamic_cast<engine::scene::IMeshSceneNode*>(meshes[i]);
        engine::scene::IMesh* mesh = meshNode ? meshNode->getMesh() : nullptr;
        if (!mesh || mesh->getMeshBufferCount() == 0)
            continue;
        auto* buffer = dynamic_cast<engine::collada::CColladaMeshBuffer*>(mesh->getMeshBuffer(0));
        engine::video::SColor* c = buffer ? buffer->getWritableColors() : nullptr;
        // Only the first buffer of each mesh is recoloured, and vertices with alpha 0 are left
        // alone. Green 200 with red and blue 100 counts as green; green 150 does not, as the
        // limits are strict.
        for (unsigned v = 0; c && v < buffer->getVertexCount(); ++v) {
            if (c[v].getAlpha() == 0)
                continue;
            const bool green = c[v].getGreen() > 150 && c[v].getRed() < 150 && c[v].getBlue() < 150;
            c[v] = green ? engine::video::SColor(0, 255, 255, 255) : engine::video::SColor(150, 255, 255, 255);
        }
    }
}

// Compares with a small tolerance against the value that stands for no direction.
bool IsNone(const vec3& d)
{
    const vec3 none = AnimationNode::NoDirection();
    return std::fabs(d.X - none.X) <= 0.000001f && std::fabs(d.Y - none.Y) <= 0.000001f &&
           std::fabs(d.Z - none.Z) <= 0.000001f;
}
} // namespace

AnimationManager::AnimationManager()
{
    char file[64];
    // First files come first, kind by kind: kind 0 takes 0 to 5, kind 1 takes 6 to 11, kind 2
    // takes 12 to 20, and kinds 4 and 5 take 21 and 22.
    for (int kind = 0; kind < 6; ++kind)
        for (int i = 0; i < INSTANCES_PER_ANIM[kind]; ++i) {
            std::snprintf(file, sizeof(file), "%s.bdae", animNames[kind]);
            LoadNewAnimation(file, false, kind == 4);
        }
    // The numbered files follow the 23 first ones. Only kind 1 has them: file 2 at 23 to 28, file
    // 3 at 29 to 34, file 4 at 35 to 40.
    for (int kind = 0; kind < 6; ++kind)
        for (int k = 2; k <= FILES_PER_ANIM[kind]; ++k)
            for (int i = 0; i < INSTANCES_PER_ANIM[kind]; ++i) {
                std::snprintf(file, sizeof(file), "%s%d.bdae", animNames[kind], k);
                LoadNewAnimation(file, true, false);
            }
}

AnimationManager::~AnimationManager()
{
    for (unsigned i = 0; i < m_nodes.size(); ++i)
        delete m_nodes[i];
    m_nodes.clear();
}

AnimationNode* AnimationManager::LoadNewAnimation(const char* file, bool variant, bool speedEffect)
{
    AnimationNode* anim = new AnimationNode();
    engine::scene::ISceneNode* node = engine::collada::CColladaDatabase::constructScene(file);
    engine::scene::ISceneManager* smgr = CEngine::s_scene;
    if (!node) {
        __App_info("AnimationManager", __LINE__, "warning: animation \"%s\" could not be loaded; it shows nothing",
                   file);
        if (smgr) {
            node = smgr->addEmptySceneNode(nullptr, -1);
            // Removing the node from the scene drops the scene's reference, so one is taken first.
            // The drop further down gives it back, as it does for a loaded model.
            node->grab();
            node->remove();
        }
    }
    if (node) {
        node->OnAnimate(0);
        node->OnAnimate(0);
        // Effects are drawn unlit and from both sides, and leave the depth buffer unchanged so
        // they do not hide what is drawn later.
        ForAllMaterials(node, [](engine::video::SMaterial& m) {
            m.setFlag(engine::video::EMF_LIGHTING, false);
            m.setFlag(engine::video::EMF_ZWRITE_ENABLE, false);
            m.setFlag(engine::video::EMF_BACK_FACE_CULLING, false);
        });
        node->setAutomaticCulling(static_cast<engine::scene::E_CULLING_TYPE>(2));
        if (speedEffect) {
            // This scale lasts until SetNewAnimation sets its own uniform one.
            node->setScale(vec3(1.1f, 1.4f, 1.1f));
            ForAllMaterials(node, [](engine::video::SMaterial& m) { m.setMaterialType(25); });
            SpeedEffectColours(node);
        }
        anim->SetSceneNode(node);
        anim->SetTimeController(node);
        node->setVisible(false);
        if (smgr)
            smgr->getRootSceneNode()->addChild(node);
        node->drop();
    }
    anim->m_updatesEnabled = false;
    // Without a timeline nothing would ever end it: it counts as finished.
    if (!anim->GetTimeline())
        anim->m_finished = true;
    // Added even when loading failed, because a skipped entry would shift the indices of all later
    // ones.
    m_nodes.push_back(anim);
    if (!variant)
        ++m_baseCount;
    return anim;
}

AnimationNode* AnimationManager::SetNewAnimation(int kind, bool useLast, bool faceCamera, float scale, int delay,
                                                 CDynamicObject* follow, const vec3& direction, const vec3& offset)
{
    // Refusing a kind without instances also keeps the modulo below from dividing by zero. With
    // useLast the kind's table entry does not matter, as the newest node is taken.
    if (m_nodes.size() == 0 || kind < 0 || kind >= 6 || (!useLast && INSTANCES_PER_ANIM[kind] == 0))
        return nullptr;
    int index;
    if (useLast) {
        index = static_cast<int>(m_nodes.size()) - 1;
    } else {
        const int instances = INSTANCES_PER_ANIM[kind];
        const int files = FILES_PER_ANIM[kind];
        int group = 0;
        for (int k = 0; k < kind; ++k)
            group += INSTANCES_PER_ANIM[k];
        // Files change fastest, then instances. From counters at 0, calls for kind 1 give 6, 23,
        // 29, 35, then 7, 24, 30, 36. A node is taken even if it is still showing, so a seventh
        // effect of kind 0 reuses the first one's node.
        const int f = m_nextFile[kind];
        if (files > 1 && f >= 1 && f <= files - 1) {
            group = m_baseCount;
            for (int k = 0; k < kind; ++k)
                group += INSTANCES_PER_ANIM[k] * (FILES_PER_ANIM[k] - 1);
            group += (f - 1) * instances;
        }
        index = group + m_nextInstance[kind];
        m_nextFile[kind] = f + 1;
        if (m_nextFile[kind] >= files) {
            m_nextFile[kind] = 0;
            if (files > 1)
                m_nextInstance[kind] = (m_nextInstance[kind] + 1) % instances;
        }
        if (files <= 1)
            m_nextInstance[kind] = (m_nextInstance[kind] + 1) % instances;
    }
    if (index < 0 || index >= static_cast<int>(m_nodes.size()))
        return nullptr;
    AnimationNode* anim = m_nodes[index];
    engine::scene::ISceneNode* node = anim->GetSceneNode();
    if (node)
        node->setScale(vec3(scale, scale, scale));
    anim->m_follow = follow;
    // The index is kept beside the pointer so that UpdateAnimations can check that the object
    // still exists before reading it.
    anim->m_followIndex = follow ? follow->m_index : -1;
    anim->m_faceCamera = faceCamera;
    anim->m_offset = offset;
    vec3 d = direction;
    // The value for no direction is left as it is, since normalizing could make it unrecognizable
    // to IsNone later.
    if (!IsNone(d))
        d.normalize();
    anim->m_direction = d;
    anim->m_elapsedDelay = 0;
    anim->m_delay = delay;
    anim->m_faceCameraOffset = false;
    anim->m_moving = false;
    anim->m_speed = 0.f;
    anim->m_velocity = vec3();
    // Without a delay the node shows at once, but no clip is started here; a delayed one is shown
    // and started by UpdateAnimations.
    if (delay == 0) {
        anim->m_updatesEnabled = true;
        if (node)
            node->setVisible(true);
    }
    return anim;
}

void AnimationManager::UpdateAnimations(unsigned dt)
{
    CLevel* level = CLevel::PeekInstance();
    // Without a level there is no camera to ask, so a fixed direction stands in.
    const vec3 back = level ? level->m_cameraControl.m_back : vec3(0.f, 1.f, 0.f);
    for (unsigned i = 0; i < m_nodes.size(); ++i) {
        AnimationNode* anim = m_nodes[i];
        engine::scene::ISceneNode* node = anim->GetSceneNode();
        // With a delay of 100 and steps of 33 the sum runs 33, 66, 99, 132, so the clip starts on
        // the fourth update and is first advanced on the fifth.
        if (anim->m_elapsedDelay < anim->m_delay) {
            anim->m_elapsedDelay += static_cast<int32_t>(dt);
            if (anim->m_elapsedDelay >= anim->m_delay) {
                anim->m_updatesEnabled = true;
                if (node)
                    node->setVisible(true);
                anim->StartAnim("anim1", anim->m_delayedLoop);
            }
            continue;
        }
        if (!anim->m_updatesEnabled)
            continue;
        anim->UpdateAnim();
        // Checked before the position is read. Comparing the pointer as well catches an index that
        // now belongs to another object; the effect then falls back to its bare offset.
        if (anim->m_follow && (!level || level->FindObj(anim->m_followIndex) != anim->m_follow))
            anim->m_follow = nullptr;
        if (node) {
            if (anim->m_moving) {
                // Speed drops by 1% per update, whatever dt is: 100 becomes 99, and with dt 20 the
                // node moves 1.98 times m_velocity, against its direction.
                anim->m_speed = anim->m_speed * 99.f / 100.f;
                node->setPosition(node->getPosition() - anim->m_velocity * (anim->m_speed * dt / 1000.f));
            } else if (anim->m_follow) {
                node->setPosition(anim->m_follow->m_position + anim->m_offset);
            } else {
                node->setPosition(anim->m_offset);
            }
            engine::core::quaternion q;
            // Facing the camera wins over the followed object's rotation, which wins over a given
            // direction. With none of them the node keeps its last rotation.
            if (anim->m_faceCamera) {
                node->setRotation(q.rotationFromTo(back, kLeftVec));
            } else if (anim->m_follow) {
                node->setRotation(anim->m_follow->m_rotation);
            } else if (!IsNone(anim->m_direction)) {
                node->setRotation(q.rotationFromTo(anim->m_direction, kDownVec));
            }
            // Applied after the position is set, which would otherwise overwrite the shift of 150
            // along the camera's axis.
            if (anim->m_faceCameraOffset) {
                vec3 b = back;
                b.normalize();
                node->setPosition(node->getPosition() - b * 150.f);
            }
        }
        // The node stays in the pool, hidden and idle, until SetNewAnimation picks it again.
        if (anim->IsCurAnimFinished()) {
            anim->m_updatesEnabled = false;
            if (node)
                node->setVisible(false);
        }
    }
}
