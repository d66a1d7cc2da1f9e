// Reads arbitrary bytes as a ".fnt" bitmap font, both kept whole in memory and
// read glyph by glyph from the file, and decodes the glyphs of the first codes.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "base/fl_file.h"
#include "fuzz_swf_file.h"
#include "text/bitmap_glyph_provider.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size > (1u << 20))
		return 0;
	for (bool whole : {true, false}) {
		flash::smart_ptr<flash::default_bitmap_font_entity> font(
		    new flash::default_bitmap_font_entity(nullptr, "fuzz.fnt", fuzzswf::open(data, int(size)), whole, 1));
		const uint32_t first = font->read_uint32(36);
		const int count = font->get_glyph_count() < 64 ? font->get_glyph_count() : 64;
		for (int i = -1; i <= count; ++i) {
			flash::bitmap_glyph_data glyph;
			flash::bitmap_glyph_metrics metrics;
			font->get_char_image(&glyph, uint16_t(first + uint32_t(i)), 16, &metrics);
		}
	}
	return 0;
}
