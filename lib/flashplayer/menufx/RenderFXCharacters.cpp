// RenderFX's character operations: lookups by dotted path and by name pattern,
// text, visibility, frames and positions.
#include "menufx/RenderFX.h"

#include "base/utf8.h"
#include "flash/as_environment.h"
#include "flash/player.h"
#include "flash/root.h"
#include "flash/sprite_instance.h"
#include "render/fill_style.h"
#include "render/shape_character_def.h"
#include "text/glyph_provider.h"
#include "text/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Null in gives null out, so callers need one test for both a missing character and one that is
// not a sprite.
flash::sprite_instance* AsSprite(flash::character* character)
{
	return character ? flash::cast_to<flash::sprite_instance>(character) : nullptr;
}

// A pending visit of Walk: a character and the index of the path segment its name is compared
// with.
struct SearchEntry
{
	flash::character* character;
	int segment;
};
} // namespace

// Shared by all instances: adds up the characters Walk visits, the result of each index build and
// what index lookups add through the pointer.
int64_t RenderFX::s_findSteps = 0;

// Looks below the context first, then below the root movie, and last asks the movie's script
// environment, which gets the path unsplit. A target that is not a character gives null.
flash::character* RenderFX::Find(const char* path)
{
	if (!path || !m_root)
		return nullptr;
	flash::character* context = m_context.get_ptr();
	if (flash::character* found = Find(path, context))
		return found;
	flash::character* movie = m_root->get_root_movie();
	// The same start answers the same.
	if (movie != context)
		if (flash::character* found = Find(path, movie))
			return found;
	flash::sprite_instance* timeline = AsSprite(movie);
	flash::as_environment* env = timeline ? timeline->get_environment() : nullptr;
	if (!env)
		return nullptr;
	flash::as_object* target = env->find_target(flash::as_value(path));
	return target ? flash::cast_to<flash::character>(target) : nullptr;
}

// The split path stays in m_segments, which both the index lookup and Walk read, so Split has to
// run before either.
flash::character* RenderFX::Find(const char* path, flash::character* start)
{
	if (!path || !start)
		return nullptr;
	PathIndex::Split(path, m_segments);
	flash::character* top = m_root ? m_root->get_root_movie() : nullptr;
	if (top && !m_pathIndex.IsCurrent(top)) {
		const uint64_t version = flash::display_tree_version();
		// m_walked belongs to one version of the display tree. Without the reset, walks of older
		// trees would count toward indexing the present one.
		if (m_walkedVersion != version) {
			m_walkedVersion = version;
			m_walked = 0;
		}
		// An index is built only once walks of this tree version have cost enough steps. If the
		// last index held 5000 entries and kWalkBeforeIndex is lower, 5000 steps must be walked
		// first, so a tree that keeps changing is walked instead of being indexed each time.
		if (m_walked >= std::max<int64_t>(kWalkBeforeIndex, int64_t(m_pathIndex.Size())))
			s_findSteps += int64_t(m_pathIndex.Build(top));
	}
	flash::character* found = nullptr;
	// A true result settles the lookup even when found is still null; false leaves it to Walk.
	if (top && m_pathIndex.IsCurrent(top) && m_pathIndex.Find(m_segments, start, &found, &s_findSteps))
		return found;
	return Walk(start);
}

