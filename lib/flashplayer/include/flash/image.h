#pragma once
// CPU images in which decoded bitmaps travel to the renderer: RGB (3 bytes a
// pixel, rows padded to 4 bytes), RGBA (4 bytes a pixel, R G B A) and alpha (1
// byte). An image owns its pixels, which are not cleared. The makers answer
// null, with a warning, for sizes beyond MAX_IMAGE_PIXELS, so a movie cannot ask
// for more memory than that.
#include "base/swf_memory.h"

#include <cstdint>

namespace flash
{

class image_base
{
public:
	SWF_ALLOCATION_OPERATORS

	enum id_image
	{
		RGB = 1,
		RGBA = 2,
		ALPHA = 3,
	};

	image_base(id_image type, uint8_t* data, int width, int height, int pitch)
	    : m_type(type), m_data(data), m_width(width), m_height(height), m_pitch(pitch)
	{
	}
	virtual ~image_base();
	image_base(const image_base&) = delete;
	image_base& operator=(const image_base&) = delete;

	id_image m_type;
	uint8_t* m_data;
	int m_width;
	int m_height;
	int m_pitch;
};

class image_rgb : public image_base
{
public:
	image_rgb(uint8_t* data, int width, int height, int pitch) : image_base(RGB, data, width, height, pitch) {}
};

class image_rgba : public image_base
{
public:
	image_rgba(uint8_t* data, int width, int height, int pitch) : image_base(RGBA, data, width, height, pitch) {}
	void set_pixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
};

class image_alpha : public image_base
{
public:
	image_alpha(uint8_t* data, int width, int height, int pitch) : image_base(ALPHA, data, width, height, pitch) {}
};

// The largest image the makers accept, in pixels.
const int64_t MAX_IMAGE_PIXELS = int64_t(4096) * 4096;

image_rgb* create_rgb(int width, int height);
image_rgba* create_rgba(int width, int height);
image_alpha* create_alpha(int width, int height);
// The start of row y.
uint8_t* scanline(image_base* image, int y);

} // namespace flash
