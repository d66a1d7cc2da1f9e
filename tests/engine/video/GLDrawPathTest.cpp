// The GL ES driver's draw path through the recording table: which draws join
// the batch and when it is flushed, the GL calls of every primitive type,
// 32-bit indices, hardware buffers, process buffers and sphere mapping.
#include "GLDriverTestSupport.h"

#include "scene/CBatchBuffer.h"
#include "video/S3DVertexComponentArrays.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace
{

using namespace engine;
using video::SColor;

// n vertices on a line, x = index, with texture coordinates and normals.
std::vector<video::S3DVertex> vertexRow(unsigned n)
{
	std::vector<video::S3DVertex> v;
	for (unsigned i = 0; i < n; ++i)
		v.emplace_back(float(i), float(i % 7), 1.0f, 0.0f, 0.0f, -1.0f, SColor(255, 255, 255, 255), 0.0f, 0.0f);
	return v;
}

class GLDrawPath : public videotest::GLDriverTest
{
protected:
	void SetUp() override
	{
		start(Recorded);
		driver->setOption(video::EVDO_BATCHING, true);
		driver->beginScene();
		video::SMaterial material;
		material.setFlag(video::EMF_LIGHTING, false);
		driver->setMaterial(material);
		rec.clearCalls();
	}

	void draw(const std::vector<video::S3DVertex>& vertices, const void* indices, unsigned primitives,
	          scene::E_PRIMITIVE_TYPE type, video::E_INDEX_TYPE indexType = video::EIT_16BIT)
	{
		driver->drawVertexPrimitiveList(vertices.data(), indices, 0, unsigned(vertices.size()), primitives,
		                                video::EVT_STANDARD, type, indexType, nullptr);
	}

	// The GL draws since the last clearCalls: mode and index count (or vertex count).
	std::vector<std::pair<int64_t, int64_t>> draws() const
	{
		std::vector<std::pair<int64_t, int64_t>> out;
		for (const osp::gl::RecordedCall& c : rec.calls())
			if (c.name == "glDrawElements" || c.name == "glDrawArrays")
				out.emplace_back(c.i(0), c.name == "glDrawArrays" ? c.i(2) : c.i(1));
		return out;
	}

	// The x coordinates (vertex numbers of vertexRow) of every drawn vertex, in order.
	std::vector<float> drawnX() const
	{
		std::vector<float> xs;
		for (const osp::gl::RecordedCall& c : rec.calls())
			if (c.name == "glDrawElements" || c.name == "glDrawArrays")
				for (size_t i = 0; i < c.draw.positions.size(); i += 3)
					xs.push_back(c.draw.positions[i]);
		return xs;
	}
};

TEST_F(GLDrawPath, SmallDrawsWaitInTheBatchAndLargeOnesFlushItFirst)
{
	const std::vector<video::S3DVertex> small = vertexRow(4), large = vertexRow(16);
	const unsigned short smallIndices[] = {0, 1, 2, 2, 1, 3};
	std::vector<unsigned short> largeIndices(42);
	std::iota(largeIndices.begin(), largeIndices.end(), 0);
	for (unsigned short& i : largeIndices)
		i = static_cast<unsigned short>(i % 16);

	draw(small, smallIndices, 2, scene::EPT_TRIANGLES);
	draw(small, smallIndices, 2, scene::EPT_TRIANGLES);
	EXPECT_TRUE(draws().empty());
	// 16 vertices reach the segment limit: drawn directly, after the batch.
	draw(large, largeIndices.data(), 14, scene::EPT_TRIANGLES);
	EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{GL_TRIANGLES, 12}, {GL_TRIANGLES, 42}}), draws());

	// With option 256 the direct draw goes first and the batch waits.
	driver->setOption(video::EVDO_DIRECT_DRAW_NO_FLUSH, true);
	rec.clearCalls();
	draw(small, smallIndices, 2, scene::EPT_TRIANGLES);
	draw(large, largeIndices.data(), 14, scene::EPT_TRIANGLES);
	driver->endScene();
	EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{GL_TRIANGLES, 42}, {GL_TRIANGLES, 6}}), draws());
}

