// Nested masks drawn headless on Mesa through the render handler over the GL ES
// driver: content under concentric masks covers every pixel of their
// intersection, with no crack where the pieces of the intersection meet.
#include "../support/EngineRendering.h"
#include "DiscStrip.h"

#include <osp/GlSupport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

class MaskPictures : public flashtest::EngineRendering
{
};

// Inside the strip of discStrip: between its sides at the point's height.
bool insideStrip(const std::vector<float>& xy, float x, float y)
{
	const int rows = int(xy.size() / 4);
	const float top = xy[1], bottom = xy[xy.size() - 1];
	if (!(y >= top && y <= bottom))
		return false;
	const int i = std::min(rows - 2, int((y - top) / (bottom - top) * float(rows - 1)));
	const float y0 = xy[size_t(4 * i + 1)], y1 = xy[size_t(4 * i + 5)];
	const float t = (y - y0) / (y1 - y0);
	const float left = xy[size_t(4 * i)] + (xy[size_t(4 * i + 4)] - xy[size_t(4 * i)]) * t;
	const float right = xy[size_t(4 * i + 2)] + (xy[size_t(4 * i + 6)] - xy[size_t(4 * i + 2)]) * t;
	return x >= left && x <= right;
}

TEST_F(MaskPictures, ConcentricMasksShowTheirWholeIntersection)
{
	for (int levels : {3, 4, 20}) {
		SCOPED_TRACE(levels);
		// 20 twips a pixel; discs of decreasing radius, centres a little apart
		// and different band counts, so that no two levels share corners.
		std::vector<std::vector<float>> discs;
		for (int level = 0; level < levels; ++level)
			discs.push_back(discStrip(4000.0f + 7.3f * float(level), 4000.0f - 3.1f * float(level),
			                          3600.0f - 60.0f * float(level), 37 + 5 * level));
		m_driver->setClearColor(engine::video::SColor(255, 0, 0, 0));
		m_driver->beginScene();
		m_driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
		m_handler->begin_display(flash::rgba(), 0, 0, WIDTH, HEIGHT, 0.0f, 20.0f * WIDTH, 0.0f, 20.0f * HEIGHT);
		for (const auto& disc : discs) {
			m_handler->begin_submit_mask();
			m_handler->draw_mesh_strip(disc.data(), int(disc.size() / 2));
			m_handler->end_submit_mask();
		}
		m_handler->fill_style_color(0, flash::rgba(255, 255, 255, 255));
		const float all[8] = {0, 0, 20.0f * WIDTH, 0, 0, 20.0f * HEIGHT, 20.0f * WIDTH, 20.0f * HEIGHT};
		m_handler->draw_mesh_strip(all, 4);
		for (int level = 0; level < levels; ++level)
			m_handler->disable_mask();
		m_handler->end_display();
		m_driver->endScene();
		std::vector<uint8_t> rgba;
		int w = 0, h = 0;
		ASSERT_TRUE(osp::gl::readFrame(rgba, w, h)) << osp::gl::failure();
		ASSERT_EQ(w, WIDTH);
		ASSERT_EQ(h, HEIGHT);
		m_driver->swapBuffers();

		// A pixel a whole pixel inside every disc is white; one a pixel outside
		// the innermost is black.
		int missing = 0, extra = 0;
		for (int py = 0; py < HEIGHT; ++py)
			for (int px = 0; px < WIDTH; ++px) {
				const float x = (float(px) + 0.5f) * 20.0f, y = (float(py) + 0.5f) * 20.0f;
				bool all_in = true, all_out = true;
				for (const auto& disc : discs)
					for (const auto& d :
					     {std::make_pair(0.0f, 0.0f), std::make_pair(20.0f, 0.0f), std::make_pair(-20.0f, 0.0f),
					      std::make_pair(0.0f, 20.0f), std::make_pair(0.0f, -20.0f)})
						all_in = all_in && insideStrip(disc, x + d.first, y + d.second);
				for (const auto& d :
				     {std::make_pair(0.0f, 0.0f), std::make_pair(20.0f, 0.0f), std::make_pair(-20.0f, 0.0f),
				      std::make_pair(0.0f, 20.0f), std::make_pair(0.0f, -20.0f)})
					all_out = all_out && !insideStrip(discs.back(), x + d.first, y + d.second);
				const uint8_t red = rgba[size_t(py * WIDTH + px) * 4];
				if (all_in && red < 128)
					++missing;
				if (all_out && red >= 128)
					++extra;
			}
		EXPECT_EQ(missing, 0) << "pixels of the intersection left out";
		EXPECT_EQ(extra, 0) << "pixels outside the innermost mask drawn";
	}
}

} // namespace
