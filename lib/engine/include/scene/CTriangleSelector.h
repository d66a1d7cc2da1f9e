#pragma once
// A mesh's triangles, copied once in object space and handed out through the
// absolute transformation of a node (read at every query, so a moving node
// moves its triangles). The node is not grabbed: whoever sets the selector on
// the node keeps the node alive longer than the selector's use. No spatial
// index: every query copies all triangles (the box and line are ignored).
// Copied triangles have the buffer's winding reversed.
#include "core/array.h"
#include "scene/ITriangleSelector.h"

namespace engine
{
namespace scene
{

class IMesh;
class ISceneNode;

class CTriangleSelector : public ITriangleSelector
{
public:
	CTriangleSelector(const IMesh* mesh, const ISceneNode* node);
	explicit CTriangleSelector(const ISceneNode* node);
	CTriangleSelector(const core::aabbox3df& box, const ISceneNode* node);

	int getTriangleCount() const override;
	void getTriangles(core::triangle3df* triangles, int arraySize, int& outTriangleCount,
	                  const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, int arraySize, int& outTriangleCount, const core::aabbox3df& box,
	                  const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, int arraySize, int& outTriangleCount, const core::line3df& line,
	                  const core::matrix4* transform = nullptr) const override;

private:
	const ISceneNode* SceneNode;
	core::array<core::triangle3df> Triangles;
};

} // namespace scene
} // namespace engine
