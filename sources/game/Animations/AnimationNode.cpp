/*
 * Plays named clips on one model's timeline and can fade the model out. SetSceneNode and
 * SetTimeController come first: without a timeline the clip calls return without effect. StartAnim
 * then resets the clip state, and UpdateAnim, while m_updatesEnabled is set, moves on to a queued
 * clip and drives the fade. The end of a clip arrives through the timeline's callback, which only
 * sets flags; UpdateAnim acts on them.
 */
#include "game/Animations/AnimationNode.h"

#include "gameutil/GameMath.h"

#include "collada/CColladaMeshBuffer.h"
#include "collada/CSceneNode.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ITimelineController.h"
#include "video/SMaterial.h"

namespace
{
// Recurses through the children, so the type reaches the whole subtree; null materials are
// skipped.
void SetAllMaterialsType(engine::scene::ISceneNode* node, unsigned type)
{
    for (unsigned i = 0; i < node->getMaterialCount(); ++i)
        if (engine::video::SMaterial* m = node->getMaterial(i))
            m->setMaterialType(type);
    for (engine::scene::ISceneNode* child : node->getChildren())
        SetAllMaterialsType(child, type);
}

// Null when the node is no mesh node, its mesh is missing or empty, or the first buffer is of
// another class; SetMeshAlpha skips such nodes.
engine::collada::CColladaMeshBuffer* FirstBuffer(engine::scene::ISceneNode* meshNode)
{
    engine::scene::IMeshSceneNode* node = dynamic_cast<engine::scene::IMeshSceneNode*>(meshNode);
    engine::scene::IMesh* mesh = node ? node->getMesh() : nullptr;
    if (!mesh || mesh->getMeshBufferCount() == 0)
        return nullptr;
    return dynamic_cast<engine::collada::CColladaMeshBuffer*>(mesh->getMeshBuffer(0));
}
} // namespace

AnimationNode::AnimationNode() {}

AnimationNode::~AnimationNode()
{
    if (m_node) {
        m_node->remove();
        m_node->drop();
    }
}

void AnimationNode::SetSceneNode(engine::scene::ISceneNode* node)
{
    // The new node is grabbed before the old one is dropped, so that passing the node already held
    // cannot free it.
    if (node)
        node->grab();
    if (m_node) {
        m_node->remove();
        m_node->drop();
    }
    m_node = node;
    // These pointers lead into the old node's tree and are held without references.
    m_meshNodes.clear();
}

void AnimationNode::SetTimeController(engine::scene::ISceneNode* node)
{
    m_timeline = nullptr;
    // Leaving here keeps the timeline null, which the other methods take as having no clips.
    if (!node || node->getAnimators().empty())
        return;
    engine::scene::ISceneNodeAnimator* animator = *node->getAnimators().begin();
    if (!animator || animator->getLength() == 0)
        return;
    m_timeline = animator->getTimelineCtrl();
    if (!m_timeline)
        return;
    m_timeline->setLoop(true);
    m_timeline->setCallback(&AnimationNode::AnimCtrlCallback, this);
}

void AnimationNode::StartAnim(const char* clip, bool loop)
{
    if (!m_timeline)
        return;
    m_clip = clip ? clip : "";
    m_looping = loop;
    m_finished = false;
    m_timeline->setClip(m_clip.c_str());
    m_timeline->setLoop(loop);
    // Starting a clip discards the queued one, so SetNextAnim has to come after StartAnim.
    m_nextClip = "";
    // Comes after setClip because SetCurFrame counts from the current clip's start.
    SetCurFrame(0);
}

void AnimationNode::SetNextAnim(const char* clip, bool loop)
{
    if (!m_timeline)
        return;
    m_nextClip = clip ? clip : "";
    m_nextLoops = loop;
    if (m_looping)
        m_timeline->setLoop(false);
}