TEST_F(GLDrawPath, EveryPrimitiveTypeIsDrawn)
{
	// 24 vertices, so that every draw is direct.
	const std::vector<video::S3DVertex> v = vertexRow(24);
	std::vector<unsigned short> seq(24);
	std::iota(seq.begin(), seq.end(), 0);
	using Draws = std::vector<std::pair<int64_t, int64_t>>;
	const struct
	{
		scene::E_PRIMITIVE_TYPE Type;
		unsigned Count;
		Draws Expected;
	} cases[] = {
	    {scene::EPT_POINTS, 5, {{GL_POINTS, 5}}},
	    {scene::EPT_LINE_STRIP, 5, {{GL_LINE_STRIP, 6}}},
	    {scene::EPT_LINE_LOOP, 5, {{GL_LINE_LOOP, 5}}},
	    {scene::EPT_LINES, 5, {{GL_LINES, 10}}},
	    {scene::EPT_TRIANGLE_STRIP, 5, {{GL_TRIANGLE_STRIP, 7}}},
	    {scene::EPT_TRIANGLE_FAN, 5, {{GL_TRIANGLE_FAN, 7}}},
	    {scene::EPT_TRIANGLES, 5, {{GL_TRIANGLES, 15}}},
	    {scene::EPT_QUAD_STRIP, 5, {{GL_TRIANGLE_STRIP, 12}}},
	    // One fan per quad.
	    {scene::EPT_QUADS, 3, {{GL_TRIANGLE_FAN, 4}, {GL_TRIANGLE_FAN, 4}, {GL_TRIANGLE_FAN, 4}}},
	    {scene::EPT_POLYGON, 6, {{GL_TRIANGLE_FAN, 6}}},
	};
	for (const auto& c : cases) {
		rec.clearCalls();
		draw(v, seq.data(), c.Count, c.Type);
		EXPECT_EQ(c.Expected, draws()) << c.Type;
	}
	// Point sprites switch sprites on and off around the points.
	rec.clearCalls();
	draw(v, nullptr, 5, scene::EPT_POINT_SPRITES);
	EXPECT_EQ((Draws{{GL_POINTS, 5}}), draws());
	EXPECT_EQ(1u, calls("glDisable"));
	EXPECT_FALSE(rec.isEnabled(GL_POINT_SPRITE_OES));
	EXPECT_EQ(GL_POINT_SPRITE_OES, rec.last("glDisable")->i(0));
}

TEST_F(GLDrawPath, WireframeAndPointCloudMaterials)
{
	const std::vector<video::S3DVertex> v = vertexRow(24);
	std::vector<unsigned short> seq(24);
	std::iota(seq.begin(), seq.end(), 0);
	video::SMaterial material;
	material.setFlag(video::EMF_LIGHTING, false);
	material.setFlag(video::EMF_WIREFRAME, true);
	driver->setMaterial(material);
	draw(v, seq.data(), 4, scene::EPT_TRIANGLES);
	EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>(4, {GL_LINE_LOOP, 3})), draws());
	EXPECT_EQ((std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), drawnX());
	rec.clearCalls();
	draw(v, seq.data(), 2, scene::EPT_QUADS);
	EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>(2, {GL_LINE_LOOP, 4})), draws());

	material.setFlag(video::EMF_WIREFRAME, false);
	material.setFlag(video::EMF_POINTCLOUD, true);
	driver->setMaterial(material);
	rec.clearCalls();
	draw(v, seq.data(), 4, scene::EPT_TRIANGLES);
	EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{GL_POINTS, 12}}), draws());
}

