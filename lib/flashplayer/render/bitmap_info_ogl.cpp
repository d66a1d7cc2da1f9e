#include "render/bitmap_info_ogl.h"

#include "base/log.h"
#include "base/membuf.h"
#include "flash/image.h"
#include "io/IReadFile.h"
#include "video/IImage.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"

#include <cstdio>
#include <cstring>

namespace flash
{

using engine::core::dimension2d;

namespace
{

bool usable_size(int width, int height)
{
	return width > 0 && height > 0 && int64_t(width) * height <= MAX_IMAGE_PIXELS;
}

// The name of a texture loaded from an image file: its size and a hash of its
// bytes, so that it (and the order of the materials that draw it) is the same
// whatever the run made before, and not where the bitmap lives in memory. The
// driver finds a file's texture by name before it loads one: a picture whose
// name is taken (the same bytes in another live bitmap) gets the first free
// "-2", "-3", ... so that each bitmap loads, owns and removes a texture of its own.
void file_texture_name(engine::video::IVideoDriver* driver, const membuf* file, int width, int height, char* name,
                       size_t size)
{
	uint64_t h = 14695981039346656037ull; // FNV-1a
	const unsigned char* bytes = static_cast<const unsigned char*>(file->data());
	for (int i = 0; i < file->size(); ++i) {
		h ^= bytes[i];
		h *= 1099511628211ull;
	}
	std::snprintf(name, size, "flash_bitmap_%dx%d_%016llx", width, height, static_cast<unsigned long long>(h));
	const size_t length = std::strlen(name);
	for (unsigned copy = 2; driver->findTexture(name); ++copy)
		std::snprintf(name + length, size - length, "-%u", copy);
}

} // namespace

bitmap_info_ogl::bitmap_info_ogl(engine::video::IVideoDriver* driver)
    : m_owns_texture(false),
      m_texture(nullptr),
      m_image(nullptr),
      m_file(nullptr),
      m_width(0),
      m_height(0),
      m_driver(driver),
      m_min_filter(LINEAR),
      m_mag_filter(LINEAR)
{
}

bitmap_info_ogl::bitmap_info_ogl(engine::video::IVideoDriver* driver, int width, int height, const unsigned char* data)
    : bitmap_info_ogl(driver)
{
	if (!usable_size(width, height))
		return;
	m_width = width;
	m_height = height;
	m_image = driver->createImage(engine::video::ECF_A8, dimension2d<int>(width, height));
	if (!m_image || !data)
		return;
	unsigned char* pixels = static_cast<unsigned char*>(m_image->lock());
	const unsigned pitch = m_image->getPitch();
	if (pixels)
		for (int y = 0; y < height; ++y)
			std::memcpy(pixels + size_t(y) * pitch, data + size_t(y) * width, size_t(width));
	m_image->unlock();
}

namespace
{

// R G B (A) rows to the engine's 32-bit ARGB words (bytes B G R A).
engine::video::IImage* argb_image(engine::video::IVideoDriver* driver, const image_base* image, int channels)
{
	if (!image || !usable_size(image->m_width, image->m_height))
		return nullptr;
	engine::video::IImage* out =
	    driver->createImage(engine::video::ECF_A8R8G8B8, dimension2d<int>(image->m_width, image->m_height));
	if (!out)
		return nullptr;
	unsigned char* pixels = static_cast<unsigned char*>(out->lock());
	const unsigned pitch = out->getPitch();
	if (pixels)
		for (int y = 0; y < image->m_height; ++y) {
			const uint8_t* s = image->m_data + size_t(y) * image->m_pitch;
			unsigned char* d = pixels + size_t(y) * pitch;
			for (int x = 0; x < image->m_width; ++x, s += channels, d += 4) {
				d[0] = s[2];
				d[1] = s[1];
				d[2] = s[0];
				d[3] = channels == 4 ? s[3] : 255;
			}
		}
	out->unlock();
	return out;
}

} // namespace

bitmap_info_ogl::bitmap_info_ogl(engine::video::IVideoDriver* driver, const image_rgb* image) : bitmap_info_ogl(driver)
{
	m_image = argb_image(driver, image, 3);
	if (m_image) {
		m_width = image->m_width;
		m_height = image->m_height;
	}
}

bitmap_info_ogl::bitmap_info_ogl(engine::video::IVideoDriver* driver, const image_rgba* image) : bitmap_info_ogl(driver)
{
	m_image = argb_image(driver, image, 4);
	if (m_image) {
		m_width = image->m_width;
		m_height = image->m_height;
	}
}

bitmap_info_ogl::bitmap_info_ogl(engine::video::IVideoDriver* driver, engine::video::ITexture* texture)
    : bitmap_info_ogl(driver)
{
	set_texture(texture);
}

bitmap_info_ogl::bitmap_info_ogl(engine::video::IVideoDriver* driver, int width, int height, const membuf* file)
    : bitmap_info_ogl(driver)
{
	m_file = file;
	m_width = width;
	m_height = height;
}

bitmap_info_ogl* bitmap_info_ogl::create_target(engine::video::IVideoDriver* driver, int width, int height)
{
	bitmap_info_ogl* b = new bitmap_info_ogl(driver);
	if (!usable_size(width, height))
		return b;
	b->m_texture = driver->createRenderTargetTexture(dimension2d<int>(width, height), "flash_target");
	if (b->m_texture) {
		b->own_texture();
		b->m_width = width;
		b->m_height = height;
	}
	return b;
}

bitmap_info_ogl::~bitmap_info_ogl() { release(); }

void bitmap_info_ogl::release()
{
	if (m_texture) {
		// An owned texture leaves the driver's list, unless the list was emptied
		// first (a mission's end removes every texture while its menus live on).
		if (m_owns_texture)
			m_driver->removeTexture(m_texture);
		m_texture->drop();
	}
	m_texture = nullptr;
	m_owns_texture = false;
	if (m_image)
		m_image->drop();
	m_image = nullptr;
	delete m_file;
	m_file = nullptr;
}

void bitmap_info_ogl::apply_filters()
{
	if (!m_texture)
		return;
	m_texture->setMinFilter(engine::video::E_TEXTURE_FILTER_TYPE(m_min_filter));
	m_texture->setMagFilter(engine::video::E_TEXTURE_FILTER_TYPE(m_mag_filter));
}

void bitmap_info_ogl::layout()
{
	if (m_texture)
		return;
	if (m_image) {
		m_texture = m_driver->addTexture("image", m_image);
		if (m_texture)
			own_texture();
		apply_filters();
		m_image->drop();
		m_image = nullptr;
		return;
	}
	if (m_file) {
		char name[80];
		file_texture_name(m_driver, m_file, m_width, m_height, name, sizeof(name));
		engine::io::IReadFile* file =
		    engine::io::createMemoryReadFile(const_cast<void*>(m_file->data()), m_file->size(), name, false);
		if (file) {
			m_texture = m_driver->getTexture(file, false);
			file->drop();
		}
		if (m_texture) {
			own_texture();
			apply_filters();
		} else
			log_msg("bitmap: the image file %s could not be decoded\n", name);
		delete m_file;
		m_file = nullptr;
	}
}

// The driver's texture list holds a texture this bitmap made, and this bitmap
// removes it again; its own reference keeps it alive should the list let go first.
void bitmap_info_ogl::own_texture()
{
	m_texture->grab();
	m_owns_texture = true;
}

void bitmap_info_ogl::unlayout() { release(); }

unsigned char* bitmap_info_ogl::lock()
{
	layout();
	return m_texture ? static_cast<unsigned char*>(m_texture->lock(false)) : nullptr;
}

void bitmap_info_ogl::unlock()
{
	if (m_texture)
		m_texture->unlock();
}

void bitmap_info_ogl::set_texture(engine::video::ITexture* texture)
{
	release();
	m_texture = texture;
	if (texture) {
		texture->grab();
		m_width = texture->getSize().Width;
		m_height = texture->getSize().Height;
	}
}

void bitmap_info_ogl::set_min_filter(filter_mode mode)
{
	m_min_filter = uint8_t(mode);
	apply_filters();
}

void bitmap_info_ogl::set_mag_filter(filter_mode mode)
{
	m_mag_filter = uint8_t(mode);
	apply_filters();
}

} // namespace flash
