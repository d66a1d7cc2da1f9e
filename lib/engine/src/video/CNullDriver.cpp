#include "video/CNullDriver.h"

#include "io/IFileSystem.h"

namespace engine
{
namespace video
{

CNullDriver::CNullDriver(io::IFileSystem* io, const core::dimension2d<int>& screenSize)
	: FileSystem(io), ScreenSize(screenSize), ExposedData{nullptr, nullptr, nullptr}
{
	if (FileSystem)
		FileSystem->grab();
}

CNullDriver::~CNullDriver()
{
	if (FileSystem)
		FileSystem->drop();
}

bool CNullDriver::beginScene()
{
	return true;
}

bool CNullDriver::endScene()
{
	return true;
}

bool CNullDriver::swapBuffers(int clearFlags)
{
	(void)clearFlags;
	return true;
}

void CNullDriver::clearBuffers(int flags)
{
	(void)flags;
}

void CNullDriver::setClearColor(const SColor& color)
{
	(void)color;
}

const SColor& CNullDriver::getClearColor() const
{
	static const SColor transparentBlack;
	return transparentBlack;
}

bool CNullDriver::beginScene2D()
{
	return true;
}

bool CNullDriver::endScene2D()
{
	return true;
}

ECOLOR_FORMAT CNullDriver::getColorFormat() const
{
	return ECF_R5G6B5;
}

const core::dimension2d<int>& CNullDriver::getScreenSize() const
{
	return ScreenSize;
}

const char16_t* CNullDriver::getName() const
{
	return u"Engine NullDevice";
}

const SExposedVideoData& CNullDriver::getExposedVideoData()
{
	return ExposedData;
}

E_DRIVER_TYPE CNullDriver::getDriverType() const
{
	return EDT_NULL;
}

io::IFileSystem* CNullDriver::getFileSystem() const
{
	return FileSystem;
}

IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2d<int>& screenSize)
{
	return new (EMH_DEFAULT) CNullDriver(io, screenSize);
}

} // namespace video
} // namespace engine