// Segments need not be direct parent and child. For "a.b", a match on a makes its children look
// for b, and an unmatched x between them passes that search down, so a, x, b is found. The start
// character itself is tested too.
flash::character* RenderFX::Walk(flash::character* start)
{
	// Breadth first, level by level: the shallowest match wins, then the earlier
	// one in display-list order.
	const int lastSegment = int(m_segments.size()) - 1;
	std::vector<SearchEntry> level;
	std::vector<SearchEntry> next;
	level.push_back(SearchEntry{start, 0});
	int64_t steps = 0;
	flash::character* found = nullptr;
	while (!level.empty() && !found) {
		next.clear();
		for (size_t i = 0; i < level.size(); ++i) {
			const SearchEntry entry = level[i];
			++steps;
			const PathIndex::Segment& segment = m_segments[size_t(entry.segment)];
			const flash::fl_string& name = entry.character->get_name();
			// Lengths are compared first, which keeps memcmp inside both strings and stops "btn"
			// from matching "btn2".
			const bool match =
			    name.length() == segment.length && std::memcmp(name.c_str(), segment.text, size_t(segment.length)) == 0;
			if (match && entry.segment == lastSegment) {
				found = entry.character;
				break;
			}
			const int childSegment = match ? entry.segment + 1 : entry.segment;
			if (flash::sprite_instance* sprite = AsSprite(entry.character)) {
				flash::display_list& children = sprite->get_display_list();
				for (int c = 0; c < children.size(); ++c)
					if (flash::character* child = children.get_character(c))
						next.push_back(SearchEntry{child, childSegment});
			}
		}
		level.swap(next);
	}
	s_findSteps += steps;
	// Feeds the test in Find that decides when an index is worth building.
	m_walked += steps;
	return found;
}

// The result refers to m_found, which the next call empties and refills, so callers that need it
// longer must copy it. A null start gives an empty array.
const flash::array<flash::character*>& RenderFX::FindCharacters(flash::character* start, const char* pattern, int flags)
{
	m_found.resize(0);
	if (start)
		CollectCharacters(start, pattern, flags);
	return m_found;
}

// Flag 1 skips hidden characters, 2 skips disabled sprites and 4 leaves out unnamed characters. A
// null pattern accepts every name.
void RenderFX::CollectCharacters(flash::character* start, const char* pattern, int flags)
{
	// An explicit stack, children pushed in reverse so they come out in order.
	std::vector<flash::character*> stack;
	stack.push_back(start);
	while (!stack.empty()) {
		flash::character* character = stack.back();
		stack.pop_back();
		// Skipping here happens before the children are pushed, so the whole subtree goes too.
		// Failing the name test below leaves out only the character itself.
		if ((flags & 1) && !character->get_visible())
			continue;
		flash::sprite_instance* sprite = AsSprite(character);
		if ((flags & 2) && sprite && !sprite->is_enabled())
			continue;
		const flash::fl_string& name = character->get_name();
		// The pattern matches anywhere in the name: "btn" accepts both "btn_ok" and "my_btn".
		if ((!pattern || std::strstr(name.c_str(), pattern)) && (!(flags & 4) || name.length() > 0))
			m_found.push_back(character);
		if (sprite) {
			flash::display_list& children = sprite->get_display_list();
			for (int c = children.size() - 1; c >= 0; --c)
				if (flash::character* child = children.get_character(c))
					stack.push_back(child);
		}
	}
}

// Covers the whole tree, hidden characters included, and returns the sum of the prepare_picture
// results. Visiting order does not affect the sum, so children are pushed unreversed.
int RenderFX::PreparePictures(flash::character* start)
{
	int decoded = 0;
	std::vector<flash::character*> stack;
	if (start)
		stack.push_back(start);
	while (!stack.empty()) {
		flash::character* character = stack.back();
		stack.pop_back();
		if (auto* shape = dynamic_cast<flash::shape_character_def*>(character->get_character_def())) {
			const flash::array<flash::fill_style>& fills = shape->get_fill_styles();
			for (int i = 0; i < fills.size(); ++i)
				decoded += fills[i].prepare_picture();
		}
		if (flash::sprite_instance* sprite = AsSprite(character)) {
			flash::display_list& children = sprite->get_display_list();
			for (int c = 0; c < children.size(); ++c)
				if (flash::character* child = children.get_character(c))
					stack.push_back(child);
		}
	}
	return decoded;
}

