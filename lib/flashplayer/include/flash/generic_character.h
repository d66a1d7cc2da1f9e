#pragma once
// Characters without behaviour of their own (shapes, static text, morphs,
// bitmaps): drawn and hit-tested entirely by their definitions, never advanced
// by a display list. Bitmap definitions draw a renderer bitmap as a rectangle of
// its pixel size; they hold their bitmap and live in their movie's dictionary.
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
	virtual bitmap_info* get_bitmap_info() = 0;
};

class bitmap_character : public bitmap_character_def
{
public:
	static const int class_number = AS_BITMAP;

	bitmap_character(player* owner, bitmap_info* bitmap);
	bool is(int n) const override { return n == AS_BITMAP || character_def::is(n); }

	bitmap_info* get_bitmap_info() override { return m_bitmap_info.get_ptr(); }
	// (0, w x 20) x (0, h x 20) twips.
	void get_bound(rect* bound) override;
	bool point_test_local(float x, float y) override;
	void display(character* instance) override;

private:
	smart_ptr<bitmap_info> m_bitmap_info;
};

} // namespace flash
