/*
 * Draws a textured quad that turns to face the active camera. The constructor fixes the texture
 * corners, colours and size, while the corner positions are worked out anew in render, in world
 * space, from the camera's position, target and up vector. Corners 1 and 2 form the top edge and 0
 * and 3 the bottom one; the texture, colour and position code all rely on that order.
 */
#include "scene/CBillboardSceneNode.h"

#include "io/IAttributes.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "sceneAttributes.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

CBillboardSceneNode::CBillboardSceneNode(int id, const core::vector3df& position, const core::dimension2d<float>& size,
                                         video::SColor colorTop, video::SColor colorBottom)
    : IBillboardSceneNode(id, position), Indices{0, 1, 2, 0, 2, 3}
{
	Vertices[0].TCoords.set(1.0f, 1.0f);
	Vertices[1].TCoords.set(1.0f, 0.0f);
	Vertices[2].TCoords.set(0.0f, 0.0f);
	Vertices[3].TCoords.set(0.0f, 1.0f);
	setColor(colorTop, colorBottom);
	setSize(size);
}

void CBillboardSceneNode::setSize(const core::dimension2d<float>& size)
{
	Size = size;
	// The half extent comes from the size as passed, before zero sides are replaced: 12 x 6 gives
	// d = 3, a cube from -3 to 3 that does not depend on which way the quad faces.
	const float d = (size.Width + size.Height) / 6.0f;
	// A side of zero becomes 1, so Size holds no zero side after this call.
	if (core::isZeroExp(Size.Width))
		Size.Width = 1.0f;
	if (core::isZeroExp(Size.Height))
		Size.Height = 1.0f;
	BBox.MinCorner = core::vector3df(-d, -d, -d);
	BBox.MaxCorner = core::vector3df(d, d, d);
}

void CBillboardSceneNode::setColor(const video::SColor& overallColor)
{
	for (video::S3DVertex& vertex : Vertices)
		vertex.Color = overallColor;
}

void CBillboardSceneNode::setColor(const video::SColor& topColor, const video::SColor& bottomColor)
{
	Vertices[1].Color = topColor;
	Vertices[2].Color = topColor;
	Vertices[0].Color = bottomColor;
	Vertices[3].Color = bottomColor;
}

void CBillboardSceneNode::getColor(video::SColor& topColor, video::SColor& bottomColor) const
{
	topColor = Vertices[1].Color;
	bottomColor = Vertices[0].Color;
}

void CBillboardSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	// The pointer value 1 is a marker that is never dereferenced here; render tests its data
	// argument for null before it draws.
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, &Material, reinterpret_cast<void*>(1), ESNRP_AUTOMATIC, nullptr,
		                                       ESNRP_NODE_LAYER);
	ISceneNode::OnRegisterSceneNode();
}

// With null data this refreshes the corners and normals and stops before drawing.
void CBillboardSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!driver || !camera)
		return;

	const core::vector3df position = getAbsolutePosition();
	const core::vector3df cameraPosition = camera->getAbsolutePosition();
	const core::vector3df& up = camera->getUpVector();
	core::vector3df view = camera->getTarget() - cameraPosition;
	view.normalize();

	// The sideways direction is perpendicular to both up and view. It vanishes when the two are
	// parallel; swapping X and Y then turns an up of (0, 1, 0) into (1, 0, 0).
	core::vector3df horizontal = up.crossProduct(view);
	// An up vector along the view: any other horizontal will do.
	if (core::isZeroExp(horizontal.getLengthSQ()))
		horizontal.set(up.Y, up.X, up.Z);
	horizontal.normalize();
	horizontal *= 0.5f * Size.Width;

	// With up (0, 1, 0) and view (0, 0, 1), horizontal points along (1, 0, 0) and this product
	// along (0, -1, 0). Vertical therefore points down, and the corners that subtract it are the
	// top ones.
	core::vector3df vertical = horizontal.crossProduct(view);
	// The product still carries the half width from horizontal, so it is normalised before the
	// half height is applied.
	vertical.normalize();
	vertical *= 0.5f * Size.Height;

	for (video::S3DVertex& vertex : Vertices)
		vertex.Normal = -view;
	Vertices[0].Pos = position + horizontal + vertical;
	Vertices[1].Pos = position + horizontal - vertical;
	Vertices[2].Pos = position - horizontal - vertical;
	Vertices[3].Pos = position - horizontal + vertical;
	// Each corner is turned about the billboard's centre: the centre is subtracted first and added
	// back afterwards, otherwise the quad would swing around the world origin.
	for (video::S3DVertex& vertex : Vertices)
		vertex.Pos = position + RelativeRotation * (vertex.Pos - position);

	if (!data)
		return;
	// The corners are already in world space, so a node transform here would move them twice.
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->setMaterial(Material);
	driver->drawVertexPrimitiveList(Vertices, Indices, 0, 4, 2, video::EVT_STANDARD, EPT_TRIANGLES, video::EIT_16BIT,
	                                nullptr);
}

void CBillboardSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	out->addFloat("Width", Size.Width);
	out->addFloat("Height", Size.Height);
	out->addColor("Shade_Top", Vertices[1].Color);
	out->addColor("Shade_Down", Vertices[0].Color);
}

void CBillboardSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	ISceneNode::deserializeAttributes(in, options);
	// Starting from the current size keeps a side whose attribute is absent. The result goes
	// through setSize so that zero sides and the box are handled in one place.
	core::dimension2d<float> size = Size;
	if (hasAttribute(in, "Width"))
		size.Width = in->getAttributeAsFloat("Width");
	if (hasAttribute(in, "Height"))
		size.Height = in->getAttributeAsFloat("Height");
	if (hasAttribute(in, "Shade_Top"))
		Vertices[1].Color = in->getAttributeAsColor("Shade_Top");
	if (hasAttribute(in, "Shade_Down"))
		Vertices[0].Color = in->getAttributeAsColor("Shade_Down");
	setSize(size);
}

ISceneNode* CBillboardSceneNode::clone()
{
	CBillboardSceneNode* copy = new CBillboardSceneNode(ID, RelativeTranslation, Size);
	copy->cloneMembers(this);
	copy->Material = Material;
	return copy;
}

} // namespace scene
} // namespace engine
