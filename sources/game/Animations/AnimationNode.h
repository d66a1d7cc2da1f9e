#pragma once
// One animated model of the game: a Collada scene whose first animator's
// timeline plays named clips. It starts a clip, chains the next one, notes the
// end of a clip, converts between frames (20 a second) and timeline time, and
// can fade the model out through its vertex colours.
// It holds a reference to its scene node (so a cleared scene cannot free it
// under it) and removes and drops it when destroyed; it never owns the
// followed object, which the caller must keep alive while it is followed.
#include "core/array.h"
#include "core/string.h"
#include "core/vector3d.h"

#include <cstdint>

namespace engine
{
namespace scene
{
class ISceneNode;
class ITimelineController;
} // namespace scene
} // namespace engine

class CDynamicObject;

class AnimationNode
{
public:
    typedef engine::core::vector3d<float> vec3;
    static const int kFramesPerSecond = 20;

    AnimationNode();
    ~AnimationNode();
    AnimationNode(const AnimationNode&) = delete;
    AnimationNode& operator=(const AnimationNode&) = delete;

    // The direction that means "none".
    static vec3 NoDirection() { return vec3(2147483648.f, 2147483648.f, 2147483648.f); }

    // Takes a reference to the node; the timeline is the first animator's when
    // it has a length (set to loop), else none.
    void SetSceneNode(engine::scene::ISceneNode* node);
    void SetTimeController(engine::scene::ISceneNode* node);
    void StartAnim(const char* clip, bool loop);
    void SetNextAnim(const char* clip, bool loop);
    void SetCurFrame(int frame);
    int GetCurFrame() const;
    int GetCurAnimFrames() const;
    const char* GetCurAnimName() const { return m_clip.c_str(); }
    bool IsCurAnimFinished() const { return m_finished; }
    void SetCurAnimLoop(bool loop);
    void SetCurAnimEnd();
    // The model fades to transparent from percent of the clip to its end.
    void SetFadeOut(int percent);
    // The frame's clip bookkeeping and fade.
    void UpdateAnim();

    static void AnimCtrlCallback(engine::scene::ITimelineController* controller, void* user);
    static void AnimCtrlEvents() {}

    engine::scene::ISceneNode* GetSceneNode() const { return m_node; }
    engine::scene::ITimelineController* GetTimeline() const { return m_timeline; }

    CDynamicObject* m_follow = nullptr;
    // The followed object's level index: a follow whose index no longer names
    // it (the object died) is dropped instead of read.
    int m_followIndex = -1;
    bool m_faceCamera = false;
    vec3 m_offset;
    vec3 m_direction = NoDirection();
    int32_t m_fadeStart = -1;
    engine::core::array<engine::scene::ISceneNode*> m_meshNodes;
    bool m_fadeActive = false;
    int32_t m_elapsedDelay = 0;
    int32_t m_delay = 0;
    bool m_delayedLoop = false;
    bool m_moving = false;
    vec3 m_velocity;
    float m_speed = 0.f;
    bool m_faceCameraOffset = false;
    bool m_looping = false;
    bool m_finished = false;
    bool m_atClipEnd = false;
    bool m_nextLoops = false;
    bool m_updatesEnabled = false;

private:
    void SetMeshAlpha(int alpha);

    engine::scene::ISceneNode* m_node = nullptr;
    engine::scene::ITimelineController* m_timeline = nullptr;
    engine::core::stringc m_clip;
    engine::core::stringc m_nextClip;
};
