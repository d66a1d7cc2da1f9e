#pragma once
// Characters without behaviour of their own (shapes, static text, morphs,
// bitmaps): drawn and hit-tested entirely by their definitions, never advanced
// by a display list. Bitmap definitions draw a renderer bitmap as a rectangle of
// its pixel size; they hold their bitmap and live in their movie's dictionary.
// A bitmap read from a movie keeps its tag's data and is decoded once, when it
// is first drawn or otherwise used; drawing spends the player's per-frame decode
// budget, so a frame that would decode many pictures leaves some for the next.
#include "flash/character.h"
#include "flash/render.h"

namespace flash
{

class generic_character : public character
{
public:
	// Counts the definition; not advanced by display lists.
	generic_character(player* owner, character_def* def, character* parent, int id);

	void display() override;
	character* get_topmost_mouse_entity(float x, float y) override;
	bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }
	character_def* get_character_def() override { return m_def.get_ptr(); }

private:
	smart_ptr<character_def> m_def;
};

class bitmap_character_def : public character_def
{
public:
	explicit bitmap_character_def(player* owner) : character_def(owner) {}
	// The picture, decoded now if it was not yet (ActionScript, text and other
	// uses outside a frame's drawing); never null for a bitmap_character.
	virtual bitmap_info* get_bitmap_info() = 0;
	// The picture for a draw of this frame: null while it waits for a frame whose
	// decode budget has room for it (the draw then shows nothing).
	virtual bitmap_info* get_bitmap_for_draw() { return get_bitmap_info(); }
	// Whether the picture is decoded (or was never to be).
	virtual bool is_decoded() const { return true; }
	// The game's texture in place of the picture: the picture is not decoded.
	virtual void set_texture(engine::video::ITexture* texture);
};

// A bitmap tag's data as the movie held it, decoded when the picture is first
// used (bitmap_loaders.cpp decodes it). m_data is owned by the character; the
// movie's own data may be gone by then.
struct bitmap_source
{
	SWF_ALLOCATION_OPERATORS

	int m_tag = 0; // 20 or 36 (lossless), 200 (native image)
	int m_id = 0;
	int m_format = 0;
	int m_width = 0;
	int m_height = 0;
	int m_table_size = 0;
	// The decoded data's length; a native image's data may be stored as is.
	int64_t m_bytes = 0;
	bool m_compressed = true;
	membuf* m_data = nullptr;
};

// Decodes source into a renderer bitmap (an empty one, after one log line, when
// the data cannot be decoded); never null. Leaves the source's data in place.
bitmap_info* decode_bitmap_source(const bitmap_source& source);

class bitmap_character : public bitmap_character_def
{
public:
	static const int class_number = AS_BITMAP;

	// A picture already made (empty, refused or built by the caller).
	bitmap_character(player* owner, bitmap_info* bitmap);
	// A picture decoded on first use; takes source.m_data. Its size is known
	// before that, from the tag.
	bitmap_character(player* owner, const bitmap_source& source);
	~bitmap_character() override;
	bool is(int n) const override { return n == AS_BITMAP || character_def::is(n); }

	bitmap_info* get_bitmap_info() override;
	// Decodes within the owning player's frame budget (player::take_decode_budget).
	bitmap_info* get_bitmap_for_draw() override;
	bool is_decoded() const override { return m_source == nullptr; }
	void set_texture(engine::video::ITexture* texture) override;
	int get_width() const;
	int get_height() const;
	// (0, w x 20) x (0, h x 20) twips.
	void get_bound(rect* bound) override;
	bool point_test_local(float x, float y) override;
	void display(character* instance) override;

private:
	void decode();
	void drop_source();

	smart_ptr<bitmap_info> m_bitmap_info;
	bitmap_source* m_source = nullptr;
};

} // namespace flash
