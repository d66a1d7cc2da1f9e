#pragma once
// The device-independent driver: keeps the screen size, the file system and the
// exposed data, and draws nothing. Every driver derives from it.
#include "video/IVideoDriver.h"

namespace engine
{
namespace video
{

class CNullDriver : public IVideoDriver
{
public:
	CNullDriver(io::IFileSystem* io, const core::dimension2d<int>& screenSize);
	~CNullDriver() override;

	bool beginScene() override;
	bool endScene() override;
	bool swapBuffers(int clearFlags = 0) override;
	void clearBuffers(int flags) override;
	void setClearColor(const SColor& color) override;
	const SColor& getClearColor() const override;
	bool beginScene2D() override;
	bool endScene2D() override;

	ECOLOR_FORMAT getColorFormat() const override;
	const core::dimension2d<int>& getScreenSize() const override;
	const char16_t* getName() const override;
	const SExposedVideoData& getExposedVideoData() override;
	E_DRIVER_TYPE getDriverType() const override;
	// No texture manager yet: no name finds a texture.
	ITexture* getTexture(const char* name) override { return 0; }

	virtual io::IFileSystem* getFileSystem() const;

protected:
	io::IFileSystem* FileSystem;
	core::dimension2d<int> ScreenSize;
	SExposedVideoData ExposedData;
};

} // namespace video
} // namespace engine
