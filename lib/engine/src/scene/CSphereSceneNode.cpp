/*
 * Shows a sphere generated from a radius and two polygon counts. These three values are kept
 * beside the mesh, so they can be saved, compared and used to generate the mesh again. The
 * material lives in the mesh's first buffer, so replacing the mesh replaces the material too.
 */
#include "scene/CSphereSceneNode.h"

#include <cmath>

#include "io/IAttributes.h"
#include "scene/CGeometryCreator.h"
#include "scene/IMesh.h"
#include "scene/IMeshBuffer.h"
#include "scene/ISceneManager.h"
#include "sceneAttributes.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

CSphereSceneNode::CSphereSceneNode(float radius, unsigned polyCountX, unsigned polyCountY, int id,
                                   const core::vector3df& position, const core::vector3df& rotation,
                                   const core::vector3df& scale)
    : IMeshSceneNode(id, position, core::quaternion(rotation), scale),
      Mesh(nullptr),
      Box(-1, -1, -1, 1, 1, 1),
      Radius(radius),
      PolyCountX(polyCountX),
      PolyCountY(polyCountY)
{
	// The node owns this mesh reference and gives it back in the destructor or when the mesh is
	// rebuilt.
	Mesh = CGeometryCreator::createSphereMesh(radius, polyCountX, polyCountY);
}

CSphereSceneNode::~CSphereSceneNode()
{
	if (Mesh)
		Mesh->drop();
}

void CSphereSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	// The non-null data pointer is the mark render looks for before it draws.
	if (SceneManager && Mesh && Mesh->getMeshBuffer(0))
		SceneManager->registerNodeForRendering(this, &Mesh->getMeshBuffer(0)->getMaterial(), reinterpret_cast<void*>(1),
		                                       ESNRP_AUTOMATIC, nullptr, ESNRP_NODE_LAYER);
	ISceneNode::OnRegisterSceneNode();
}

void CSphereSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	IMeshBuffer* buffer = Mesh->getMeshBuffer(0);
	// Without the mark from OnRegisterSceneNode only the world transformation is set.
	if (!data || !buffer)
		return;
	driver->setMaterial(buffer->getMaterial());
	driver->drawMeshBuffer(buffer);
}

// The returned reference points into the mesh, so it must not be kept across a rebuild; the unit
// box stands in when there is no mesh.
const core::aabbox3df& CSphereSceneNode::getBoundingBox() const { return Mesh ? Mesh->getBoundingBox() : Box; }

video::SMaterial* CSphereSceneNode::getMaterial(unsigned index)
{
	// Only index 0 belongs to the mesh; everything else is left to the base class.
	if (index == 0 && Mesh && Mesh->getMeshBuffer(0))
		return &Mesh->getMeshBuffer(0)->getMaterial();
	return ISceneNode::getMaterial(index);
}

void CSphereSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	out->addFloat("Radius", Radius);
	out->addInt("PolyCountX", static_cast<int>(PolyCountX));
	out->addInt("PolyCountY", static_cast<int>(PolyCountY));
}

void CSphereSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// Remembered to find out below whether the mesh has to be generated again.
	const float oldRadius = Radius;
	const unsigned oldX = PolyCountX;
	const unsigned oldY = PolyCountY;
	float radius = in->existsAttribute("Radius") ? in->getAttributeAsFloat("Radius") : Radius;
	unsigned x =
	    in->existsAttribute("PolyCountX") ? static_cast<unsigned>(in->getAttributeAsInt("PolyCountX")) : PolyCountX;
	unsigned y =
	    in->existsAttribute("PolyCountY") ? static_cast<unsigned>(in->getAttributeAsInt("PolyCountY")) : PolyCountY;
	// A single PolyCount serves both directions, but only if the separate counts are both zero.
	if (x == 0 && y == 0 && in->existsAttribute("PolyCount"))
		x = y = static_cast<unsigned>(in->getAttributeAsInt("PolyCount"));
	// Written as a negated comparison so that NaN is caught too; a radius of -2 likewise becomes
	// 0.0001.
	if (!(radius >= 0.0001f))
		radius = 0.0001f;
	Radius = radius;
	PolyCountX = x;
	PolyCountY = y;
	// An unchanged sphere keeps its mesh, and with it the material. After a rebuild, pointers
	// obtained earlier from getMaterial no longer refer to this node's mesh.
	if (std::fabs(oldRadius - Radius) > 1e-6f || oldX != PolyCountX || oldY != PolyCountY) {
		if (Mesh)
			Mesh->drop();
		Mesh = CGeometryCreator::createSphereMesh(Radius, PolyCountX, PolyCountY);
	}
	// Runs after the rebuild, so a getMaterial call made from there reaches the new mesh.
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CSphereSceneNode::clone()
{
	CSphereSceneNode* copy = new CSphereSceneNode(Radius, PolyCountX, PolyCountY, ID, RelativeTranslation);
	copy->cloneMembers(this);
	// The copy generated a mesh of its own, so the material has to be carried over by value.
	if (Mesh && Mesh->getMeshBuffer(0) && copy->Mesh && copy->Mesh->getMeshBuffer(0))
		copy->Mesh->getMeshBuffer(0)->getMaterial() = Mesh->getMeshBuffer(0)->getMaterial();
	return copy;
}

} // namespace scene
} // namespace engine
