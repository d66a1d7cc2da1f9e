// Movies written by tools/swf_writer, drawn through the player and the render
// handler on Mesa, against rsvg-convert's pictures of their SVG twins. Shape edges
// are not anti-aliased on either side; what is measured is the share of pixels with
// a colour channel more than 24 levels away (the frame buffer is 5-6-5).
#include "MovieDrawFixture.h"

#include <gtest/gtest.h>
#include <osp/gles.h>

#include <fstream>

namespace
{

class MovieDrawing : public flashtest::MovieDrawTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(MovieDrawing, MatchesTheSvgTwinDrawnByRsvg)
{
	const std::string name = GetParam();
	ASSERT_NE(nullptr, loadWritten(name)) << name;
	const std::vector<unsigned char> reference = flashtest::readBuildFile(moviePath(name + ".rgba"));
	ASSERT_EQ(reference.size(), size_t(WIDTH * HEIGHT * 4));
	// The game clears the frame; the movie's background is the first pixel of the picture.
	const engine::video::SColor background(255, reference[0], reference[1], reference[2]);
	const std::vector<unsigned char> frame = drawFrame(background);
	const double share = differing(frame, reference);
	EXPECT_LE(share, 0.02) << name << ": " << share * 100.0 << " % of pixels differ; the frame is in "
	                       << moviePath(name + ".drawn.rgba");
	if (share > 0.02)
		std::ofstream(moviePath(name + ".drawn.rgba"), std::ios::binary)
		    .write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
	std::printf("%s: %.3f %% of pixels differ by more than 24\n", name.c_str(), share * 100.0);
}

INSTANTIATE_TEST_SUITE_P(Written, MovieDrawing, ::testing::Values("fills", "masks", "blend", "sprite", "text"));

} // namespace

namespace
{

class BlendState : public flashtest::MovieDrawTest
{
};

TEST_F(BlendState, TheFlashBlendModesLeaveNoBlendingToTheNextMaterial)
{
	ASSERT_NE(nullptr, loadWritten("blend"));
	m_driver->beginScene();
	m_root->display();
	// The 3D pass after the movie: one solid triangle.
	engine::video::SMaterial solid;
	solid.setFlag(engine::video::EMF_LIGHTING, false);
	m_driver->setMaterial(solid);
	engine::video::S3DVertex v[3];
	v[1].Pos.X = 1.0f;
	v[2].Pos.Y = 1.0f;
	const uint16_t indices[3] = {0, 1, 2};
	m_driver->drawVertexPrimitiveList(v, indices, 0, 3, 1, engine::video::EVT_STANDARD, engine::scene::EPT_TRIANGLES,
	                                  engine::video::EIT_16BIT, nullptr);
	EXPECT_FALSE(glIsEnabled_1(GL_BLEND));
	m_driver->endScene();
}

} // namespace
