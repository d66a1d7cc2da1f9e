// Reads arbitrary bytes as a font file, whatever kind FreeType opens (outline fonts,
// bitmap fonts of every kind it reads, embedded strikes), and draws glyphs of the
// menus' characters through the game's glyph atlas at text sizes the menus use,
// plain, outlined and blurred, and into bitmaps of their own as the provider
// without an atlas does.
#include <cstddef>
#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/log.h"
#include "flash/image.h"
#include "flash/render.h"
#include "render/render_handler_engine.h"
#include "text/glyph_bitmap.h"
#include "text/glyph_provider.h"
#include "text/texture_cache.h"
#include "video/CNullDriver.h"
#include "video/CNullMaterialRenderer.h"

using namespace flash;

namespace
{

void ignore(bool, const char*) {}

// The null driver with the built-in renderers, as the GL driver has them.
class Driver : public engine::video::CNullDriver
{
public:
	Driver() : CNullDriver(nullptr, engine::core::dimension2d<int>(800, 480))
	{
		for (unsigned i = 0; i < engine::video::EMT_BUILT_IN_COUNT; ++i)
			addAndDropMaterialRenderer(new engine::video::CNullMaterialRenderer());
	}
};

const char kCharacters[] = " AHWagjy05%.";
const int kSizes[] = {14, 16, 20, 24, 28};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static FT_Library library = nullptr;
	static glyph_provider* provider = nullptr;
	if (!library) {
		register_log_callback(ignore);
		s_render_handler = create_render_handler_engine(new Driver());
		if (FT_Init_FreeType(&library))
			return 0;
		provider = new glyph_provider(0, 0, true);
	}
	if (size > (1u << 20))
		return 0;
	FT_Face face = nullptr;
	if (FT_New_Memory_Face(library, data, FT_Long(size), 0, &face))
		return 0;
	{
		glyph_texture_cache atlas(512, 512);
		glyph_texture_cache::filter_info plain, outline, blur;
		outline.m_outline = 2;
		blur.m_blur_x = 3;
		blur.m_blur_y = 2;
		rect where;
		for (int pixel_size : kSizes)
			for (const char* c = kCharacters; *c; ++c) {
				const int code = static_cast<unsigned char>(*c);
				atlas.get_glyph_region(code, face, 1, pixel_size, plain, where);
				if (pixel_size == 20) {
					atlas.get_glyph_region(code, face, 1, pixel_size, outline, where);
					atlas.get_glyph_region(code, face, 1, pixel_size, blur, where);
					if (set_glyph_pixel_size(face, pixel_size) && !FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER)) {
						const grey_glyph glyph(face->glyph);
						if (glyph.ok())
							delete provider->draw_bitmap(glyph);
					}
				}
			}
		atlas.reset();
	}
	FT_Done_Face(face);
	return 0;
}
