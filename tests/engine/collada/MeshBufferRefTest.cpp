// A buffer of references draws what it was last pointed at, and every
// re-pointing counts as a change of its vertices and indices.
#include <gtest/gtest.h>

#include "collada/CColladaMeshBufferRef.h"
#include "video/SMaterial.h"

using namespace engine;
using namespace engine::collada;

TEST(MeshBufferRef, DrawsWhatItWasLastPointedAt)
{
	video::SMaterial first, second;
	float positions[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 6, 7};
	uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
	const core::aabbox3df box(0, 0, 0, 1, 1, 0), other(-1, -1, -1, 1, 1, 1);
	video::S3DVertexComponentArrays arrays;
	arrays.Position.Data = positions;
	arrays.Position.Stride = 12;

	CColladaMeshBufferRef ref(&first, arrays, 0, 3, indices, 3, &box);
	EXPECT_EQ(3u, ref.getVertexCount());
	EXPECT_EQ(1u, ref.getChangedID_Vertex());
	EXPECT_EQ(1u, ref.getChangedID_Index());
	EXPECT_EQ(scene::EHM_NEVER, ref.getHardwareMappingHint_Vertex());

	ref.setReferences(&second, arrays, 1, 4, indices + 3, 3, &other);
	EXPECT_EQ(&second, &ref.getMaterial());
	EXPECT_EQ(1u, ref.getVertexIndexStart());
	EXPECT_EQ(4u, ref.getVertexIndexEnd());
	EXPECT_EQ(3u, ref.getVertexCount());
	EXPECT_EQ(indices + 3, ref.getIndices());
	EXPECT_EQ(other, ref.getBoundingBox());
	EXPECT_EQ(core::vector3df(5, 6, 7), ref.getPosition(3));
	EXPECT_EQ(2u, ref.getChangedID_Vertex());
	EXPECT_EQ(2u, ref.getChangedID_Index());

	ref.setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_INDEX);
	EXPECT_EQ(scene::EHM_NEVER, ref.getHardwareMappingHint_Vertex());
	EXPECT_EQ(scene::EHM_STATIC, ref.getHardwareMappingHint_Index());
	// No normal stream: reads give a zero vector, never the memory at null.
	EXPECT_EQ(core::vector3df(0, 0, 0), ref.getNormal(0));
}
