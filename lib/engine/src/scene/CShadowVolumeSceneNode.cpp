/*
 * Builds stencil shadow volumes for a mesh, one per shadow-casting light near enough to its
 * parent, and hands them to the driver in the shadow pass. updateShadowVolumes gathers the mesh
 * into one vertex and index list, brings each light into the parent's space and has
 * createShadowVolume extrude the triangles away from it. render only draws what the latest update
 * left behind, so an update has to come first after the mesh, the parent or a light has changed.
 * The arrays are kept between updates and only grow; separate counters tell how much of them is in
 * use.
 */
#include "scene/CShadowVolumeSceneNode.h"

#include "core/triangle3d.h"
#include "scene/IMesh.h"
#include "scene/IMeshBuffer.h"
#include "scene/ISceneManager.h"
#include "triangleWalk.h"
#include "video/IVideoDriver.h"
#include "video/SLight.h"

namespace engine
{
namespace scene
{

CShadowVolumeSceneNode::CShadowVolumeSceneNode(const IMesh* shadowMesh, ISceneNode* parent, ISceneManager* manager,
                                               int id, bool zfailmethod, float infinity)
    : IShadowVolumeSceneNode(parent, manager, id),
      Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f),
      ShadowMesh(nullptr),
      VertexCount(0),
      IndexCount(0),
      ShadowVolumesUsed(0),
      UseZFailMethod(zfailmethod),
      Infinity(infinity)
{
	setAutomaticCulling(EAC_OFF);
	setShadowMesh(shadowMesh);
}

CShadowVolumeSceneNode::~CShadowVolumeSceneNode()
{
	if (ShadowMesh)
		ShadowMesh->drop();
}

void CShadowVolumeSceneNode::setShadowMesh(const IMesh* mesh)
{
	// Grabbing the new mesh before dropping the old one keeps it alive when both are the same.
	if (mesh)
		mesh->grab();
	if (ShadowMesh)
		ShadowMesh->drop();
	ShadowMesh = mesh;
}

void CShadowVolumeSceneNode::updateShadowVolumes()
{
	// Resetting the counters first means that each early return below leaves no stale volume for
	// render.
	VertexCount = 0;
	IndexCount = 0;
	ShadowVolumesUsed = 0;
	if (!ShadowMesh)
		return;

	unsigned totalVertices = 0;
	unsigned totalIndices = 0;
	for (unsigned b = 0; b < ShadowMesh->getMeshBufferCount(); ++b) {
		const IMeshBuffer* buffer = ShadowMesh->getMeshBuffer(b);
		totalVertices += buffer->getVertexCount();
		// Rounded down to whole triangles: 32 indices count as 30.
		totalIndices += buffer->getIndexCount() / 3 * 3;
	}
	if (totalVertices > Vertices.size())
		Vertices.set_used(totalVertices);
	if (totalIndices > Indices.size())
		Indices.set_used(totalIndices);

	// Whole triangles naming vertices of their own buffer, offset into the one list.
	for (unsigned b = 0; b < ShadowMesh->getMeshBufferCount(); ++b) {
		const IMeshBuffer* buffer = ShadowMesh->getMeshBuffer(b);
		const TriangleWalk walk(buffer);
		for (unsigned t = 0; t < walk.triangleCount(); ++t) {
			unsigned corners[3];
			// Triangles the walk refuses are skipped, so IndexCount may end below the room
			// reserved.
			if (!walk.triangle(t, corners))
				continue;
			for (unsigned corner : corners)
				Indices[static_cast<unsigned>(IndexCount++)] = corner + static_cast<unsigned>(VertexCount);
		}
		for (unsigned i = 0; i < buffer->getVertexCount(); ++i)
			Vertices[static_cast<unsigned>(VertexCount++)] = buffer->getPosition(i);
	}

	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver || !Parent)
		return;
	const unsigned lights = driver->getDynamicLightCount();
	const core::matrix4& parentTransform = Parent->getAbsoluteTransformation();
	core::matrix4 m;
	// An identity matrix is its own inverse, so the inversion is spared.
	if (parentTransform.isIdentity() || !parentTransform.getInverse(m))
		m = parentTransform;
	const core::vector3df parentPosition = Parent->getAbsolutePosition();
	for (unsigned i = 0; i < lights; ++i) {
		const video::SLight* light = driver->getDynamicLight(i);
		if (!light || !light->CastShadows)
			continue;
		// Compares squares, so lights further than twice their radius from the parent's position
		// are left out: radius 100 reaches to 200.
		if (light->Position.getDistanceFromSQ(parentPosition) > 4.0f * light->Radius * light->Radius)
			continue;
		core::vector3df local;
		// Mesh vertices are in the parent's space, so the light has to be brought there too.
		m.transformVect(local, light->Position);
		createShadowVolume(local);
	}
}