TEST_F(GLDrawPath, QuadsPolygonsAndLineLoopsBelowTheBatchLimitAreStillDrawn)
{
	const std::vector<video::S3DVertex> v = vertexRow(8);
	const unsigned short seq[] = {0, 1, 2, 3, 4, 5, 6, 7};
	draw(v, seq, 2, scene::EPT_QUADS);
	draw(v, seq, 5, scene::EPT_POLYGON);
	draw(v, seq, 3, scene::EPT_QUAD_STRIP);
	EXPECT_TRUE(draws().empty()); // in the batch, as triangles
	// A line loop cannot join a batch of triangles: it is drawn at once.
	draw(v, seq, 4, scene::EPT_LINE_LOOP);
	driver->endScene();
	ASSERT_EQ((std::vector<std::pair<int64_t, int64_t>>{{GL_TRIANGLES, 4 * 3 + 3 * 3 + 6 * 3}, {GL_LINE_LOOP, 4}}),
	          draws());
	// Quads as fans, the polygon as a fan, the quad strip as a strip.
	const std::vector<float> x = drawnX();
	const std::vector<float> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7,                   // two quads
	                                     0, 1, 2, 0, 2, 3, 0, 3, 4,                            // pentagon
	                                     0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7, // quad strip
	                                     0, 1, 2, 3};
	EXPECT_EQ(expected, x);
}

TEST_F(GLDrawPath, ThirtyTwoBitIndicesAreDrawnAsSixteenBitOnes)
{
	// Within 16 bits: the same draw with narrowed indices.
	const std::vector<video::S3DVertex> v = vertexRow(24);
	const uint32_t triangles[] = {5, 6, 7, 23, 0, 11};
	draw(v, triangles, 2, scene::EPT_TRIANGLES, video::EIT_32BIT);
	ASSERT_EQ(1u, calls("glDrawElements"));
	EXPECT_EQ(GL_UNSIGNED_SHORT, rec.last("glDrawElements")->i(2));
	EXPECT_EQ((std::vector<float>{5, 6, 7, 23, 0, 11}), drawnX());

	// A mesh larger than 16 bits can address: runs within 16-bit spans, each
	// from its own lowest vertex.
	std::vector<video::S3DVertex> big = vertexRow(70010);
	const uint32_t far[] = {0, 1, 2, 70000, 70001, 70009, 3, 4, 65537};
	rec.clearCalls();
	driver->drawVertexPrimitiveList(big.data(), far, 0, unsigned(big.size()), 3, video::EVT_STANDARD,
	                                scene::EPT_TRIANGLES, video::EIT_32BIT, nullptr);
	for (const osp::gl::RecordedCall* c : rec.named("glDrawElements"))
		EXPECT_EQ(GL_UNSIGNED_SHORT, c->i(2));
	EXPECT_EQ((std::vector<float>{0, 1, 2, 70000, 70001, 70009, 3, 4, 65537}), drawnX());

	// A strip over 32-bit indices beyond 16 bits.
	const uint32_t strip[] = {69990, 69991, 69992, 69993};
	rec.clearCalls();
	driver->drawVertexPrimitiveList(big.data(), strip, 0, unsigned(big.size()), 2, video::EVT_STANDARD,
	                                scene::EPT_TRIANGLE_STRIP, video::EIT_32BIT, nullptr);
	EXPECT_EQ((std::vector<float>{69990, 69991, 69992, 69992, 69991, 69993}), drawnX());
}

// A mesh buffer whose change counters the test moves.
class CountedMeshBuffer : public videotest::VertexMeshBuffer
{
public:
	void setDirty(scene::E_BUFFER_TYPE buffer) override
	{
		if (buffer & scene::EBT_VERTEX)
			++VertexID;
		if (buffer & scene::EBT_INDEX)
			++IndexID;
	}
	unsigned getChangedID_Vertex() const override { return VertexID; }
	unsigned getChangedID_Index() const override { return IndexID; }
	unsigned VertexID = 1;
	unsigned IndexID = 1;
};