// The pointer leads into m_text and holds only until the next GetText on this object. Null means
// no text field, as opposed to an empty one.
const char* RenderFX::GetText(flash::character* character)
{
	if (!character || !character->is(flash::AS_EDIT_TEXT))
		return nullptr;
	flash::as_value value;
	character->get_member(flash::fl_stringi("text"), &value);
	m_text = value.to_tu_string();
	return m_text.c_str();
}

const char* RenderFX::GetText(const char* path) { return GetText(Find(path)); }

// Null text is written as an empty string, which clears the field.
void RenderFX::SetText(flash::character* character, const char* text, bool html)
{
	if (!character || !character->is(flash::AS_EDIT_TEXT))
		return;
	character->set_member(flash::fl_stringi(html ? "htmlText" : "text"), flash::as_value(text ? text : ""));
}

void RenderFX::SetText(const char* path, const char* text, bool html) { SetText(Find(path), text, html); }

void RenderFX::SetVisible(flash::character* character, bool visible)
{
	if (character)
		character->set_visible(visible);
}

void RenderFX::SetVisible(const char* path, bool visible) { SetVisible(Find(path), visible); }

// A path that finds nothing counts as not visible.
bool RenderFX::IsVisible(const char* path)
{
	flash::character* character = Find(path);
	return character && character->get_visible();
}

// An animation plays only when the state changes, but the member is written on each call. The
// comparison therefore comes before the write.
void RenderFX::SetEnabled(flash::character* character, bool enabled)
{
	flash::sprite_instance* sprite = AsSprite(character);
	if (!sprite)
		return;
	if (enabled != sprite->is_enabled()) {
		if (enabled) {
			// Sprites that cannot go to "activated" use "focus_out" instead.
			if (!PlayAnim(sprite, "activated"))
				PlayAnim(sprite, "focus_out");
		} else
			PlayAnim(sprite, "disabled");
	}
	sprite->set_member(flash::fl_stringi("enabled"), flash::as_value(enabled));
}

// Builds a fresh matrix from the current scales and rotation, then sets the new translation; x and
// y are in pixels.
void RenderFX::SetPosition(flash::character* character, float x, float y)
{
	if (!character)
		return;
	const flash::matrix& current = character->get_matrix();
	const float a = current.m_[0][0], b = current.m_[0][1];
	const float c = current.m_[1][0], d = current.m_[1][1];
	float xScale = std::sqrt(a * a + b * b);
	const float yScale = std::sqrt(c * c + d * d);
	// Square roots lose the sign, so a mirrored matrix, known by its negative determinant, gets it
	// back on x. With a = -2, d = 3 and b = c = 0 the determinant is -6 and xScale becomes -2.
	if (a * d - b * c < 0.0f)
		xScale = -xScale;
	flash::matrix m;
	m.set_scale_rotation(xScale, yScale, current.get_rotation());
	// Flash matrices count in twips, 20 to a pixel: an x of 10 is stored as 200.
	m.m_[0][2] = x * 20.0f;
	m.m_[1][2] = y * 20.0f;
	character->set_matrix(m);
}

void RenderFX::SetPosition(const char* path, float x, float y) { SetPosition(Find(path), x, y); }

// SetEnabled depends on the false result to choose its fallback label.
bool RenderFX::PlayAnim(flash::character* character, const char* label, bool)
{
	return GotoFrame(character, label, true);
}

bool RenderFX::PlayAnim(const char* path, const char* label, bool) { return PlayAnim(Find(path), label); }

// The label is checked before the sprite is touched, so an unknown one leaves both frame and play
// state as they were.
bool RenderFX::GotoFrame(flash::character* character, const char* label, bool play)
{
	flash::sprite_instance* sprite = AsSprite(character);
	if (!sprite || !label || sprite->get_frameid_from_label(label) < 0)
		return false;
	if (!sprite->goto_labeled_frame(label))
		return false;
	sprite->set_play_state(play ? flash::character::PLAY : flash::character::STOP);
	return true;
}

