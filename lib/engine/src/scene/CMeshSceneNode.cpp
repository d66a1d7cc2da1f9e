/*
 * Draws a mesh as a scene node, with either the node's own copies of the buffer materials or the
 * mesh's materials, as ReadOnlyMaterials selects. setMesh takes hold of a mesh and refills
 * Materials from it, so one entry stands for one buffer index. Each frame, OnRegisterSceneNode
 * must run before render: it resets PassCount and queues the node by the transparency of the
 * materials in use, and render then runs once per queued pass.
 */
#include "scene/CMeshSceneNode.h"

#include "io/IAttributes.h"
#include "meshNodeDrawing.h"
#include "scene/IAnimatedMesh.h"
#include "scene/IMeshBuffer.h"
#include "scene/IMeshCache.h"
#include "scene/ISceneManager.h"
#include "sceneAttributes.h"
#include "video/IVideoDriver.h"
#include "heldReference.h"

namespace engine
{
namespace scene
{

CMeshSceneNode::CMeshSceneNode(IMesh* mesh, int id, const core::vector3df& position, const core::quaternion& rotation,
                               const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale), Mesh(nullptr), PassCount(0), ReadOnlyMaterials(false)
{
	setMesh(mesh);
}

CMeshSceneNode::~CMeshSceneNode()
{
	if (Mesh)
		Mesh->drop();
}

void CMeshSceneNode::setMesh(IMesh* mesh)
{
	// A null mesh is ignored, so the node keeps the mesh and materials it already has.
	if (!mesh)
		return;
	replaceHeld(Mesh, mesh);
	// Refilling must follow the swap, because the copies come from the new mesh. Changes made to
	// the old copies are lost here.
	copyMaterials();
}

void CMeshSceneNode::copyMaterials()
{
	if (Mesh)
		copyBufferMaterials(Mesh, Materials);
	else
		Materials.clear();
}

unsigned CMeshSceneNode::getMaterialCount() const
{
	if (ReadOnlyMaterials && Mesh)
		return Mesh->getMeshBufferCount();
	return Materials.size();
}

video::SMaterial* CMeshSceneNode::getMaterial(unsigned index)
{
	if (ReadOnlyMaterials && Mesh && index < Mesh->getMeshBufferCount()) {
		IMeshBuffer* buffer = Mesh->getMeshBuffer(index);
		// The caller gets a copy held in the node, so edits to it never reach the mesh. The next
		// call overwrites the same member, so earlier pointers then show another buffer's
		// material.
		ReadOnlyMaterial = buffer ? buffer->getMaterial() : video::SMaterial();
		return &ReadOnlyMaterial;
	}
	return index < Materials.size() ? &Materials[index] : nullptr;
}

const core::aabbox3df& CMeshSceneNode::getBoundingBox() const { return Mesh ? Mesh->getBoundingBox() : Box; }

void CMeshSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	PassCount = 0;
	if (ReadOnlyMaterials && Mesh) {
		IMesh* mesh = Mesh;
		registerByTransparency(SceneManager, this, mesh->getMeshBufferCount(),
		                       [mesh](unsigned i) -> const video::SMaterial* {
			                       IMeshBuffer* buffer = mesh->getMeshBuffer(i);
			                       return buffer ? &buffer->getMaterial() : nullptr;
		                       });
	} else
		registerByTransparency(SceneManager, this, Materials.size(),
		                       [this](unsigned i) -> const video::SMaterial* { return &Materials[i]; });
	ISceneNode::OnRegisterSceneNode();
}

void CMeshSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	// The count tells the first pass of a frame from a later one. A node queued as both solid and
	// transparent sees 1, then 2.
	++PassCount;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	Box = Mesh->getBoundingBox();
	drawMeshForPass(
	    driver, SceneManager, this, Mesh, Box, PassCount == 1,
	    [this](unsigned i, IMeshBuffer* buffer) -> const video::SMaterial& {
		    // A buffer the materials do not cover (the mesh grew) keeps its own.
		    return ReadOnlyMaterials || i >= Materials.size() ? buffer->getMaterial() : Materials[i];
	    },
	    [] {});
}

void CMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	const char* name = SceneManager && Mesh ? SceneManager->getMeshCache()->getMeshFilename(Mesh) : nullptr;
	out->addString("Mesh", name ? name : "");
	out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
}

void CMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (hasAttribute(in, "Mesh")) {
		const core::stringc newName = in->getAttributeAsString("Mesh");
		const char* oldName = SceneManager && Mesh ? SceneManager->getMeshCache()->getMeshFilename(Mesh) : nullptr;
		// Reloading under an unchanged name is skipped, since setMesh would throw away the node's
		// material changes.
		if (newName.size() && SceneManager && !(oldName && newName == oldName)) {
			IAnimatedMesh* mesh = SceneManager->getMesh(newName.c_str());
			if (mesh)
				setMesh(mesh->getMesh(0, 255, -1, -1));
		}
	}
	// An absent attribute leaves the current mode alone.
	if (hasAttribute(in, "ReadOnlyMaterials"))
		ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CMeshSceneNode::clone()
{
	CMeshSceneNode* copy = new CMeshSceneNode(Mesh, ID, RelativeTranslation, RelativeRotation, RelativeScale);
	copy->cloneMembers(this);
	copy->ReadOnlyMaterials = ReadOnlyMaterials;
	// The constructor filled the copy's materials from the mesh, so this assignment is what
	// carries over the node's own changes.
	copy->Materials = Materials;
	return copy;
}

} // namespace scene
} // namespace engine
