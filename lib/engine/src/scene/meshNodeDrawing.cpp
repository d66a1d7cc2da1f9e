/*
 * Draws the debugging aids of a mesh and supplies the material helpers that mesh nodes rely on.
 * drawMeshDebugData reads the node's selector once and runs its steps in a fixed order, leaving
 * vertex normals to drawNormals and taking each buffer's material from bufferMaterial. The steps
 * share the driver's current material and world transform, so what one step sets stays in force
 * for the next.
 */
#include "meshNodeDrawing.h"

#include "core/quaternion.h"
#include "scene/IAnimatedMesh.h"
#include "scene/IMeshBuffer.h"
#include "scene/IMeshCache.h"
#include "video/IMaterialRenderer.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

namespace
{

const char DEBUG_NORMAL_MESH[] = "__debugnormal";

// The material the node draws buffer i with.
video::SMaterial bufferMaterial(ISceneNode* node, IMeshBuffer* buffer, unsigned i)
{
	// The node may hold fewer materials than the mesh has buffers: with two node materials, buffer
	// 2 uses its own. Returning a copy lets the debug steps alter the result without touching the
	// stored material.
	const video::SMaterial* own = i < node->getMaterialCount() ? node->getMaterial(i) : nullptr;
	return own ? *own : buffer->getMaterial();
}

void drawNormals(video::IVideoDriver* driver, ISceneManager* manager, ISceneNode* node, IMesh* mesh)
{
	// Looked up by name first, so that the arrow is built only when the cache has none.
	IAnimatedMesh* arrow = manager->getMeshCache()->getMeshByFilename(DEBUG_NORMAL_MESH);
	if (!arrow)
		arrow = manager->addArrowMesh(DEBUG_NORMAL_MESH, video::SColor(255, 236, 236, 0),
		                              video::SColor(255, 153, 153, 0), 4, 8, 1.0f, 0.6f, 0.05f, 0.3f);
	IMesh* arrowMesh = arrow ? arrow->getMesh(0) : nullptr;
	if (!arrowMesh)
		return;
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
		IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (!buffer)
			continue;
		for (unsigned v = 0; v < buffer->getVertexCount(); ++v) {
			// The rotation turns the +Y axis onto the vertex normal, and the translation then puts
			// the arrow at the vertex, still in the mesh's own space; the node's transform takes
			// it to the world.
			core::matrix4 placement =
			    core::quaternion().rotationFromTo(core::vector3df(0.0f, 1.0f, 0.0f), buffer->getNormal(v)).getMatrix();
			placement.setTranslation(buffer->getPosition(v));
			driver->setTransform(video::ETS_WORLD, node->getAbsoluteTransformation() * placement);
			for (unsigned a = 0; a < arrowMesh->getMeshBufferCount(); ++a) {
				IMeshBuffer* arrowBuffer = arrowMesh->getMeshBuffer(a);
				driver->setMaterial(arrowBuffer->getMaterial());
				driver->drawMeshBuffer(arrowBuffer);
			}
		}
	}
	// The last arrow leaves its placement as the world transform; the wireframe step that can
	// follow needs the node's.
	driver->setTransform(video::ETS_WORLD, node->getAbsoluteTransformation());
}

} // namespace

// A missing buffer gets an entry too, which keeps material i matched to buffer i: three buffers
// with the second null still give three materials.
void copyBufferMaterials(IMesh* mesh, core::array<video::SMaterial>& materials)
{
	materials.clear();
	for (unsigned i = 0; i < mesh->getMeshBufferCount(); ++i) {
		IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		materials.push_back(buffer ? buffer->getMaterial() : video::SMaterial());
	}
}

// Without a driver the answer is false, so registerByTransparency then counts every material as
// solid.
bool isTransparentMaterial(video::IVideoDriver* driver, const video::SMaterial& material)
{
	if (!driver)
		return false;
	video::IMaterialRenderer* renderer = driver->getMaterialRenderer(material.MaterialType);
	return renderer && renderer->isTransparent();
}

void drawMeshDebugData(video::IVideoDriver* driver, ISceneManager* manager, ISceneNode* node, IMesh* mesh,
                       const core::aabbox3df& box)
{
	const int selector = node->isDebugDataVisible();
	driver->setTransform(video::ETS_WORLD, node->getAbsoluteTransformation());

	if (selector & DEBUG_TRANSPARENT_ADD) {
		for (unsigned i = 0; i < mesh->getMeshBufferCount(); ++i) {
			IMeshBuffer* buffer = mesh->getMeshBuffer(i);
			if (!buffer)
				continue;
			video::SMaterial material = bufferMaterial(node, buffer, i);
			material.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
			driver->setMaterial(material);
			driver->drawMeshBuffer(buffer);
		}
	}

	// Unlit, so that scene lights do not alter the box colours.
	video::SMaterial debugMaterial;
	debugMaterial.setFlag(video::EMF_LIGHTING, false);
	driver->setMaterial(debugMaterial);
	if (selector & 1)
		driver->draw3DBox(box, video::SColor(255, 255, 255, 255));
	if (selector & 0x20)
		for (unsigned i = 0; i < mesh->getMeshBufferCount(); ++i)
			if (IMeshBuffer* buffer = mesh->getMeshBuffer(i))
				driver->draw3DBox(buffer->getBoundingBox(), video::SColor(255, 190, 128, 128));
	if (selector & 2)
		drawNormals(driver, manager, node, mesh);
	if (selector & 8) {
		for (unsigned i = 0; i < mesh->getMeshBufferCount(); ++i) {
			IMeshBuffer* buffer = mesh->getMeshBuffer(i);
			if (!buffer)
				continue;
			video::SMaterial material = bufferMaterial(node, buffer, i);
			material.setFlag(video::EMF_WIREFRAME, true);
			driver->setMaterial(material);
			driver->drawMeshBuffer(buffer);
		}
	}
}

} // namespace scene
} // namespace engine
