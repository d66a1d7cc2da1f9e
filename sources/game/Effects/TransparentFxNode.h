#pragma once
// An effect's scene node of one material, drawn in the transparent pass at its
// own layer whenever it is visible (the shadow, the sun's glint, the trails).
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "video/SMaterial.h"

class TransparentFxNode : public engine::scene::ISceneNode
{
public:
    TransparentFxNode() : engine::scene::ISceneNode(-1) {}
    void OnRegisterSceneNode() override
    {
        if (!isVisible())
            return;
        if (SceneManager)
            SceneManager->registerNodeForRendering(this, &m_material, nullptr, engine::scene::ESNRP_TRANSPARENT,
                                                   nullptr, engine::scene::ESNRP_NODE_LAYER);
        ISceneNode::OnRegisterSceneNode();
    }
    engine::video::SMaterial* getMaterial(unsigned) override { return &m_material; }

protected:
    engine::video::SMaterial m_material;
};
