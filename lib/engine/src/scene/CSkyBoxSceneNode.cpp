/*
 * Draws a textured box around the camera as the sky. Each of the six faces has its own material
 * and is registered separately in the sky box pass, with its number travelling through the data
 * pointer to render. The box is moved to the camera whenever it is drawn, so it can never be
 * approached. An orthogonal camera gets one face stretched over the render target instead. The
 * corner table, normals, materials and face numbers all share one order, which has to be changed
 * everywhere together.
 */
#include "scene/CSkyBoxSceneNode.h"

#include <cmath>
#include <cstdint>

#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

namespace
{

// Position and texture coordinates of one box corner.
struct FaceCorner
{
	float x, y, z, u, v;
};

// Four corners per face in face order front, left, back, right, top, bottom.
const FaceCorner Faces[6][4] = {
    {{-10, -10, -10, 1, 1}, {10, -10, -10, 0, 1}, {10, 10, -10, 0, 0}, {-10, 10, -10, 1, 0}},
    {{10, -10, -10, 1, 1}, {10, -10, 10, 0, 1}, {10, 10, 10, 0, 0}, {10, 10, -10, 1, 0}},
    {{10, -10, 10, 1, 1}, {-10, -10, 10, 0, 1}, {-10, 10, 10, 0, 0}, {10, 10, 10, 1, 0}},
    {{-10, -10, 10, 1, 1}, {-10, -10, -10, 0, 1}, {-10, 10, -10, 0, 0}, {-10, 10, 10, 1, 0}},
    {{10, 10, -10, 1, 1}, {10, 10, 10, 0, 1}, {-10, 10, 10, 0, 0}, {-10, 10, -10, 1, 0}},
    {{10, -10, 10, 0, 0}, {10, -10, -10, 1, 0}, {-10, -10, -10, 1, 1}, {-10, -10, 10, 0, 1}},
};

// The normals point inwards, towards the camera: the front face at z = -10 has (0, 0, 1).
const core::vector3df FaceNormals[6] = {core::vector3df(0, 0, 1), core::vector3df(-1, 0, 0), core::vector3df(0, 0, -1),
                                        core::vector3df(1, 0, 0), core::vector3df(0, -1, 0), core::vector3df(0, 1, 0)};

// The world matrix with its translation moved to the camera.
core::matrix4 atCamera(const core::matrix4& absolute, const ICameraSceneNode* camera)
{
	core::matrix4 m = absolute;
	// Only the translation is replaced, so a rotation or scale of the node still shows.
	m.setTranslation(camera->getAbsolutePosition());
	return m;
}

} // namespace

CSkyBoxSceneNode::CSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
                                   video::ITexture* right, video::ITexture* front, video::ITexture* back, int id)
    : ISceneNode(id), Box(0, 0, 0, 0, 0, 0), Indices{0, 1, 2, 3}
{
	setAutomaticCulling(EAC_OFF);
	video::ITexture* textures[6] = {front, left, back, right, top, bottom};
	const video::SColor white(255, 255, 255, 255);
	for (unsigned f = 0; f < 6; ++f) {
		// The sky keeps its full brightness and neither tests nor writes depth, so whatever is
		// drawn later covers it, however small the box is.
		Materials[f].setFlag(video::EMF_LIGHTING, false);
		Materials[f].setFlag(video::EMF_ZBUFFER, false);
		Materials[f].setFlag(video::EMF_ZWRITE_ENABLE, false);
		Materials[f].setTexture(0, textures[f]);
		// Clamping keeps filtering at a face's border from blending in the opposite border, which
		// would show as seams along the box edges.
		if (textures[f])
			textures[f]->setWrap(video::ETC_CLAMP);
		for (unsigned k = 0; k < 4; ++k) {
			const FaceCorner& c = Faces[f][k];
			Vertices[f * 4 + k] =
			    video::S3DVertex(core::vector3df(c.x, c.y, c.z), FaceNormals[f], white, core::vector2df(c.u, c.v));
		}
	}
}

void CSkyBoxSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	if (SceneManager)
		for (uintptr_t face = 1; face <= 6; ++face)
			SceneManager->registerNodeForRendering(this, nullptr, reinterpret_cast<void*>(face), ESNRP_SKY_BOX, nullptr,
			                                       ESNRP_NODE_LAYER);
	ISceneNode::OnRegisterSceneNode();
}

void CSkyBoxSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!driver || !camera)
		return;

	if (!camera->isOrthogonal()) {
		// Null data wraps to the largest value here and is refused by the range check, as is any
		// number above 6.
		const uintptr_t face = reinterpret_cast<uintptr_t>(data) - 1;
		if (face >= 6 || !Materials[face].getTexture(0))
			return;
		driver->setTransform(video::ETS_WORLD, atCamera(AbsoluteTransformation, camera));
		driver->setMaterial(Materials[face]);
		// Offsetting the vertex pointer lets the same four indices serve every face; as a fan they
		// make its two triangles.
		driver->drawVertexPrimitiveList(&Vertices[face * 4], Indices, 0, 4, 2, video::EVT_STANDARD, EPT_TRIANGLE_FAN,
		                                video::EIT_16BIT, nullptr);
		return;
	}

	// The largest component of the view direction decides the face, with ties going to X before Y
	// and Y before Z. Looking straight down, (0, -1, 0) gives face 5, the bottom.
	core::vector3df d = camera->getTarget() - camera->getAbsolutePosition();
	d.normalize();
	const float ax = std::fabs(d.X);
	const float ay = std::fabs(d.Y);
	const float az = std::fabs(d.Z);
	unsigned face;
	if (ax >= ay && ax >= az)
		face = d.X > 0 ? 0 : 2;
	else if (ay >= ax && ay >= az)
		face = d.Y > 0 ? 4 : 5;
	else
		face = d.Z > 0 ? 1 : 3;
	const video::ITexture* texture = Materials[face].getTexture(0);
	if (!texture)
		return;
	const core::rect<int> source(core::position2d<int>(0, 0), texture->getSize());
	const core::rect<int> dest(core::position2d<int>(-1, 0), driver->getCurrentRenderTargetSize());
	driver->draw2DImage(texture, dest, source);
}

ISceneNode* CSkyBoxSceneNode::clone()
{
	// Built without textures, since copying the materials below brings them along with any changed
	// settings.
	CSkyBoxSceneNode* copy = new CSkyBoxSceneNode(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ID);
	copy->cloneMembers(this);
	for (unsigned f = 0; f < 6; ++f)
		copy->Materials[f] = Materials[f];
	return copy;
}

} // namespace scene
} // namespace engine