TEST_F(GLDrawPath, HardwareBuffersAreUploadedOnceAndAgainWhenTheyChange)
{
	CountedMeshBuffer* mb = new CountedMeshBuffer();
	const std::vector<video::S3DVertex> v = vertexRow(20);
	mb->Vertices = v;
	for (unsigned short i = 0; i + 2 < 20; ++i)
		mb->Indices.insert(mb->Indices.end(),
		                   {i, static_cast<unsigned short>(i + 1), static_cast<unsigned short>(i + 2)});
	mb->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);

	driver->drawMeshBuffer(mb);
	EXPECT_EQ(2u, calls("glBufferData"));
	EXPECT_EQ(size_t(20 * sizeof(video::S3DVertex)), size_t(rec.named("glBufferData")[0]->i(1)));
	EXPECT_EQ(GL_STATIC_DRAW, rec.named("glBufferData")[0]->i(3));
	const osp::gl::RecordedCall* first = rec.last("glDrawElements");
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(nullptr, first->p(3)); // offset 0 into the index buffer
	EXPECT_EQ(0.0f, first->draw.positions[0]);
	EXPECT_EQ(2.0f, first->draw.positions[6]);

	rec.clearCalls();
	driver->drawMeshBuffer(mb);
	EXPECT_EQ(0u, calls("glBufferData") + calls("glBufferSubData"));
	EXPECT_EQ(1u, calls("glDrawElements"));

	// The same size again: a partial upload; more vertices: a full one.
	mb->setDirty(scene::EBT_VERTEX);
	rec.clearCalls();
	driver->drawMeshBuffer(mb);
	EXPECT_EQ(1u, calls("glBufferSubData"));
	EXPECT_EQ(0u, calls("glBufferData"));
	mb->Vertices.push_back(v[0]);
	mb->setDirty(scene::EBT_VERTEX);
	rec.clearCalls();
	driver->drawMeshBuffer(mb);
	EXPECT_EQ(1u, calls("glBufferData"));

	// Removing the buffer deletes its buffer objects.
	rec.clearCalls();
	driver->removeHardwareBuffer(mb);
	EXPECT_EQ(2u, calls("glDeleteBuffers"));
	mb->drop();

	// Only the index hint: an index buffer, vertices from client memory.
	CountedMeshBuffer* indexOnly = new CountedMeshBuffer();
	indexOnly->Vertices = v;
	indexOnly->Indices = {0, 1, 2, 3, 4, 5};
	indexOnly->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_INDEX);
	rec.clearCalls();
	driver->drawMeshBuffer(indexOnly);
	ASSERT_EQ(1u, calls("glBufferData"));
	EXPECT_EQ(GL_ELEMENT_ARRAY_BUFFER, rec.last("glBufferData")->i(0));
	EXPECT_EQ(static_cast<const void*>(indexOnly->Vertices.data()), rec.last("glVertexPointer")->p(3));
	EXPECT_EQ((std::vector<float>{0, 1, 2, 3, 4, 5}), drawnX());
	indexOnly->drop();

	// No hint: no buffer object.
	CountedMeshBuffer* plain = new CountedMeshBuffer();
	plain->Vertices = v;
	plain->Indices = {0, 1, 2};
	rec.clearCalls();
	driver->drawMeshBuffer(plain);
	EXPECT_EQ(0u, calls("glGenBuffers"));
	plain->drop();
}

TEST_F(GLDrawPath, AMeshBufferDrawsAllOfItsIndicesWhateverItsPrimitiveType)
{
	using Draws = std::vector<std::pair<int64_t, int64_t>>;
	const struct
	{
		scene::E_PRIMITIVE_TYPE Type;
		int64_t Mode;
	} cases[] = {
	    {scene::EPT_TRIANGLE_STRIP, GL_TRIANGLE_STRIP},
	    {scene::EPT_TRIANGLE_FAN, GL_TRIANGLE_FAN},
	    {scene::EPT_LINES, GL_LINES},
	    {scene::EPT_LINE_STRIP, GL_LINE_STRIP},
	    {scene::EPT_POINTS, GL_POINTS},
	};
	// 24 vertices: drawn directly, from client memory and from buffer objects alike.
	for (const scene::E_HARDWARE_MAPPING hint : {scene::EHM_NEVER, scene::EHM_STATIC})
		for (const auto& c : cases) {
			CountedMeshBuffer* mb = new CountedMeshBuffer();
			mb->Vertices = vertexRow(24);
			mb->Indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
			mb->PrimitiveType = c.Type;
			mb->setHardwareMappingHint(hint, scene::EBT_VERTEX_AND_INDEX);
			rec.clearCalls();
			driver->drawMeshBuffer(mb);
			EXPECT_EQ((Draws{{c.Mode, 10}}), draws()) << c.Type << " hint " << hint;
			driver->removeHardwareBuffer(mb);
			mb->drop();
		}
}

