#pragma once
// A glyph FreeType rendered, as rows of 8-bit coverage (0 to 255) from the top,
// whatever pixel mode it came in: 1-, 2- and 4-bit grey (bitmap fonts' strikes) and
// colour are converted, 8-bit grey is read in place. Sub-pixel modes (never asked
// for) and converted glyphs past a size cap are refused. Also the size setting that
// lets a font of bitmap strikes only draw at every size: its nearest strike.
#include <cstdint>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_GlyphSlotRec_* FT_GlyphSlot;

namespace flash
{

// The face set to pixel_size; a face without outlines takes its strike nearest to
// it. False when the face has neither.
bool set_glyph_pixel_size(FT_Face face, int pixel_size);

class grey_glyph
{
public:
	explicit grey_glyph(FT_GlyphSlot slot);
	grey_glyph(const grey_glyph&) = delete;
	grey_glyph& operator=(const grey_glyph&) = delete;

	// False when the glyph's pixel mode cannot be read; why() says so.
	bool ok() const { return m_ok; }
	const char* why() const { return m_why; }
	int width() const { return m_width; }
	int rows() const { return m_rows; }
	// Bytes from one row to the next (at least the width; 0 for an empty glyph).
	int pitch() const { return m_pitch; }
	const uint8_t* pixels() const { return m_pixels; }

private:
	std::vector<uint8_t> m_own; // the converted rows, when not read in place
	const uint8_t* m_pixels = nullptr;
	int m_width = 0;
	int m_rows = 0;
	int m_pitch = 0;
	bool m_ok = false;
	const char* m_why = "";
};

} // namespace flash
