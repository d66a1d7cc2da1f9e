#pragma once
// An octree of a static mesh's triangles, one tree over all of its material
// chunks: each triangle sits in the smallest node box that holds all three of
// its corners. Built once; each frame getPolys copies the index runs of the
// nodes the view frustum may see into per-chunk arrays sized at construction
// (no allocation per frame).
//
// Ownership: the tree owns its nodes and its SIndexData arrays; it copies the
// chunks' indices and only reads their vertices while it is being built.
// Chunks must stay 16-bit indexed and every index must name a vertex of its
// chunk (indices past the vertices, and a trailing partial triangle, are left
// out of the tree).
#include "core/aabbox3d.h"
#include "core/array.h"
#include "engineMemory.h"
#include "scene/SViewFrustum.h"

namespace engine
{

template <class T>
class OctTree
{
public:
	struct SMeshChunk
	{
		core::array<T> Vertices;
		core::array<unsigned short> Indices;
		int MaterialId = 0;
	};

	struct SIndexChunk
	{
		core::array<unsigned short> Indices;
		int MaterialId = 0;
	};

	struct SIndexData
	{
		unsigned short* Indices = nullptr;
		int CurrentSize = 0;
		int MaxSize = 0;
	};

	class OctTreeNode
	{
	public:
		ENGINE_ALLOCATION_OPERATORS

		OctTreeNode(unsigned& nodeCount, unsigned parentDepth, const core::array<SMeshChunk>& allChunks,
		            core::array<SIndexChunk>* indices, int minimalPolysPerNode)
		    : IndexData(nullptr), Depth(parentDepth + 1)
		{
			++nodeCount;
			for (OctTreeNode*& child : Children)
				child = nullptr;

			unsigned total = 0;
			bool found = false;
			for (unsigned i = 0; i < indices->size(); ++i) {
				const core::array<unsigned short>& list = (*indices)[i].Indices;
				if (list.empty())
					continue;
				if (!found) {
					Box.reset(allChunks[i].Vertices[list[0]].Pos);
					found = true;
				}
				for (unsigned j = 0; j < list.size(); ++j)
					Box.addInternalPoint(allChunks[i].Vertices[list[j]].Pos);
				total += list.size();
			}
			if (!found) {
				delete indices;
				return;
			}

			const core::vector3df middle = Box.getCenter();
			core::vector3df edges[8];
			Box.getEdges(edges);
			if (static_cast<int>(total) > minimalPolysPerNode && !isEmptyBox(Box)) {
				for (unsigned k = 0; k < 8; ++k) {
					core::aabbox3df childBox(middle);
					childBox.addInternalPoint(edges[k]);

					core::array<SIndexChunk>* childIndices = new core::array<SIndexChunk>();
					childIndices->reallocate(allChunks.size());
					bool moved = false;
					for (unsigned i = 0; i < allChunks.size(); ++i) {
						childIndices->push_back(SIndexChunk());
						SIndexChunk& target = childIndices->getLast();
						target.MaterialId = (*indices)[i].MaterialId;
						core::array<unsigned short>& source = (*indices)[i].Indices;
						core::array<unsigned short> kept;
						kept.reallocate(source.size());
						for (unsigned t = 0; t + 2 < source.size(); t += 3) {
							const core::array<T>& v = allChunks[i].Vertices;
							if (childBox.isPointInside(v[source[t]].Pos) &&
							    childBox.isPointInside(v[source[t + 1]].Pos) &&
							    childBox.isPointInside(v[source[t + 2]].Pos))
							{
								target.Indices.push_back(source[t]);
								target.Indices.push_back(source[t + 1]);
								target.Indices.push_back(source[t + 2]);
								moved = true;
							} else {
								kept.push_back(source[t]);
								kept.push_back(source[t + 1]);
								kept.push_back(source[t + 2]);
							}
						}
						source = kept;
					}
					if (moved)
						Children[k] = new OctTreeNode(nodeCount, Depth, allChunks, childIndices, minimalPolysPerNode);
					else
						delete childIndices;
				}
			}
			IndexData = indices;
		}

		~OctTreeNode()
		{
			delete IndexData;
			for (OctTreeNode* child : Children)
				delete child;
		}