TEST_F(GLDrawPath, ProcessBuffers)
{
	video::S3DVertexComponentArrays arrays;
	// Temporary: positions only, vertex 10 on the block's first byte.
	EXPECT_EQ(4u, driver->getProcessBuffer(10, 20, video::EVA_POSITION, video::EPBT_TEMPORARY, arrays, nullptr, true));
	EXPECT_EQ(12u, arrays.Position.Stride);
	unsigned char* base = static_cast<unsigned char*>(arrays.Position.Data);
	std::memset(base + 120, 0xAB, 120); // the ten vertices asked for
	driver->releaseProcessBuffer(video::EPBT_TEMPORARY, base, 10, 12);
	EXPECT_EQ(8u, driver->getProcessBuffer(5, 5, video::EVA_POSITION, video::EPBT_TEMPORARY, arrays, nullptr, true));

	// Position, normal, colour and layer 0 interleave with stride 36.
	video::S3DVertexComponentArrays mixed;
	const unsigned mask = video::EVA_POSITION | video::EVA_NORMAL | video::EVA_COLOR | video::EVA_TEXCOORD0;
	ASSERT_EQ(4u, driver->getProcessBuffer(0, 4, mask, video::EPBT_TEMPORARY, mixed, nullptr, true));
	unsigned char* p = static_cast<unsigned char*>(mixed.Position.Data);
	EXPECT_EQ(36u, mixed.Position.Stride);
	EXPECT_EQ(p + 12, mixed.Normal.Data);
	EXPECT_EQ(p + 24, mixed.Color[0].Data);
	EXPECT_EQ(p + 28, mixed.TexCoord[0].Data);
	driver->releaseProcessBuffer(video::EPBT_TEMPORARY, p, 0, 36);

	// Persistent: kept by the binding, which the slot receives.
	video::IDriverBinding* binding = nullptr;
	video::S3DVertexComponentArrays kept;
	ASSERT_EQ(4u, driver->getProcessBuffer(0, 8, 3, video::EPBT_PERSISTENT, kept, &binding, true));
	ASSERT_NE(nullptr, binding);
	void* held = kept.Position.Data;
	EXPECT_EQ(static_cast<unsigned char*>(held) + 12, kept.Normal.Data);
	EXPECT_EQ(4u, driver->getProcessBuffer(0, 8, 3, video::EPBT_PERSISTENT, kept, &binding, false));
	EXPECT_EQ(held, kept.Position.Data);
	EXPECT_EQ(9u, driver->getProcessBuffer(0, 9, 3, video::EPBT_PERSISTENT, kept, &binding, false));
	// While it holds a buffer, a temporary one is not made.
	EXPECT_EQ(16u, driver->getProcessBuffer(0, 8, 3, video::EPBT_TEMPORARY, kept, &binding, true));
	driver->releaseProcessBuffer(video::EPBT_PERSISTENT, binding, 0, 0);
	EXPECT_EQ(16u, driver->getProcessBuffer(0, 8, 3, video::EPBT_PERSISTENT, kept, &binding, false));
	delete binding;
}

