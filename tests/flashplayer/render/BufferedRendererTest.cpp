// The buffered renderer's joining, flushing and splitting, on a recording null driver.
#include "RecordingDriver.h"
#include "render/buffered_renderer.h"

#include <gtest/gtest.h>

namespace
{

using engine::core::vector2df;
using engine::core::vector3df;
using engine::scene::EPT_TRIANGLE_STRIP;
using engine::scene::EPT_TRIANGLES;
using engine::video::SColor;
using flash::BufferedRenderer;

class BufferedRendererTest : public ::testing::Test
{
protected:
	BufferedRendererTest() : driver(new flashtest::RecordingDriver), buffered(driver)
	{
		// The capacity test counts on this figure of 1024.
		buffered.ensureBufferCapacity(1024);
		buffered.setMaterial(material);
	}
	~BufferedRendererTest() override
	{
		// This body runs before the members are destroyed, so the buffers are freed while the
		// driver is still held.
		buffered.freeBuffers();
		driver->drop();
	}

	// n vertices numbered by their x.
	void queue(int n, engine::scene::E_PRIMITIVE_TYPE type = EPT_TRIANGLE_STRIP, float first = 0.0f)
	{
		std::vector<vector3df> p(static_cast<size_t>(n));
		std::vector<vector2df> t(static_cast<size_t>(n));
		std::vector<SColor> c(size_t(n), SColor(255, 255, 255, 255));
		for (int i = 0; i < n; ++i)
			p[size_t(i)] = vector3df(first + float(i), 0.0f, 0.0f);
		buffered.queueBuffer(p.data(), t.data(), c.data(), n, type);
	}

	// Declared ahead of the renderer because members are built in this order and the renderer's
	// constructor takes the driver.
	flashtest::RecordingDriver* driver;
	BufferedRenderer buffered;
	engine::video::SMaterial material;
};

TEST_F(BufferedRendererTest, TwoStripsJoinWithDegenerateTrianglesIntoOneCall)
{
	queue(4, EPT_TRIANGLE_STRIP, 0.0f);
	queue(4, EPT_TRIANGLE_STRIP, 10.0f);
	EXPECT_EQ(driver->Draws.size(), 0u);
	buffered.flush();
	ASSERT_EQ(driver->Draws.size(), 1u);
	const auto& d = driver->Draws[0];
	// Each strip is stored with its last vertex repeated, and one that joins a waiting strip also
	// has its first repeated: 5 + 6 = 11 vertices, and a strip of 11 has 11 - 2 = 9 triangles.
	EXPECT_EQ(d.vertices, 11u);
	EXPECT_EQ(d.primitives, 9u);
	std::vector<float> xs;
	for (const auto& p : d.positions)
		xs.push_back(p.X);
	// a a B B between the strips.
	EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 3, 3, 10, 10, 11, 12, 13, 13}));
	buffered.flush();
	EXPECT_EQ(driver->Draws.size(), 1u) << "an empty buffer draws nothing";
}

TEST_F(BufferedRendererTest, ChangeOfPrimitiveTypeFlushesEvenInOneMaterial)
{
	// The material stays the same throughout, so the draw seen after the second queue can only
	// come from the change of type. The six list vertices wait for the flush.
	queue(4, EPT_TRIANGLE_STRIP);
	queue(6, EPT_TRIANGLES);
	ASSERT_EQ(driver->Draws.size(), 1u);
	EXPECT_EQ(driver->Draws[0].type, EPT_TRIANGLE_STRIP);
	buffered.flush();
	ASSERT_EQ(driver->Draws.size(), 2u);
	EXPECT_EQ(driver->Draws[1].type, EPT_TRIANGLES);
	EXPECT_EQ(driver->Draws[1].primitives, 2u);
}

TEST_F(BufferedRendererTest, FlushesBeforeTheDrawThatWouldFillTheCapacity)
{
	queue(1000, EPT_TRIANGLES);
	queue(21, EPT_TRIANGLES); // 1021 + 2 < 1024
	EXPECT_EQ(driver->Draws.size(), 0u);
	buffered.flush();
	// The room check is strict: 1024 is not below 1024, so the waiting 1000 vertices are drawn
	// alone and the 22 stay queued. Draws[0] is the earlier batch of 1021, and the arrays do not
	// grow.
	queue(1000, EPT_TRIANGLES);
	queue(22, EPT_TRIANGLES); // 1000 + 22 + 2 = 1024
	ASSERT_EQ(driver->Draws.size(), 2u);
	EXPECT_EQ(driver->Draws[1].vertices, 1000u);
	EXPECT_EQ(buffered.getCapacity(), 1024);
}

