#pragma once
// A bitmap of the player over an engine texture: made from an image, an image
// file in memory, an engine texture or as a render target. A texture made here
// (owned) is removed from the driver when the bitmap is released; a texture
// handed in keeps one reference. Image and file data wait until the first
// layout() (the first draw) to become a texture. The bitmap holds a reference of
// its own on every texture, so the driver's list may be emptied first (a
// mission's end does, while its menus live on). The driver outlives the bitmap.
#include "flash/render.h"

namespace engine
{
namespace video
{
class IImage;
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace engine

namespace flash
{

class image_rgb;
class image_rgba;
class membuf;

class bitmap_info_ogl : public bitmap_info
{
public:
	explicit bitmap_info_ogl(engine::video::IVideoDriver* driver);
	// 8-bit alpha; data (w x h bytes) may be null.
	bitmap_info_ogl(engine::video::IVideoDriver* driver, int width, int height, const unsigned char* data);
	bitmap_info_ogl(engine::video::IVideoDriver* driver, const image_rgb* image);
	bitmap_info_ogl(engine::video::IVideoDriver* driver, const image_rgba* image);
	bitmap_info_ogl(engine::video::IVideoDriver* driver, engine::video::ITexture* texture);
	// An image file held in memory; the bitmap takes the buffer.
	bitmap_info_ogl(engine::video::IVideoDriver* driver, int width, int height, const membuf* file);
	// A render target of w x h.
	static bitmap_info_ogl* create_target(engine::video::IVideoDriver* driver, int width, int height);
	~bitmap_info_ogl() override;

	void layout() override;
	void unlayout() override;
	unsigned char* lock() override;
	void unlock() override;
	void set_texture(engine::video::ITexture* texture) override;
	int get_width() const override { return m_width; }
	int get_height() const override { return m_height; }
	void set_min_filter(filter_mode mode) override;
	void set_mag_filter(filter_mode mode) override;

	// Null until layout() made it (or when the data could not be decoded).
	engine::video::ITexture* get_texture() const { return m_texture; }

private:
	void release();
	void own_texture();
	void apply_filters();

	bool m_owns_texture;
	engine::video::ITexture* m_texture;
	engine::video::IImage* m_image;
	const membuf* m_file;
	int m_width;
	int m_height;
	engine::video::IVideoDriver* m_driver;
	uint8_t m_min_filter;
	uint8_t m_mag_filter;
};

} // namespace flash
