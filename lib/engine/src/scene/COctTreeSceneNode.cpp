/*
 * Splits a static mesh into an octree and draws just the triangles that the tree selects for the
 * camera's view. createTree picks one of three trees by the vertex type of the first buffer, and
 * buildTree copies the matching buffers into chunks with their materials. OnRegisterSceneNode then
 * queues the node for a solid pass, a transparent pass or both. In each pass, render moves the
 * view frustum into the node's space, and renderTree draws the chunks whose material belongs to
 * that pass. The trees, their chunks and Materials refer to each other by index, so they are
 * cleared and rebuilt together.
 */
#include "scene/COctTreeSceneNode.h"

#include <cstdio>

#include "io/IAttributes.h"
#include "os/Printer.h"
#include "os/Timer.h"
#include "scene/IAnimatedMesh.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IMesh.h"
#include "scene/IMeshBuffer.h"
#include "scene/IMeshCache.h"
#include "scene/ISceneManager.h"
#include "sceneAttributes.h"
#include "video/IMaterialRenderer.h"
#include "scene/vertexLayouts.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

COctTreeSceneNode::COctTreeSceneNode(int id, int minimalPolysPerNode)
    : ISceneNode(id), VertexType(-1), MinimalPolysPerNode(minimalPolysPerNode), PassCount(0), NodeCount(0)
{
}

COctTreeSceneNode::~COctTreeSceneNode() { deleteTree(); }

// Returns the node to its empty state and can be called repeatedly, since deleting a null tree
// does nothing. Materials has to go along with the chunks, whose MaterialId values index into it.
void COctTreeSceneNode::deleteTree()
{
	delete Standard.Tree;
	Standard.Tree = nullptr;
	Standard.Chunks.clear();
	delete LightMap.Tree;
	LightMap.Tree = nullptr;
	LightMap.Chunks.clear();
	delete Tangents.Tree;
	Tangents.Tree = nullptr;
	Tangents.Chunks.clear();
	Materials.clear();
	NodeCount = 0;
}

template <class T>
unsigned COctTreeSceneNode::buildTree(STree<T>& tree, IMesh* mesh)
{
	unsigned total = 0;
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
		const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		// Only buffers whose layout matches the tree's can be read as it.
		if (!buffer->getVertexCount() || !buffer->getIndexCount() ||
		    buffer->getVertexType() != static_cast<video::E_VERTEX_TYPE>(VertexType) ||
		    buffer->getIndexType() != video::EIT_16BIT)
			continue;
		Materials.push_back(buffer->getMaterial());
		tree.Chunks.push_back(typename OctTree<T>::SMeshChunk());
		typename OctTree<T>::SMeshChunk& chunk = tree.Chunks.getLast();
		// The id counts accepted buffers, not mesh buffers. If buffer 1 of three is skipped,
		// buffers 0 and 2 get ids 0 and 1.
		chunk.MaterialId = static_cast<int>(Materials.size()) - 1;
		const T* vertices = static_cast<const T*>(buffer->getVertices());
		chunk.Vertices.reallocate(buffer->getVertexCount());
		for (unsigned i = 0; i < buffer->getVertexCount(); ++i)
			chunk.Vertices.push_back(vertices[i]);
		const unsigned short* indices = static_cast<const unsigned short*>(buffer->getIndices());
		chunk.Indices.reallocate(buffer->getIndexCount());
		for (unsigned i = 0; i < buffer->getIndexCount(); ++i)
			chunk.Indices.push_back(indices[i]);
		// This adds up indices, not triangles; createTree divides the sum by 3 for its log line.
		total += buffer->getIndexCount();
	}
	// The tree is created after the loop, once the chunk array is complete. It is created even
	// when no buffer matched.
	tree.Tree = new OctTree<T>(tree.Chunks, MinimalPolysPerNode);
	NodeCount = tree.Tree->getNodeCount();
	return total;
}

