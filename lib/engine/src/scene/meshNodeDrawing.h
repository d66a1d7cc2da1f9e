#pragma once
// What the mesh node kinds share: the transparency of a material, the
// registration by transparency and the debug drawing of a mesh.
#include "core/array.h"
#include "scene/IMeshBuffer.h"
#include "scene/IMesh.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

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
	for (unsigned i = 0; i < count && !(solid && transparent); ++i) {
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

//! Copies of the materials of the mesh's buffers (a default one for a missing buffer).
void copyBufferMaterials(IMesh* mesh, core::array<video::SMaterial>& materials);

//! Debug selector bit whose drawing replaces the ordinary one.
const int DEBUG_TRANSPARENT_ADD = 0x10;

//! The debug drawing of the first render after registration, by the node's
//! selector: 0x10 the buffers in additive colour, 1 the box, 0x20 each
//! buffer's box, 2 the vertex normals, 8 the buffers as wireframe.
void drawMeshDebugData(video::IVideoDriver* driver, ISceneManager* manager, ISceneNode* node, IMesh* mesh,
                       const core::aabbox3df& box);

//! One render of a mesh node in the current pass: each buffer whose material
//! (materialFor(i, buffer)) belongs to the pass is drawn, after beforeDraw();
//! on the first render after registration the node's debug drawing follows
//! (selector 0x10 in place of the ordinary drawing).
template <class MaterialFor, class BeforeDraw>
void drawMeshForPass(video::IVideoDriver* driver, ISceneManager* manager, ISceneNode* node, IMesh* mesh,
                     const core::aabbox3df& box, bool firstRender, MaterialFor materialFor, BeforeDraw beforeDraw)
{
	const bool transparentPass = manager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
	const int selector = node->isDebugDataVisible();
	const bool debug = selector != 0 && firstRender;
	if (!debug || !(selector & DEBUG_TRANSPARENT_ADD)) {
		for (unsigned i = 0; i < mesh->getMeshBufferCount(); ++i) {
			IMeshBuffer* buffer = mesh->getMeshBuffer(i);
			if (!buffer)
				continue;
			const video::SMaterial& material = materialFor(i, buffer);
			if (isTransparentMaterial(driver, material) != transparentPass)
				continue;
			beforeDraw();
			driver->setMaterial(material);
			driver->drawMeshBuffer(buffer);
		}
	}
	if (debug)
		drawMeshDebugData(driver, manager, node, mesh, box);
}

} // namespace scene
} // namespace engine
