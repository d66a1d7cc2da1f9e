/*
 * Draws a cube from one mesh buffer whose indices are filled once, while setSize rewrites the
 * vertices and boxes. The node keeps its own references to both the mesh and the buffer.
 * Registration and drawing use the buffer's material, so a change to that material affects both.
 */
#include "scene/CCubeSceneNode.h"

#include "io/IAttributes.h"
#include "scene/ISceneManager.h"
#include "sceneAttributes.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

namespace
{

// Position, normal and texture coordinates of one corner, in that order.
struct CubeCorner
{
	float x, y, z, nx, ny, nz, u, v;
};

// Corners of the unit cube before sizing; normals are left unnormalised.
const CubeCorner Corners[12] = {
    {0, 0, 0, -1, -1, -1, 0, 1}, {1, 0, 0, 1, -1, -1, 1, 1}, {1, 1, 0, 1, 1, -1, 1, 0}, {0, 1, 0, -1, 1, -1, 0, 0},
    {1, 0, 1, 1, -1, 1, 0, 1},   {1, 1, 1, 1, 1, 1, 0, 0},   {0, 1, 1, -1, 1, 1, 1, 0}, {0, 0, 1, -1, -1, 1, 1, 1},
    {0, 1, 1, -1, 1, 1, 0, 1},   {0, 1, 0, -1, 1, -1, 1, 1}, {1, 0, 1, 1, -1, 1, 1, 0}, {1, 0, 0, 1, -1, -1, 0, 0},
};

// Twelve triangles, two a face. Corners 8 to 11 repeat the positions of 6, 3, 4 and 1 with other
// texture coordinates, which the top and bottom faces need.
const unsigned short CubeIndices[36] = {0, 2, 1, 0, 3, 2, 1, 5, 4, 1, 2, 5, 4, 6,  7,  4, 5,  6,
                                        7, 3, 0, 7, 6, 3, 9, 5, 2, 9, 8, 5, 0, 11, 10, 0, 10, 7};

} // namespace

CCubeSceneNode::CCubeSceneNode(float size, int id, const core::vector3df& position, const core::vector3df& rotation,
                               const core::vector3df& scale)
    : IMeshSceneNode(id, position, core::quaternion(rotation), scale),
      Mesh(new SMesh()),
      Buffer(new SMeshBuffer()),
      Size(size)
{
	Buffer->Indices.reallocate(36);
	for (unsigned short index : CubeIndices)
		Buffer->Indices.push_back(index);
	Mesh->addMeshBuffer(Buffer);
	setSize(size);
}

CCubeSceneNode::~CCubeSceneNode()
{
	// The buffer is referenced by the node and by the mesh; this gives up the node's share, and
	// dropping the mesh gives up the other.
	Buffer->drop();
	Mesh->drop();
}

void CCubeSceneNode::setSize(float size)
{
	Size = size;
	// The old vertices are removed first, otherwise the twelve new ones would be appended and the
	// indices would still point at the old.
	Buffer->Vertices.set_used(0);
	const video::SColor white(255, 255, 255, 255);
	for (const CubeCorner& c : Corners) {
		// Taking off one half centres the cube on the node: size 10 gives corners at -5 and 5.
		const core::vector3df pos = (core::vector3df(c.x, c.y, c.z) - core::vector3df(0.5f, 0.5f, 0.5f)) * Size;
		Buffer->Vertices.push_back(
		    video::S3DVertex(pos, core::vector3df(c.nx, c.ny, c.nz), white, core::vector2df(c.u, c.v)));
	}
	// The origin lies inside the centred cube, so starting the box there does not enlarge it.
	Buffer->BoundingBox.reset(0.0f, 0.0f, 0.0f);
	for (unsigned i = 0; i < Buffer->Vertices.size(); ++i)
		Buffer->BoundingBox.addInternalPoint(Buffer->Vertices[i].Pos);
	Mesh->BoundingBox = Buffer->BoundingBox;
	// The indices do not depend on the size, so the vertex part alone is marked as changed.
	Buffer->setDirty(EBT_VERTEX);
}

void CCubeSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, &Buffer->Material, nullptr, ESNRP_AUTOMATIC, nullptr,
		                                       ESNRP_NODE_LAYER);
	ISceneNode::OnRegisterSceneNode();
}

void CCubeSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	driver->setMaterial(Buffer->Material);
	// The vertices are relative to the node, so its absolute transformation places them in the
	// world.
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	driver->drawMeshBuffer(Buffer);
}

void CCubeSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	out->addFloat("Size", Size);
}

void CCubeSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (hasAttribute(in, "Size")) {
		float size = in->getAttributeAsFloat("Size");
		// Written as a negated comparison so that a NaN is also replaced, along with zero,
		// negative and tiny sizes.
		if (!(size >= 0.0001f))
			size = 0.0001f;
		setSize(size);
	}
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CCubeSceneNode::clone()
{
	// The constructor gives the copy a mesh and buffer of its own, so resizing one cube leaves the
	// other alone; the material then has to be copied across.
	CCubeSceneNode* copy = new CCubeSceneNode(Size, ID, RelativeTranslation);
	copy->cloneMembers(this);
	copy->Buffer->Material = Buffer->Material;
	return copy;
}

} // namespace scene
} // namespace engine
