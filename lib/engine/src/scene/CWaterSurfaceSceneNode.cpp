/*
 * Draws a mesh with a moving wave surface by keeping two meshes: an untouched source and a copy
 * that is drawn. When the visible node registers for rendering, the copy's heights are worked out
 * anew from the source, the wave values and the current time. Reading attributes puts the source
 * back for a moment, lets the base node read its mesh, and then makes a new copy.
 */
#include "scene/CWaterSurfaceSceneNode.h"

#include <cmath>

#include "io/IAttributes.h"
#include "os/Printer.h"
#include "os/Timer.h"
#include "scene/CMeshManipulator.h"
#include "scene/IMesh.h"
#include "scene/IMeshBuffer.h"
#include "scene/IMeshCache.h"
#include "scene/ISceneManager.h"
#include "heldReference.h"

namespace engine
{
namespace scene
{

namespace
{

// The copy the node draws; its caller owns the reference.
IMesh* copyOf(IMesh* mesh)
{
	CMeshManipulator manipulator;
	return manipulator.createMeshCopy(mesh);
}

float nonZero(float value, const char* what)
{
	if (value != 0.0f)
		return value;
	os::Printer::log("Water surface: a wave value of 0 would divide by zero; 1 taken for", what, ELL_WARNING);
	return 1.0f;
}

} // namespace

// The base gets no mesh, because it has to draw the copy and not the mesh passed in. With a null
// mesh, SourceMesh stays null and animateSurface does nothing.
CWaterSurfaceSceneNode::CWaterSurfaceSceneNode(float waveHeight, float waveSpeed, float waveLength, IMesh* mesh, int id,
                                               const core::vector3df& position, const core::vector3df& rotation,
                                               const core::vector3df& scale)
    : CMeshSceneNode(nullptr, id, position, core::quaternion(rotation), scale),
      WaveLength(1.0f),
      WaveSpeed(1.0f),
      WaveHeight(0.0f),
      SourceMesh(nullptr)
{
	setWaves(waveHeight, waveSpeed, waveLength);
	if (!mesh)
		return;
	replaceHeld(SourceMesh, mesh);
	IMesh* copy = copyOf(mesh);
	setMesh(copy);
	copy->drop();
}

CWaterSurfaceSceneNode::~CWaterSurfaceSceneNode()
{
	if (SourceMesh)
		SourceMesh->drop();
}

// WaveSpeed and WaveLength are divisors in animateSurface, hence the check on both. A WaveHeight
// of 0 is fine and leaves the surface flat.
void CWaterSurfaceSceneNode::setWaves(float waveHeight, float waveSpeed, float waveLength)
{
	WaveHeight = waveHeight;
	WaveSpeed = nonZero(waveSpeed, "WaveSpeed");
	WaveLength = nonZero(waveLength, "WaveLength");
}

void CWaterSurfaceSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_AUTOMATIC, nullptr, ESNRP_NODE_LAYER);
	animateSurface(os::Timer::getTime());
	CMeshSceneNode::OnRegisterSceneNode();
}

void CWaterSurfaceSceneNode::animateSurface(unsigned timeMs)
{
	IMesh* mesh = getMesh();
	if (!mesh || !SourceMesh)
		return;
	// A larger WaveSpeed gives slower waves: at 2000 ms, 1000 gives t = 2 and 500 gives t = 4.
	const float t = static_cast<float>(timeMs) / WaveSpeed;
	const unsigned buffers = std::min(mesh->getMeshBufferCount(), SourceMesh->getMeshBufferCount());
	for (unsigned b = 0; b < buffers; ++b) {
		IMeshBuffer* target = mesh->getMeshBuffer(b);
		const IMeshBuffer* source = SourceMesh->getMeshBuffer(b);
		// A copy left out a buffer of another layout; never pair unequal buffers.
		if (target->getVertexCount() != source->getVertexCount() || target->getVertexType() != source->getVertexType())
			continue;
		for (unsigned i = 0; i < target->getVertexCount(); ++i) {
			const core::vector3df& src = source->getPosition(i);
			// Starting from the source height keeps displacements from adding up over frames. The
			// result stays within 2 * WaveHeight of src.Y; with X, Z and t at 0 and WaveHeight 3
			// it is src.Y + 0 + 3.
			target->getPosition(i).Y =
			    src.Y + std::sin(src.X / WaveLength + t) * WaveHeight + std::cos(src.Z / WaveLength + t) * WaveHeight;
		}
		target->setDirty(EBT_VERTEX);
	}
	CMeshManipulator manipulator;
	manipulator.recalculateNormals(mesh, false, false);
}

void CWaterSurfaceSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addFloat("WaveLength", WaveLength);
	out->addFloat("WaveSpeed", WaveSpeed);
	out->addFloat("WaveHeight", WaveHeight);
	CMeshSceneNode::serializeAttributes(out, options);
	const char* name = SceneManager && SourceMesh ? SceneManager->getMeshCache()->getMeshFilename(SourceMesh) : nullptr;
	// Set after the base call, so that Mesh names the source and not the drawn copy.
	out->setAttribute("Mesh", name ? name : "");
}

void CWaterSurfaceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	setWaves(in->existsAttribute("WaveHeight") ? in->getAttributeAsFloat("WaveHeight") : WaveHeight,
	         in->existsAttribute("WaveSpeed") ? in->getAttributeAsFloat("WaveSpeed") : WaveSpeed,
	         in->existsAttribute("WaveLength") ? in->getAttributeAsFloat("WaveLength") : WaveLength);
	// The mesh node reads its mesh name against the source mesh, not the copy.
	if (getMesh() && SourceMesh)
		setMesh(SourceMesh);
	CMeshSceneNode::deserializeAttributes(in, options);
	if (IMesh* mesh = getMesh()) {
		// The source must be held before setMesh puts the copy in its place, or the node could let
		// go of the last reference to it.
		replaceHeld(SourceMesh, mesh);
		IMesh* copy = copyOf(mesh);
		setMesh(copy);
		copy->drop();
	}
}

} // namespace scene
} // namespace engine