TEST_F(GLDrawPath, SphereMapsFollowTheNormals)
{
	// A normal facing the viewer maps to the middle of the texture.
	const float normal[3] = {0.0f, 0.0f, -1.0f};
	const float position[3] = {0.0f, 0.0f, 5.0f};
	float uv[2] = {-1.0f, -1.0f};
	video::computeSimpleSphereMapTexCoords(core::IdentityMatrix, 0, 1, normal, 12, uv, 8, false, video::EOO_0);
	EXPECT_EQ(0.5f, uv[0]);
	EXPECT_EQ(0.5f, uv[1]);
	// Turned to the right, by orientation.
	const float right[3] = {1.0f, 0.0f, 0.0f};
	const struct
	{
		video::E_ORTHO_ORIENTATION Orientation;
		float U, V;
	} turns[] = {{video::EOO_0, 1.0f, 0.5f},
	             {video::EOO_90, 0.5f, 0.0f},
	             {video::EOO_180, 1.0f, 0.5f},
	             {video::EOO_270, 0.5f, 1.0f}};
	for (const auto& t : turns) {
		video::computeSimpleSphereMapTexCoords(core::IdentityMatrix, 0, 1, right, 12, uv, 8, false, t.Orientation);
		EXPECT_EQ(t.U, uv[0]) << t.Orientation;
		EXPECT_EQ(t.V, uv[1]) << t.Orientation;
	}
	// The full form reflects the eye vector about the normal.
	video::computeSphereMapTexCoords(core::IdentityMatrix, nullptr, 0, 1, position, 12, normal, 12, uv, 8,
	                                 video::EOO_0);
	EXPECT_NEAR(0.5f, uv[0], 1e-6);
	EXPECT_NEAR(0.5f, uv[1], 1e-6);

	// The sphere-map material draws with generated coordinates.
	const std::vector<video::S3DVertex> v = vertexRow(20);
	std::vector<unsigned short> seq(18);
	std::iota(seq.begin(), seq.end(), 0);
	video::SMaterial material;
	material.setMaterialType(video::EMT_SPHERE_MAP);
	material.setTexture(0, driver->addTexture(core::dimension2d<int>(4, 4), "env", video::ECF_A8R8G8B8));
	material.setFlag(video::EMF_LIGHTING, false);
	driver->setMaterial(material);
	rec.clearCalls();
	draw(v, seq.data(), 6, scene::EPT_TRIANGLES);
	const osp::gl::RecordedCall* d = rec.last("glDrawElements");
	ASSERT_NE(nullptr, d);
	ASSERT_FALSE(d->draw.texCoords[0].empty());
	EXPECT_EQ(0.5f, d->draw.texCoords[0][0]);
	EXPECT_EQ(0.5f, d->draw.texCoords[0][1]);
	// Switching to solid switches the generation off.
	material.setMaterialType(video::EMT_SOLID);
	driver->setMaterial(material);
	rec.clearCalls();
	draw(v, seq.data(), 6, scene::EPT_TRIANGLES);
	EXPECT_EQ(0.0f, rec.last("glDrawElements")->draw.texCoords[0][0]);
}

// A scaled model (the player's aircraft is drawn with a scaled world matrix)
// reflects as the unscaled one: its eye normals are made unit length first,
// else the coordinates leave the texture and wrap, and the reflection on a
// turning aircraft flickers.
TEST_F(GLDrawPath, SphereMapsOfAScaledModelStayInTheTexture)
{
	std::vector<video::S3DVertex> v = vertexRow(3);
	for (video::S3DVertex& vertex : v)
		vertex.Normal = core::vector3df(0.6f, 0.0f, -0.8f);
	const unsigned short seq[3] = {0, 1, 2};
	video::SMaterial material;
	material.setMaterialType(video::EMT_SPHERE_MAP);
	material.setTexture(0, driver->addTexture(core::dimension2d<int>(4, 4), "env", video::ECF_A8R8G8B8));
	material.setFlag(video::EMF_LIGHTING, false);
	driver->setOption(video::EVDO_BATCHING, false);
	for (const float scale : {1.0f, 3.0f, 0.25f}) {
		core::CMatrix4<float> world;
		world.postScale(core::vector3df(scale, scale, scale));
		driver->setTransform(video::ETS_WORLD, world);
		driver->setMaterial(material);
		rec.clearCalls();
		draw(v, seq, 1, scene::EPT_TRIANGLES);
		driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
		const osp::gl::RecordedCall* d = rec.last("glDrawElements");
		ASSERT_NE(nullptr, d) << scale;
		ASSERT_GE(d->draw.texCoords[0].size(), 2u) << scale;
		EXPECT_NEAR(0.8f, d->draw.texCoords[0][0], 1e-5) << scale;
		EXPECT_NEAR(0.5f, d->draw.texCoords[0][1], 1e-5) << scale;
	}
}

} // namespace
