#pragma once
// A texture that has a name (and optionally a size) and nothing else: the
// texture manager's search key, and a stand-in where only a name is needed.
#include "video/ITexture.h"

namespace engine
{
namespace video
{

struct SDummyTexture : public ITexture
{
	explicit SDummyTexture(const char* name, const core::dimension2d<int>& size = core::dimension2d<int>(0, 0))
	    : ITexture(name), Size(size)
	{
	}

	void* lock(bool readOnly = false) override
	{
		(void)readOnly;
		return nullptr;
	}
	void unlock() override {}
	const core::dimension2d<int>& getOriginalSize() const override { return Size; }
	const core::dimension2d<int>& getSize() const override { return Size; }
	E_DRIVER_TYPE getDriverType() const override { return EDT_NULL; }
	ECOLOR_FORMAT getColorFormat() const override { return ECF_A1R5G5B5; }
	unsigned getPitch() const override { return 0; }
	void regenerateMipMapLevels() override {}

	core::dimension2d<int> Size;
};

} // namespace video
} // namespace engine
