#pragma once
// Screen geometry of movie characters for touch rectangles and overlays, frame
// jumps, "play a label or else call the script method of that name", and glyph
// preloading for text fields. Stateless; nothing is owned.
#include "base/array.h"
#include "flash/types.h"

class RenderFX;

namespace flash
{
class character;
} // namespace flash

class FlashUtils
{
public:
	static const char CACHE_CHARS_a_TO_z[];
	static const char CACHE_CHARS_A_TO_Z[];
	static const char CACHE_CHARS_NUMBERS[];

	// Sum of the translations (twips) of the character and its ancestors;
	// rotation and scale of the ancestors are not applied. (0, 0) for null.
	static flash::point GetAbsolutePosition(flash::character* character);
	// The character's bounds moved by its parent's absolute position, in pixels.
	static flash::rect GetAbsoluteBoundingRect(flash::character* character);
	static flash::point GetAbsoluteCenter(flash::character* character);
	// The label played, or else the script method of that name called.
	static bool PlayAnim(RenderFX* menu, flash::character* character, const char* label);
	static bool PlayAnim(RenderFX* menu, const char* path, const char* label);
	// Appends every character below the root movie whose name contains "text".
	static void ScanForAnims(RenderFX* menu, flash::array<flash::character*>& list);
	// Glyphs of the text (null: the field's own) preloaded for an edit-text
	// field in its font, style and size, once per filter it is drawn with;
	// answers the glyphs processed, 0 for other characters.
	static int PreloadGlyph(const char* text, flash::character* character, RenderFX* menu);
	// A sprite's frame for a label, -1 when none.
	static int GetFrameIDFromName(flash::character* character, const char* label);
	static bool GotoFrame(flash::character* character, int frame);
	static bool GotoFrame(flash::character* character, const char* label);
};
