#pragma once
// A render handler whose alpha and RGBA bitmaps keep their pixels in memory, so
// atlas tests can read what was written, and which counts flushes.
#include "../support/NullRenderHandler.h"
#include "flash/image.h"

#include <vector>

namespace flashtest
{

class MemoryBitmap : public flash::bitmap_info
{
public:
	MemoryBitmap(int w, int h, int bpp) : m_w(w), m_h(h), m_pixels(size_t(w) * size_t(h) * size_t(bpp), 0xCD) {}
	unsigned char* lock() override
	{
		++m_locks;
		return m_pixels.data();
	}
	void unlock() override { ++m_unlocks; }
	int get_width() const override { return m_w; }
	int get_height() const override { return m_h; }

	int m_w, m_h;
	std::vector<unsigned char> m_pixels;
	int m_locks = 0;
	int m_unlocks = 0;
};

class AtlasHandler : public NullRenderHandler
{
public:
	flash::bitmap_info* create_bitmap_info_alpha(int w, int h, unsigned char*) override
	{
		return new MemoryBitmap(w, h, 1);
	}
	flash::bitmap_info* create_bitmap_info_rgba(flash::image_rgba* image) override
	{
		return image ? new MemoryBitmap(image->m_width, image->m_height, 4) : new flash::bitmap_info;
	}
	void flush() override { ++m_flushes; }
	int m_flushes = 0;
};

// Installs the handler for one test.
class WithAtlasHandler
{
public:
	WithAtlasHandler() { flash::s_render_handler = &handler; }
	~WithAtlasHandler() { flash::s_render_handler = nullptr; }
	AtlasHandler handler;
};

} // namespace flashtest
