#pragma once
// The render handler over the GL ES driver on the headless host (Mesa), for the
// tests that draw and read back or record what reaches GL. BeforeDriver runs once the
// host is up and before the driver is made (a test that records GL calls installs its
// recorder there).
#include "render/render_handler_engine.h"
#include "EglTeardown.h"
#include "video/COpenGLESDriver.h"
#include "video/IVideoDriver.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <memory>

namespace flashtest
{

class EngineRendering : public ::testing::Test
{
protected:
	static constexpr int WIDTH = 800;
	static constexpr int HEIGHT = 480;

	virtual void BeforeDriver() {}
	virtual void AfterDriver() {}

	void SetUp() override
	{
		m_host.reset(new osp::control::HeadlessRun());
		BeforeDriver();
		m_driver = engine::video::createOpenGLES1Driver(engine::core::dimension2d<int>(WIDTH, HEIGHT), nullptr, 16,
		                                                false, nullptr, false, false);
		ASSERT_NE(nullptr, m_driver) << engine::video::COpenGLESDriver::getCreationFailure();
		m_handler.reset(new flash::render_handler_engine(m_driver));
	}

	void TearDown() override
	{
		m_handler.reset();
		if (m_driver)
			m_driver->drop();
		m_driver = nullptr;
		AfterDriver();
		testsupport::destroyEgl();
		m_host.reset();
	}

	std::unique_ptr<osp::control::HeadlessRun> m_host;
	engine::video::IVideoDriver* m_driver = nullptr;
	std::unique_ptr<flash::render_handler_engine> m_handler;
};

} // namespace flashtest
