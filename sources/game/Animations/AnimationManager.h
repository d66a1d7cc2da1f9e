#pragma once
// The mission's pool of one-shot animated models (explosions, damage, the
// speed effect, condensation): all are loaded when the level loads,
// handed out in turn by kind with their place and motion, and updated and
// hidden each frame. Owns its animation nodes. A node handed out still
// playing is taken over and restarted when its kind runs out of free copies.
#include "core/array.h"
#include "core/vector3d.h"

#include <cstdint>

class AnimationNode;
class CDynamicObject;

class AnimationManager
{
public:
    typedef engine::core::vector3d<float> vec3;
    static const int kKindCount = 7;
    static const char* const animNames[kKindCount];
    static const int INSTANCES_PER_ANIM[kKindCount];
    static const int FILES_PER_ANIM[kKindCount];

    // Loads every kind's files ("<name>.bdae", then "<name><k>.bdae").
    AnimationManager();
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    // A model that cannot be loaded gets an empty node (with one warning), so
    // that the pool keeps its shape and no caller meets a null node. Returns
    // the node appended to the pool (which keeps owning it).
    AnimationNode* LoadNewAnimation(const char* file, bool variant, bool speedEffect);
    // The next node of the kind, placed and shown (at once without a delay);
    // null for an empty pool, a kind out of range or one without nodes.
    AnimationNode* SetNewAnimation(int kind, bool useLast, bool faceCamera, float scale, int delay,
                                   CDynamicObject* follow, const vec3& direction, const vec3& offset);
    AnimationNode* SetNewAnimation(int kind, bool faceCamera, float scale, int delay, CDynamicObject* follow,
                                   const vec3& direction, const vec3& offset)
    {
        return SetNewAnimation(kind, false, faceCamera, scale, delay, follow, direction, offset);
    }
    void UpdateAnimations(unsigned dt);

    unsigned GetCount() const { return m_nodes.size(); }
    AnimationNode* GetNode(unsigned i) const { return i < m_nodes.size() ? m_nodes[i] : nullptr; }
    int GetBaseCount() const { return m_baseCount; }

private:
    engine::core::array<AnimationNode*> m_nodes;
    int32_t m_nextInstance[kKindCount] = {};
    int32_t m_nextFile[kKindCount] = {};
    int32_t m_baseCount = 0;
};