		//! Appends the indices of every node not wholly outside a frustum plane.
		void getPolys(const scene::SViewFrustum& frustum, SIndexData* indexData, unsigned parentTest) const
		{
			core::vector3df edges[8];
			Box.getEdges(edges);
			for (unsigned p = 0; p < scene::SViewFrustum::VF_PLANE_COUNT; ++p) {
				bool allOutside = true;
				for (const core::vector3df& edge : edges) {
					if (frustum.planes[p].getDistanceTo(edge) <= 1e-6f) {
						allOutside = false;
						break;
					}
				}
				if (allOutside)
					return;
			}
			if (IndexData) {
				for (unsigned i = 0; i < IndexData->size(); ++i) {
					const core::array<unsigned short>& list = (*IndexData)[i].Indices;
					if (list.empty())
						continue;
					SIndexData& out = indexData[i];
					for (unsigned j = 0; j < list.size() && out.CurrentSize < out.MaxSize; ++j)
						out.Indices[out.CurrentSize++] = list[j];
				}
			}
			for (const OctTreeNode* child : Children)
				if (child)
					child->getPolys(frustum, indexData, parentTest);
		}

		//! Appends the boxes of the nodes overlapping box, parents first.
		void getBoundingBoxes(const core::aabbox3df& box, core::array<const core::aabbox3df*>& outBoxes) const
		{
			if (!Box.intersectsWithBox(box))
				return;
			outBoxes.push_back(&Box);
			for (const OctTreeNode* child : Children)
				if (child)
					child->getBoundingBoxes(box, outBoxes);
		}

		unsigned getDepth() const { return Depth; }
		const core::aabbox3df& getBox() const { return Box; }

		OctTreeNode(const OctTreeNode&) = delete;
		OctTreeNode& operator=(const OctTreeNode&) = delete;

	private:
		static bool isEmptyBox(const core::aabbox3df& box) { return box.MinCorner.equals(box.MaxCorner, 1e-6f); }

		core::aabbox3df Box;
		core::array<SIndexChunk>* IndexData;
		OctTreeNode* Children[8];
		unsigned Depth;
	};

	ENGINE_ALLOCATION_OPERATORS

	OctTree(const core::array<SMeshChunk>& meshes, int minimalPolysPerNode = 128)
	    : Root(nullptr), IndexData(nullptr), IndexDataCount(meshes.size()), NodeCount(0)
	{
		IndexData = new SIndexData[IndexDataCount];
		core::array<SIndexChunk>* indexChunks = new core::array<SIndexChunk>();
		indexChunks->reallocate(meshes.size());
		for (unsigned i = 0; i < IndexDataCount; ++i) {
			const SMeshChunk& mesh = meshes[i];
			indexChunks->push_back(SIndexChunk());
			SIndexChunk& chunk = indexChunks->getLast();
			chunk.MaterialId = mesh.MaterialId;
			// Whole triangles whose corners all name vertices of the chunk.
			const unsigned vertexCount = mesh.Vertices.size();
			chunk.Indices.reallocate(mesh.Indices.size() / 3 * 3);
			for (unsigned t = 0; t + 2 < mesh.Indices.size(); t += 3) {
				if (mesh.Indices[t] >= vertexCount || mesh.Indices[t + 1] >= vertexCount ||
				    mesh.Indices[t + 2] >= vertexCount)
					continue;
				chunk.Indices.push_back(mesh.Indices[t]);
				chunk.Indices.push_back(mesh.Indices[t + 1]);
				chunk.Indices.push_back(mesh.Indices[t + 2]);
			}
			IndexData[i].CurrentSize = 0;
			IndexData[i].MaxSize = static_cast<int>(chunk.Indices.size());
			IndexData[i].Indices = new unsigned short[chunk.Indices.size() ? chunk.Indices.size() : 1];
		}
		Root = new OctTreeNode(NodeCount, 0, meshes, indexChunks, minimalPolysPerNode);
	}

	~OctTree()
	{
		for (unsigned i = 0; i < IndexDataCount; ++i)
			delete[] IndexData[i].Indices;
		delete[] IndexData;
		delete Root;
	}

	//! Resets every chunk's current size, then collects what the frustum may see.
	void calculatePolys(const scene::SViewFrustum& frustum)
	{
		for (unsigned i = 0; i < IndexDataCount; ++i)
			IndexData[i].CurrentSize = 0;
		Root->getPolys(frustum, IndexData, 0);
	}

	void getBoundingBoxes(const core::aabbox3df& box, core::array<const core::aabbox3df*>& outBoxes) const
	{
		Root->getBoundingBoxes(box, outBoxes);
	}

	const SIndexData* getIndexData() const { return IndexData; }
	unsigned getIndexDataCount() const { return IndexDataCount; }
	unsigned getNodeCount() const { return NodeCount; }
	const OctTreeNode* getRoot() const { return Root; }

	OctTree(const OctTree&) = delete;
	OctTree& operator=(const OctTree&) = delete;

private:
	OctTreeNode* Root;
	SIndexData* IndexData;
	unsigned IndexDataCount;
	unsigned NodeCount;
};

} // namespace engine