void AnimationNode::SetCurFrame(int frame)
{
    if (!m_timeline)
        return;
    // Frame 30 at 20 frames a second is 1500 ms, added to the clip's start on the shared timeline.
    const int t = static_cast<int>(static_cast<float>(frame) * 1000.f / kFramesPerSecond);
    m_timeline->jumpTo(t + m_timeline->getCurrentClipStart());
}

int AnimationNode::GetCurFrame() const
{
    if (!m_timeline)
        return 0;
    // Integer division rounds down: 1540 ms into the clip is still frame 30.
    return (m_timeline->getCurrentTime() - m_timeline->getCurrentClipStart()) * kFramesPerSecond / 1000;
}

int AnimationNode::GetCurAnimFrames() const
{
    if (!m_timeline)
        return 0;
    return (m_timeline->getCurrentClipEnd() - m_timeline->getCurrentClipStart()) * kFramesPerSecond / 1000;
}

void AnimationNode::SetCurAnimLoop(bool loop)
{
    m_looping = loop;
    if (m_timeline)
        m_timeline->setLoop(loop);
}

void AnimationNode::SetCurAnimEnd()
{
    // A looping clip is never marked finished, only as having reached its end.
    if (!m_looping)
        m_finished = true;
    m_atClipEnd = true;
}

void AnimationNode::AnimCtrlCallback(engine::scene::ITimelineController*, void* user)
{
    if (user)
        static_cast<AnimationNode*>(user)->SetCurAnimEnd();
}

void AnimationNode::SetFadeOut(int percent)
{
    if (!m_node)
        return;
    const int length = m_timeline ? m_timeline->getCurrentClipEnd() - m_timeline->getCurrentClipStart() : 0;
    // An offset from the clip's start: 75 percent of a 2000 ms clip gives 1500. Without a timeline
    // it is 0.
    m_fadeStart = percent * length / 100;
    SetAllMaterialsType(m_node, 25);
    m_fadeActive = true;
    // The list is rebuilt on each call, so repeated fades do not collect the same meshes twice.
    m_meshNodes.clear();
    m_node->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_MESH),
                                  m_meshNodes);
    SetMeshAlpha(255);
}

void AnimationNode::SetMeshAlpha(int alpha)
{
    for (unsigned i = 0; i < m_meshNodes.size(); ++i) {
        engine::collada::CColladaMeshBuffer* buffer = FirstBuffer(m_meshNodes[i]);
        if (!buffer)
            continue;
        engine::video::SColor* colours = buffer->getWritableColors();
        for (unsigned v = 0; colours && v < buffer->getVertexCount(); ++v)
            colours[v] = engine::video::SColor(alpha, 255, 255, 255);
    }
}

void AnimationNode::UpdateAnim()
{
    if (!m_updatesEnabled || !m_timeline)
        return;
    const int start = m_timeline->getCurrentClipStart();
    // An end noted by the callback lasts until the next update clears it.
    m_atClipEnd = false;
    if (m_looping && m_timeline->getCurrentTime() == start)
        m_atClipEnd = true;
    if (m_finished) {
        if (m_nextClip.size() > 0) {
            // Copied because StartAnim empties m_nextClip.
            const engine::core::stringc next = m_nextClip;
            StartAnim(next.c_str(), m_nextLoops);
        } else {
            // With nothing queued, the model is held at the clip's end.
            m_timeline->jumpTo(m_timeline->getCurrentClipEnd());
        }
    }
    const int now = m_timeline->getCurrentTime();
    // A negative m_fadeStart means that no fade is running.
    if (m_fadeStart >= 0 && now >= start + m_fadeStart) {
        const int length = m_timeline->getCurrentClipEnd() - start;
        const int alpha = static_cast<int>(LinealInter(static_cast<float>(now - start - m_fadeStart),
                                                       static_cast<float>(length - m_fadeStart), 255.f, 0.f));
        SetMeshAlpha(alpha);
        // Nearly transparent counts as the end; resetting m_fadeStart stops later updates from
        // writing the colours again.
        if (alpha < 5) {
            SetCurAnimEnd();
            m_fadeStart = -1;
        }
    }
}