TEST_F(BufferedRendererTest, OneLargeDrawGrowsTheArraysAndIsDrawnInOneCall)
{
	queue(2000);
	// The capacity grows to the vertex count and the same two spare places: 2000 + 2.
	EXPECT_EQ(buffered.getCapacity(), 2002);
	buffered.flush();
	ASSERT_EQ(driver->Draws.size(), 1u);
	EXPECT_EQ(driver->Draws[0].vertices, 2001u); // the strip and the repeat of its last vertex
}

// Triangles of a drawn strip with three distinct corners.
unsigned realTriangles(const flashtest::RecordingDriver::Draw& d)
{
	// Comparing neighbours by x is enough, because queue() gives distinct rising x values and the
	// joining repeats are adjacent: 3, 10, 10 is not counted.
	unsigned n = 0;
	for (size_t i = 2; i < d.positions.size(); ++i)
		if (d.positions[i - 2].X != d.positions[i - 1].X && d.positions[i - 1].X != d.positions[i].X)
			++n;
	return n;
}

TEST_F(BufferedRendererTest, DrawsBeyondSixteenBitIndicesAreSplitWithoutLosingTriangles)
{
	// A strip of 70000 vertices has 69998 triangles. The repeated vertices add empty ones to the
	// primitive counts, so the real triangles are counted from the positions.
	queue(70000, EPT_TRIANGLE_STRIP);
	buffered.flush();
	ASSERT_EQ(driver->Draws.size(), 2u);
	unsigned triangles = 0;
	for (const auto& d : driver->Draws) {
		EXPECT_LE(d.vertices, unsigned(BufferedRenderer::MAX_VERTICES_PER_DRAW));
		// Indices count from the start of their own piece, which is what keeps them within sixteen
		// bits.
		for (unsigned index : d.indices)
			EXPECT_LT(index, d.vertices);
		triangles += realTriangles(d);
	}
	EXPECT_EQ(triangles, 69998u);
	// The second piece starts on the first piece's last two vertices.
	EXPECT_EQ(driver->Draws[1].positions[0].X + 2.0f, driver->Draws[0].positions.back().X + 1.0f);

	driver->Draws.clear();
	// 70002 is 3 x 23334. Lists need no repeated vertices, so here the primitive counts can simply
	// be added up.
	queue(70002, EPT_TRIANGLES);
	buffered.flush();
	triangles = 0;
	for (const auto& d : driver->Draws) {
		EXPECT_EQ(d.vertices % 3, 0u) << "a triangle split between calls";
		triangles += d.primitives;
	}
	EXPECT_EQ(triangles, 70002u / 3);
}

TEST_F(BufferedRendererTest, MaterialsDifferingOnlyInCullingDoNotFlush)
{
	queue(4);
	engine::video::SMaterial culled = material;
	culled.setFlag(engine::video::EMF_BACK_FACE_CULLING, true);
	culled.setFlag(engine::video::EMF_FRONT_FACE_CULLING, true);
	buffered.setMaterial(culled);
	EXPECT_FALSE(culled.getFlag(engine::video::EMF_BACK_FACE_CULLING)) << "cleared on the caller's material";
	EXPECT_EQ(driver->Draws.size(), 0u);
	// With the culling flags cleared the earlier material matched the current one and the strip
	// kept waiting; a different material type draws it.
	engine::video::SMaterial other = material;
	other.setMaterialType(engine::video::EMT_TRANSPARENT_VERTEX_ALPHA);
	buffered.setMaterial(other);
	EXPECT_EQ(driver->Draws.size(), 1u);
}

TEST_F(BufferedRendererTest, KeepModeDrawsOnlyWhatFollowsTheLastFlush)
{
	buffered.setBufferMode(1);
	queue(4);
	buffered.flush();
	queue(4, EPT_TRIANGLE_STRIP, 10.0f);
	buffered.flush();
	ASSERT_EQ(driver->Draws.size(), 2u);
	// Four vertices and the repeated last one: the new strip is not joined to the one already
	// drawn, and its indices start again at 0.
	EXPECT_EQ(driver->Draws[1].vertices, 5u);
	EXPECT_EQ(driver->Draws[1].positions[0].X, 10.0f);
	EXPECT_EQ(driver->Draws[1].indices[0], 0u);
}

} // namespace