// Returns false only for a null mesh, which leaves the existing tree untouched. A mesh without
// buffers, or with an unhandled vertex type, still returns true and leaves the node with no tree.
bool COctTreeSceneNode::createTree(IMesh* mesh)
{
	if (!mesh)
		return false;
	const char* name = SceneManager ? SceneManager->getMeshCache()->getMeshFilename(mesh) : nullptr;
	// The name is kept for serializeAttributes and for the comparison in deserializeAttributes. A
	// mesh the cache has no name for is stored as an empty string.
	MeshName = name ? name : "";
	deleteTree();
	const unsigned start = os::Timer::getRealTime();
	Box = mesh->getBoundingBox();

	unsigned total = 0;
	if (mesh->getMeshBufferCount()) {
		// The first buffer decides for the whole node: buildTree skips later buffers of another
		// vertex type, so they are not drawn.
		VertexType = static_cast<signed char>(mesh->getMeshBuffer(0)->getVertexType());
		switch (VertexType) {
		case video::EVT_STANDARD: total = buildTree(Standard, mesh); break;
		case video::EVT_2TCOORDS: total = buildTree(LightMap, mesh); break;
		case video::EVT_TANGENTS: total = buildTree(Tangents, mesh); break;
		default: break;
		}
	}
	char line[128];
	std::snprintf(line, sizeof(line), "Needed %ums to create OctTree SceneNode.(%u nodes, %u polys)",
	              os::Timer::getRealTime() - start, NodeCount, total / 3);
	os::Printer::log(line, ELL_INFORMATION);
	return true;
}

// Without a driver or a renderer for the material type the answer is false, so such a material
// counts as solid.
bool COctTreeSceneNode::isTransparent(const video::SMaterial& material) const
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	video::IMaterialRenderer* renderer = driver ? driver->getMaterialRenderer(material.MaterialType) : nullptr;
	return renderer && renderer->isTransparent();
}

void COctTreeSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	PassCount = 0;
	bool solid = false;
	bool transparent = false;
	// The search stops once both kinds are found, because further materials could not change the
	// registration.
	for (unsigned i = 0; i < Materials.size() && !(solid && transparent); ++i) {
		if (isTransparent(Materials[i]))
			transparent = true;
		else
			solid = true;
	}
	if (SceneManager) {
		if (solid)
			SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SOLID, nullptr, ESNRP_NODE_LAYER);
		if (transparent)
			SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT, nullptr,
			                                       ESNRP_NODE_LAYER);
	}
	ISceneNode::OnRegisterSceneNode();
}

template <class T>
void COctTreeSceneNode::renderTree(STree<T>& tree, video::IVideoDriver* driver, const SViewFrustum& frustum,
                                   bool transparentPass)
{
	if (!tree.Tree)
		return;
	// This has to run before the index data is read, as it selects the polygons for the given
	// frustum. Entry i of that data belongs to chunk i.
	tree.Tree->calculatePolys(frustum);
	const typename OctTree<T>::SIndexData* data = tree.Tree->getIndexData();
	for (unsigned i = 0; i < tree.Tree->getIndexDataCount(); ++i) {
		if (!data[i].CurrentSize)
			continue;
		const video::SMaterial& material = Materials[static_cast<unsigned>(tree.Chunks[i].MaterialId)];
		// A node with both kinds of material is rendered twice, and this test gives each chunk to
		// exactly one of the two passes.
		if (isTransparent(material) != transparentPass)
			continue;
		driver->setMaterial(material);
		// CurrentSize counts indices, so 36 of them make 12 triangles. The whole vertex array of
		// the chunk is passed, since the selected indices still refer to its original numbering.
		driver->drawVertexPrimitiveList(tree.Chunks[i].Vertices.const_pointer(), data[i].Indices, 0,
		                                tree.Chunks[i].Vertices.size(), static_cast<unsigned>(data[i].CurrentSize) / 3,
		                                VertexLayout<T>::Type, EPT_TRIANGLES, video::EIT_16BIT, nullptr);
	}
}

