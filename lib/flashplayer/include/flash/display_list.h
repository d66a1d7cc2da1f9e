#pragma once
// A movie clip's children, ordered by depth (lowest first; several may share a
// depth), with a case-insensitive index of instance names. The list owns its
// children through counted pointers; the name index is only a shortcut and is
// checked against the list before it is trusted. Removing a child first empties
// its own list, sends it onKillFocus and onUnload, and sets its depth to 0.
// Drawing is in depth order; a child with a clip depth masks the children above
// it up to that depth.
#include "base/array.h"
#include "base/hash.h"
#include "base/smart_ptr.h"
#include "flash/character.h"

namespace flash
{

struct display_object_info
{
	display_object_info() {}
	display_object_info(character* ch) : m_character(ch) {}
	// By the characters' depths (-1, 0, 1).
	static int compare(const display_object_info& a, const display_object_info& b);

	smart_ptr<character> m_character;
};

class display_list
{
public:
	SWF_ALLOCATION_OPERATORS

	display_list() {}
	display_list(const display_list&) = delete;
	display_list& operator=(const display_list&) = delete;

	int size() const { return m_display_object_array.size(); }
	character* get_character(int index) const { return m_display_object_array[index].m_character.get_ptr(); }

	// The first index whose depth is not below depth (size() when none).
	int find_display_index(int depth) const;
	// That index when its child has exactly this depth, else -1.
	int get_display_index(int depth) const;
	character* get_character_at_depth(int depth) const;
	int get_character_by_ptr(const character* ch) const;
	// The first child of that name, case-sensitive.
	character* get_character_by_name(const fl_string& name) const;
	// The first child placed under that name, case-insensitive.
	character* get_character_by_name_i(const fl_stringi& name) const;

	void add_display_object(character* ch, uint16_t depth, bool replace_if_depth_is_occupied,
	                        const cxform* color_transform, const matrix* m, const effect* e, float ratio,
	                        uint16_t clip_depth);
	void move_display_object(uint16_t depth, const cxform* color_transform, const matrix* m, const effect* e,
	                         float ratio, uint16_t clip_depth);
	void replace_display_object(character* ch, uint16_t depth, const cxform* color_transform, const matrix* m,
	                            const effect* e, float ratio, uint16_t clip_depth);
	void remove(int index);
	void remove_display_object(int depth, int id);
	void remove_display_object(character* ch);
	void clear();
	// Removes every child whose depth is not among depths.
	void clear_unaffected(const array<int>& depths);
	void swap_characters(character* a, character* b);
	void change_character_depth(character* ch, int depth);
	// The largest of 16383 and every child's depth, plus 1.
	int get_highest_depth() const;

	// Answers whether a child still needs advancing.
	bool advance(float delta_time);
	void display();
	// Adds every child to a garbage-collection walk.
	void add_children(array<as_object*>* work) const;
	// Lets every child go (player teardown).
	void release_all();

	void dump(const fl_string& indent) const;

private:
	static void add_keypress_listener(character* ch);
	static void remove_keypress_listener(character* ch);

	array<display_object_info> m_display_object_array;
	array<display_object_info> m_advance_snapshot;
	stringi_hash<character*> m_name_index;
};

} // namespace flash