void CShadowVolumeSceneNode::createShadowVolume(const core::vector3df& light)
{
	// Capacity in vertices, five per index, so 15 for each triangle.
	const int needed = IndexCount * 5;
	SShadowVolume* volume;
	// Volumes left from earlier updates are reused in order and enlarged only when too small.
	if (ShadowVolumesUsed < static_cast<int>(ShadowVolumes.size())) {
		volume = &ShadowVolumes[static_cast<unsigned>(ShadowVolumesUsed)];
		if (volume->size < needed) {
			volume->vertices.set_used(static_cast<unsigned>(needed));
			volume->size = needed;
		}
		volume->count = 0;
	} else {
		ShadowVolumes.push_back(SShadowVolume());
		volume = &ShadowVolumes.getLast();
		volume->vertices.set_used(static_cast<unsigned>(needed));
		volume->size = needed;
		volume->count = 0;
	}
	++ShadowVolumesUsed;

	const int faceCount = IndexCount / 3;
	// Room for the worst case, in which every triangle passes the facing test and stores three
	// edges of two indices.
	if (static_cast<int>(Edges.size()) < faceCount * 6)
		Edges.set_used(static_cast<unsigned>(faceCount * 6));

	// One offset serves all vertices, as if the light were a direction: light (0, 10, 0) with
	// Infinity 100 moves vertex (1, 2, 0) to (1, -998, 0).
	const core::vector3df ls = light * Infinity;
	// Caps are written to the volume first, if the z-fail method asks for them; the sides follow
	// behind them.
	const int edgeCount = createZPassVolume(faceCount, light, *volume, UseZFailMethod);

	for (int e = 0; e < edgeCount; ++e) {
		const core::vector3df& a = Vertices[Edges[static_cast<unsigned>(2 * e)]];
		const core::vector3df& b = Vertices[Edges[static_cast<unsigned>(2 * e + 1)]];
		const core::vector3df farA = a - ls;
		const core::vector3df farB = b - ls;
		// Lets the two triangles of a side through only if six slots are left: with size 30, count
		// 24 passes and count 30 does not.
		if (volume->size && volume->count < volume->size - 5) {
			core::vector3df* out = volume->vertices.pointer() + volume->count;
			out[0] = a;
			out[1] = b;
			out[2] = farA;
			out[3] = b;
			out[4] = farB;
			out[5] = farA;
			volume->count += 6;
		}
	}
}

// Collects the edges of all triangles that pass the facing test in Edges and returns their number,
// each edge taking two entries. With caps set it also writes each such triangle twice, in place
// and moved by the light offset.
int CShadowVolumeSceneNode::createZPassVolume(int faceCount, const core::vector3df& light, SShadowVolume& volume,
                                              bool caps)
{
	core::vector3df l = light * Infinity;
	// A light at the origin would give no direction to test or extrude along.
	if (l.equals(core::vector3df(0.0f, 0.0f, 0.0f), 1e-6f))
		l.set(0.0001f, 0.0001f, 0.0001f);
	int edgeCount = 0;
	for (int f = 0; f < faceCount; ++f) {
		const unsigned w0 = Indices[static_cast<unsigned>(f * 3)];
		const unsigned w1 = Indices[static_cast<unsigned>(f * 3 + 1)];
		const unsigned w2 = Indices[static_cast<unsigned>(f * 3 + 2)];
		const core::triangle3df face(Vertices[w0], Vertices[w1], Vertices[w2]);
		if (!face.isFrontFacing(l))
			continue;
		const unsigned edges[6] = {w0, w1, w1, w2, w2, w0};
		for (unsigned k = 0; k < 6; ++k)
			Edges[static_cast<unsigned>(edgeCount * 2) + k] = edges[k];
		edgeCount += 3;
		if (caps && volume.size && volume.count < volume.size - 5) {
			core::vector3df* out = volume.vertices.pointer() + volume.count;
			// The near cap has its winding reversed against the far cap, so that the two face
			// opposite ways.
			out[0] = Vertices[w0];
			out[1] = Vertices[w2];
			out[2] = Vertices[w1];
			out[3] = Vertices[w0] - l;
			out[4] = Vertices[w1] - l;
			out[5] = Vertices[w2] - l;
			volume.count += 6;
		}
	}
	return edgeCount;
}

void CShadowVolumeSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SHADOW, nullptr, ESNRP_NODE_LAYER);
	ISceneNode::OnRegisterSceneNode();
}

void CShadowVolumeSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!ShadowVolumesUsed || !driver)
		return;
	// The volumes were built in the parent's space, hence its transformation and not this node's.
	driver->setTransform(video::ETS_WORLD, Parent ? Parent->getAbsoluteTransformation() : core::IdentityMatrix);
	for (int i = 0; i < ShadowVolumesUsed; ++i) {
		const SShadowVolume& volume = ShadowVolumes[static_cast<unsigned>(i)];
		driver->drawStencilShadowVolume(volume.vertices.const_pointer(), volume.count, UseZFailMethod);
	}
}

} // namespace scene
} // namespace engine