// Frames count from 0: a sprite of 10 frames accepts 0 to 9, and other numbers change nothing.
bool RenderFX::GotoFrame(flash::character* character, int frame, bool play)
{
	flash::sprite_instance* sprite = AsSprite(character);
	if (!sprite || frame < 0 || frame >= sprite->get_frame_count())
		return false;
	sprite->goto_frame(frame);
	sprite->set_play_state(play ? flash::character::PLAY : flash::character::STOP);
	return true;
}

// Null and characters without a timeline count as finished, so a caller waiting for the end is not
// held up. With 10 frames, frame 9 is the end.
bool RenderFX::IsAnimOver(flash::character* character)
{
	flash::sprite_instance* sprite = AsSprite(character);
	return !sprite || sprite->get_current_frame() >= sprite->get_frame_count() - 1;
}

// The path is resolved once, here; the callback belongs to the character found, not to the path.
bool RenderFX::RegisterDisplayCallback(const char* path, flash::display_callback callback, void* user)
{
	flash::character* character = Find(path);
	if (!character)
		return false;
	character->set_display_callback(callback, user);
	return true;
}

void RenderFX::SetTextBufferingEnabled(bool enabled)
{
	if (m_root)
		m_root->set_text_buffering(enabled);
}

namespace
{
// Filter sizes as the glyph passes take them: whole pixels, 0 to 255.
uint8_t FilterByte(float v) { return v > 0.0f ? (v < 255.0f ? uint8_t(int(v)) : 255) : 0; }
} // namespace

// Returns the number of characters decoded, including those for which no glyph could be taken.
int RenderFX::PreloadGlyphs(const char* text, const char* fontName, int size, bool bold, bool italic, int filterKind,
                            float blurX, float blurY)
{
	if (!text || !*text)
		return 0;
	flash::player_context* context = m_playerContext.get_ptr() ? m_playerContext.get_ptr() : s_default_context;
	flash::glyph_provider* provider = context ? context->m_glyph_provider : nullptr;
	const flash::fl_string name(fontName ? fontName : "");
	const int pixelSize = size < 1 ? 1 : (size > 65535 ? 65535 : size);
	// The filtered glyph's margin, as the text field's filter passes ask for it:
	// a glow grows the glyph by its larger blur, a shadow or a blur by both.
	flash::glyph_texture_cache::filter_info filter;
	// Blurs of 4 and 6.5 give an outline of 6, as FilterByte drops the fraction.
	if (filterKind == flash::filter::GLOW)
		filter.m_outline = FilterByte(std::fmax(blurX, blurY));
	else if (filterKind == flash::filter::DROP_SHADOW || filterKind == flash::filter::BLUR) {
		filter.m_blur_x = FilterByte(blurX);
		filter.m_blur_y = FilterByte(blurY);
	}
	// Blurs below 1 become 0, so they take no filtered region.
	const bool filtered = filter.m_outline || filter.m_blur_x || filter.m_blur_y;
	flash::glyph_texture_cache* atlas = provider ? provider->get_texture_cache() : nullptr;
	// With no atlas the face stays null, and the loop below only counts.
	flash::face_entity* face = atlas ? provider->get_face_entity(name, bold, italic) : nullptr;
	int count = 0;
	const char* cursor = text;
	while (uint32_t code = flash::decode_next_unicode_character(&cursor)) {
		++count;
		// The 16-bit cast below would turn 0x1F600 into 0xF600, a different character.
		if (!face || code > 0xFFFF)
			continue;
		// The provider only measures the glyph; its regions are taken here, the
		// plain one first as drawing does, then the filtered one.
		flash::rect bounds;
		float advance = 0.0f;
		if (!provider->get_char_image(uint16_t(code), name, bold, italic, pixelSize, &bounds, &advance))
			continue;
		flash::rect region;
		atlas->get_glyph_region(int(code), face->m_face, face->m_serial, pixelSize,
		                        flash::glyph_texture_cache::filter_info(), region);
		if (filtered)
			atlas->get_glyph_region(int(code), face->m_face, face->m_serial, pixelSize, filter, region);
	}
	return count;
}
