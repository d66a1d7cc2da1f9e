/*
 * Draws the sky as a textured dome centred on the camera. The constructor builds the whole mesh
 * once, column by column around the vertical axis and from the top downwards within a column;
 * drawing only moves it to the camera. Resolutions that cannot be built leave the buffer empty but
 * valid, so the other methods need no special case.
 */
#include "scene/CSkyDomeSceneNode.h"

#include <cmath>

#include "os/Printer.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

namespace
{
const double Pi64 = 3.14159265358979323846;
} // namespace

CSkyDomeSceneNode::CSkyDomeSceneNode(video::ITexture* texture, unsigned horiRes, unsigned vertRes,
                                     double texturePercentage, double spherePercentage, int id)
    : ISceneNode(id), Buffer(new SMeshBuffer())
{
	// The dome surrounds the camera, so it must not be culled.
	setAutomaticCulling(EAC_OFF);
	Buffer->Material.setFlag(video::EMF_LIGHTING, false);
	Buffer->Material.setFlag(video::EMF_ZBUFFER, false);
	Buffer->Material.setFlag(video::EMF_ZWRITE_ENABLE, false);
	Buffer->Material.setTexture(0, texture);
	Buffer->BoundingBox.reset(0.0f, 0.0f, 0.0f);

	// Both resolutions divide the angles below.
	if (horiRes == 0 || vertRes == 0) {
		os::Printer::log("Sky dome needs a resolution of at least 1 in each direction; dome left empty.", ELL_WARNING);
		return;
	}
	const double radius = 1000.0;
	const double azimuthStep = 2.0 * Pi64 / static_cast<double>(horiRes);
	// A share of 1 sweeps from the top to the horizon, 2 covers the full sphere. The sign is
	// ignored and larger values are capped.
	double share = std::fabs(spherePercentage);
	if (share > 2.0)
		share = 2.0;
	// A share of 1 with eight rows gives steps of 11.25 degrees.
	const double elevationStep = share * Pi64 / 2.0 / static_cast<double>(vertRes);
	// 16-bit indices reach no further than this many vertices.
	if ((static_cast<unsigned long long>(horiRes) + 1) * (vertRes + 1) > 65536) {
		os::Printer::log("Sky dome resolution needs more than 65536 vertices; dome left empty.", ELL_WARNING);
		return;
	}
	Buffer->Vertices.reallocate((horiRes + 1) * (vertRes + 1));
	// Each column has one triangle at the top and two for each further row: 16 columns of 8 rows
	// take 3 * 15 * 16 = 720 indices.
	Buffer->Indices.reallocate(3 * (2 * vertRes - 1) * horiRes);

	const video::SColor white(255, 255, 255, 255);
	const float tcV = static_cast<float>(texturePercentage / vertRes);
	double azimuth = 0.0;
	// One column more than horiRes: the last lies on the first but carries U = 1 instead of 0, so
	// the texture closes without running backwards.
	for (unsigned k = 0; k <= horiRes; ++k) {
		double elevation = Pi64 / 2.0;
		const float tcU = static_cast<float>(k) / static_cast<float>(horiRes);
		// Row 0 is the top, repeated in each column with its own U. A vertex has the index k *
		// (vertRes + 1) + c, on which the triangles below rely.
		for (unsigned c = 0; c <= vertRes; ++c) {
			const double cosE = std::cos(elevation);
			const core::vector3df pos(static_cast<float>(radius * cosE * std::sin(azimuth)),
			                          static_cast<float>(radius * std::sin(elevation) + 50.0),
			                          static_cast<float>(radius * cosE * std::cos(azimuth)));
			Buffer->Vertices.push_back(video::S3DVertex(pos, core::vector3df(0, 0, 0), white,
			                                            core::vector2df(tcU, static_cast<float>(c) * tcV)));
			elevation -= elevationStep;
		}
		azimuth += azimuthStep;
	}
	for (unsigned k = 0; k < horiRes; ++k) {
		const unsigned b = k * (vertRes + 1);
		// At the top a quad shrinks to one triangle. With vertRes 2 the first column gives 4, 1,
		// 0, where 4 is row 1 of the next column.
		const unsigned first[3] = {b + vertRes + 2, b + 1, b};
		for (unsigned i : first)
			Buffer->Indices.push_back(static_cast<unsigned short>(i));
		for (unsigned c = 1; c < vertRes; ++c) {
			// The two triangles between rows c and c + 1; for vertRes 2, column 0 and c = 1 they
			// are 5, 2, 1 and 4, 5, 1.
			const unsigned tri[6] = {b + vertRes + 2 + c, b + 1 + c,           b + c,
			                         b + vertRes + 1 + c, b + vertRes + 2 + c, b + c};
			for (unsigned i : tri)
				Buffer->Indices.push_back(static_cast<unsigned short>(i));
		}
	}
}

// Gives back the reference held since the buffer was created.
CSkyDomeSceneNode::~CSkyDomeSceneNode() { Buffer->drop(); }

void CSkyDomeSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, &Buffer->Material, nullptr, ESNRP_SKY_BOX, nullptr,
		                                       ESNRP_NODE_LAYER);
	ISceneNode::OnRegisterSceneNode();
}

void CSkyDomeSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!driver || !camera || camera->isOrthogonal())
		return;
	core::matrix4 world = AbsoluteTransformation;
	// Follows the camera but keeps the node's own rotation and scale.
	world.setTranslation(camera->getAbsolutePosition());
	driver->setTransform(video::ETS_WORLD, world);
	driver->setMaterial(Buffer->Material);
	driver->drawMeshBuffer(Buffer);
}

} // namespace scene
} // namespace engine
