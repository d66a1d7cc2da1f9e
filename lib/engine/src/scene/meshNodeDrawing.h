#pragma once
// What the mesh node kinds share: the transparency of a material, the
// registration by transparency and the debug drawing of a mesh.
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"

namespace engine
{
namespace video
{
class IVideoDriver;
class SMaterial;
} // namespace video

namespace scene
{

class IMesh;

//! The driver has a renderer for the material's type and it is transparent.
bool isTransparentMaterial(video::IVideoDriver* driver, const video::SMaterial& material);

//! Registers the node in the solid pass when any of the materials is solid,
//! and in the transparent pass when any is transparent. materialAt(i) gives
//! material i or null (a missing buffer, which counts as solid).
template <class MaterialAt>
void registerByTransparency(ISceneManager* manager, ISceneNode* node, unsigned count, MaterialAt materialAt)
{
	if (!manager)
		return;
	video::IVideoDriver* driver = manager->getVideoDriver();
	bool solid = false;
	bool transparent = false;
	for (unsigned i = 0; i < count && !(solid && transparent); ++i)
	{
		const video::SMaterial* material = materialAt(i);
		if (material && isTransparentMaterial(driver, *material))
			transparent = true;
		else
			solid = true;
	}
	if (solid)
		manager->registerNodeForRendering(node, nullptr, nullptr, ESNRP_SOLID, nullptr, ESNRP_NODE_LAYER);
	if (transparent)
		manager->registerNodeForRendering(node, nullptr, nullptr, ESNRP_TRANSPARENT, nullptr, ESNRP_NODE_LAYER);
}

//! Debug selector bit whose drawing replaces the ordinary one.
const int DEBUG_TRANSPARENT_ADD = 0x10;

//! The debug drawing of the first render after registration, by the node's
//! selector: 0x10 the buffers in additive colour, 1 the box, 0x20 each
//! buffer's box, 2 the vertex normals, 8 the buffers as wireframe.
void drawMeshDebugData(video::IVideoDriver* driver, ISceneManager* manager, ISceneNode* node, IMesh* mesh,
                       const core::aabbox3df& box);

} // namespace scene
} // namespace engine