template <class T>
void COctTreeSceneNode::drawTreeBoxes(STree<T>& tree, video::IVideoDriver* driver, const core::aabbox3df& box)
{
	if (!tree.Tree)
		return;
	core::array<const core::aabbox3df*> boxes;
	tree.Tree->getBoundingBoxes(box, boxes);
	for (unsigned i = 0; i < boxes.size(); ++i)
		driver->draw3DBox(*boxes[i], video::SColor(255, 255, 255, 255));
}

void COctTreeSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!driver || !camera)
		return;
	const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
	++PassCount;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);

	// A copy is taken because the planes and position are changed below, and the camera's own
	// frustum must stay in world space.
	SViewFrustum frustum = *camera->getViewFrustum();
	core::matrix4 inverse;
	// The tree holds untransformed mesh vertices, so the frustum is brought to them rather than
	// the reverse. An identity matrix is its own inverse and skips the computation.
	if (AbsoluteTransformation.isIdentity() || !AbsoluteTransformation.getInverse(inverse))
		inverse = AbsoluteTransformation;
	for (core::plane3df& plane : frustum.planes)
		inverse.transformPlane(plane);
	inverse.transformVect(frustum.cameraPosition);
	// The box must be recomputed after the planes have moved; the debug drawing below uses it to
	// pick tree boxes in the node's space.
	frustum.recalculateBoundingBox();

	switch (VertexType) {
	case video::EVT_STANDARD: renderTree(Standard, driver, frustum, transparentPass); break;
	case video::EVT_2TCOORDS: renderTree(LightMap, driver, frustum, transparentPass); break;
	case video::EVT_TANGENTS: renderTree(Tangents, driver, frustum, transparentPass); break;
	default: break;
	}

	// The pass count limits debug boxes to the first pass, so a node queued twice does not draw
	// them twice.
	if (DebugDataVisible && Materials.size() && PassCount == 1) {
		video::SMaterial debug;
		debug.setFlag(video::EMF_LIGHTING, false);
		driver->setMaterial(debug);
		if (DebugDataVisible & 0x20) {
			// All three trees can be asked, because drawTreeBoxes returns at once for those that
			// were not built.
			drawTreeBoxes(Standard, driver, frustum.getBoundingBox());
			drawTreeBoxes(LightMap, driver, frustum.getBoundingBox());
			drawTreeBoxes(Tangents, driver, frustum.getBoundingBox());
		}
		if (DebugDataVisible & 1)
			driver->draw3DBox(Box, video::SColor(0, 255, 0, 0));
	}
}

video::SMaterial* COctTreeSceneNode::getMaterial(unsigned index)
{
	if (index < Materials.size())
		return &Materials[index];
	return ISceneNode::getMaterial(index);
}

void COctTreeSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	out->addInt("MinimalPolysPerNode", MinimalPolysPerNode);
	out->addString("Mesh", MeshName.c_str());
}

void COctTreeSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// The old threshold is saved before reading, because a changed value requires a rebuild even
	// when the mesh name stays the same.
	const int oldThreshold = MinimalPolysPerNode;
	if (in->existsAttribute("MinimalPolysPerNode"))
		MinimalPolysPerNode = in->getAttributeAsInt("MinimalPolysPerNode");
	core::stringc name = in->getAttributeAsString("Mesh");
	// An empty name means the current mesh, so changing the threshold alone can still rebuild the
	// tree.
	if (!name.size())
		name = MeshName;
	IMesh* mesh = nullptr;
	if (SceneManager && name.size()) {
		IAnimatedMesh* animated = SceneManager->getMesh(name.c_str());
		if (animated)
			mesh = animated->getMesh(0, 255, -1, -1);
	}
	// Rebuilding is costly and discards material changes, so it happens only if the name or the
	// threshold differs. A mesh that fails to load leaves the old tree in place.
	if (mesh && (name != MeshName || oldThreshold != MinimalPolysPerNode))
		createTree(mesh);
	ISceneNode::deserializeAttributes(in, options);
}

} // namespace scene
} // namespace engine
