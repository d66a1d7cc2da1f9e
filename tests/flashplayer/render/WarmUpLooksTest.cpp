// The render handler's warm-up held to the one model of a look (osp/GlLooks.h), over the
// GL ES driver with every GL call going to the recorder: each of its WARM_UP_LOOKS steps
// draws exactly one look that the steps before it did not, so that its count is the
// number of looks it readies, no step readies nothing (a step the model cannot tell from
// another) and none readies two in its frame.
#include "../support/EngineRendering.h"

#include <osp/GlLooks.h>
#include <osp/GlRecorder.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

class FlashWarmUpLooks : public flashtest::EngineRendering
{
protected:
	void BeforeDriver() override
	{
		osp::gl::useRecorder(&m_rec);
		// Before the driver: it keeps pictures' sides as the rasteriser does.
		m_looks.reset(new osp::gl::LookTracker(m_rec));
	}
	void AfterDriver() override
	{
		m_looks.reset();
		osp::gl::useMesa();
	}

	osp::gl::Recorder m_rec;
	std::unique_ptr<osp::gl::LookTracker> m_looks;
};

TEST_F(FlashWarmUpLooks, EachStepDrawsOneLookOfItsOwn)
{
	// The stage in twips, as a movie of the screen's size (the front end's warm-up).
	m_handler->begin_display(flash::rgba(0, 0, 0, 255), 0, 0, 800, 480, 0.f, 16000.f, 0.f, 9600.f);
	m_looks->takeNew();
	m_looks->takeDrawn();
	const size_t before = m_looks->seen();
	for (int step = 0; step < flash::render_handler_engine::WARM_UP_LOOKS; ++step) {
		m_handler->warm_up(step);
		const size_t fresh = m_looks->takeNew();
		const std::set<std::string> drawn = m_looks->takeDrawn();
		EXPECT_EQ(fresh, 1u) << "step " << step << " drew " << fresh << " looks the steps before it did not, of these:"
		                     << osp::gl::listed({drawn.begin(), drawn.end()});
	}
	m_handler->end_display();
	EXPECT_EQ(m_looks->seen() - before, size_t(flash::render_handler_engine::WARM_UP_LOOKS));
}

} // namespace
