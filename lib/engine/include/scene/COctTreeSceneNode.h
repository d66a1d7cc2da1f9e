#pragma once
// Draws a large static mesh through an octree per vertex layout: each frame
// only the triangles of octree nodes the view frustum may see are drawn, one
// draw per material chunk, in the solid pass, the transparent pass or both as
// the materials ask. The node keeps its own copies of the mesh's vertices,
// indices and materials; the mesh itself is not held.
#include "core/array.h"
#include "core/string.h"
#include "scene/ISceneNode.h"
#include "scene/OctTree.h"
#include "video/S3DVertex.h"
#include "video/SMaterial.h"

namespace engine
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

class IMesh;

class COctTreeSceneNode : public ISceneNode
{
public:
	explicit COctTreeSceneNode(int id = -1, int minimalPolysPerNode = 512);
	~COctTreeSceneNode() override;

	//! Builds the trees from every buffer with vertices and indices (all read
	//! as buffer 0's layout); false for a null mesh, which changes nothing.
	bool createTree(IMesh* mesh);

	void OnRegisterSceneNode() override;
	void render(void* data) override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	video::SMaterial* getMaterial(unsigned index) override;
	unsigned getMaterialCount() const override { return Materials.size(); }
	ESCENE_NODE_TYPE getType() const override { return ESNT_OCT_TREE; }
	//! After the node's: "MinimalPolysPerNode" and "Mesh".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! A new mesh name or threshold rebuilds the trees from the scene manager's mesh.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! The octree nodes made by the last build.
	unsigned getNodeCount() const { return NodeCount; }
	//! Vertex layout of the built tree; -1 before any build.
	int getVertexType() const { return VertexType; }

private:
	template <class T>
	struct STree
	{
		core::array<typename OctTree<T>::SMeshChunk> Chunks;
		OctTree<T>* Tree = nullptr;
	};

	void deleteTree();
	template <class T>
	unsigned buildTree(STree<T>& tree, IMesh* mesh);
	template <class T>
	void renderTree(STree<T>& tree, video::IVideoDriver* driver, const SViewFrustum& frustum, bool transparentPass);
	template <class T>
	void drawTreeBoxes(STree<T>& tree, video::IVideoDriver* driver, const core::aabbox3df& box);
	bool isTransparent(const video::SMaterial& material) const;

	core::aabbox3df Box;
	STree<video::S3DVertex> Standard;
	STree<video::S3DVertex2TCoords> LightMap;
	STree<video::S3DVertexTangents> Tangents;
	signed char VertexType;
	core::array<video::SMaterial> Materials;
	core::stringc MeshName;
	int MinimalPolysPerNode;
	int PassCount;
	unsigned NodeCount;
};

} // namespace scene
} // namespace engine
