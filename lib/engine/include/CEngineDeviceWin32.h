#pragma once
// The platform device. The platform application owns the screen and the GL ES
// driver binds to it, so every window operation here is a fixed answer.
#include "CEngineDeviceStub.h"
#include "ICursorControl.h"
#include "video/IImagePresenter.h"

namespace engine
{

class CEngineDeviceWin32 : public CEngineDeviceStub, public video::IImagePresenter
{
public:
	explicit CEngineDeviceWin32(const SEngineCreationParameters& parameters);
	~CEngineDeviceWin32() override;

	void yield() override;
	void sleep(unsigned timeMs, bool pauseTimer = false) override;
	void setWindowCaption(const char16_t* text) override;
	bool isWindowActive() const override;
	bool isWindowFocused() const override;
	bool isWindowMinimized() const override;
	void closeDevice() override;
	void setResizeAble(bool resize = false) override;
	// Null: the platform device offers no mode list.
	video::IVideoModeList* getVideoModeList() override;

	bool present(video::IImage* image, void* window = nullptr, core::rect<int>* source = nullptr) override;

	// There is no pointer to move: the position stays (0, 0).
	class CCursorControl : public gui::ICursorControl
	{
	public:
		CCursorControl(const core::dimension2d<int>& windowSize, void* window, bool fullscreen);

		void setVisible(bool visible) override;
		bool isVisible() const override;
		void setPosition(const core::position2d<float>& position) override;
		void setPosition(float x, float y) override;
		void setPosition(const core::position2d<int>& position) override;
		void setPosition(int x, int y) override;
		core::position2d<int> getPosition() override;
		core::position2d<float> getRelativePosition() override;
		// Stored with an odd or zero width or height grown by one.
		void setReferenceRect(core::rect<int>* rect = nullptr) override;

		const core::rect<int>& getReferenceRect() const { return ReferenceRect; }
		bool isUsingReferenceRect() const { return UseReferenceRect; }

	private:
		core::position2d<int> CursorPos;
		core::dimension2d<int> WindowSize;
		float InvWindowWidth;
		float InvWindowHeight;
		bool IsVisible;
		bool UseReferenceRect;
		core::rect<int> ReferenceRect;
	};

private:
	void createDriver();

	CCursorControl* Win32CursorControl;
};

} // namespace engine
