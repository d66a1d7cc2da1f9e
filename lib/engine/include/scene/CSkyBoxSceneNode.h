#pragma once
// A cube of six textured faces drawn around the active camera in the sky pass,
// without lighting or depth, so it never comes nearer. With an orthogonal
// camera the face the camera looks at is drawn as a full-screen 2D image.
// The node does not own its textures; its materials hold them.
#include "scene/ISceneNode.h"
#include "video/S3DVertex.h"
#include "video/SMaterial.h"

namespace engine
{
namespace video
{
class ITexture;
} // namespace video

namespace scene
{

class CSkyBoxSceneNode : public ISceneNode
{
public:
	//! Faces are given as top, bottom, left, right, front, back; null faces are not drawn.
	CSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left, video::ITexture* right,
	                 video::ITexture* front, video::ITexture* back, int id = -1);

	void OnRegisterSceneNode() override;
	//! data is the face number plus one.
	void render(void* data) override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	//! Materials in face order front, left, back, right, top, bottom.
	video::SMaterial* getMaterial(unsigned index) override { return index < 6 ? &Materials[index] : nullptr; }
	unsigned getMaterialCount() const override { return 6; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }
	//! A sky box with the same materials; the caller owns it.
	ISceneNode* clone() override;

private:
	core::aabbox3df Box;
	unsigned short Indices[4];
	video::S3DVertex Vertices[24];
	video::SMaterial Materials[6];
};

} // namespace scene
} // namespace engine
