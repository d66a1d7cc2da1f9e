/*
 * Allocates pixel buffers and wraps them in images of 3, 4 or 1 bytes per pixel. The image owns
 * its buffer and frees it when destroyed; a refused size or a failed allocation yields null
 * instead of an image.
 */
#include "flash/image.h"

#include "base/log.h"

namespace flash
{

namespace
{
// The product is taken in 64 bits so that a large size is measured correctly: 70000 x 70000 would
// not fit an int.
uint8_t* allocate_pixels(int width, int height, int pitch)
{
	if (width < 0 || height < 0 || int64_t(width) * height > MAX_IMAGE_PIXELS) {
		log_warning("image of %d x %d pixels refused\n", width, height);
		return nullptr;
	}
	return static_cast<uint8_t*>(SwfAlloc(size_t(pitch) * size_t(height), swf::MEMHINT_DEFAULT));
}
} // namespace

image_base::~image_base() { SwfFree(m_data); }

// The caller keeps x and y inside the image.
void image_rgba::set_pixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
	uint8_t* p = m_data + y * m_pitch + x * 4;
	p[0] = r;
	p[1] = g;
	p[2] = b;
	p[3] = a;
}

image_rgb* create_rgb(int width, int height)
{
	// Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 18 & ~3 = 16.
	const int pitch = (3 * width + 3) & ~3;
	uint8_t* data = allocate_pixels(width, height, pitch);
	return data ? new image_rgb(data, width, height, pitch) : nullptr;
}

image_rgba* create_rgba(int width, int height)
{
	uint8_t* data = allocate_pixels(width, height, 4 * width);
	return data ? new image_rgba(data, width, height, 4 * width) : nullptr;
}

image_alpha* create_alpha(int width, int height)
{
	uint8_t* data = allocate_pixels(width, height, width);
	return data ? new image_alpha(data, width, height, width) : nullptr;
}

uint8_t* scanline(image_base* image, int y) { return image->m_data + y * image->m_pitch; }

} // namespace flash
