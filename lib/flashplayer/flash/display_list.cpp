/*
 * Keeps a set of child characters in an array searched by depth, and drives their placement,
 * removal, advancing and drawing. Placement, moves and removal by depth all start from the binary
 * search in find_display_index(), so they need the entries in ascending depth order. Removing,
 * advancing and drawing a child can run handlers that change this same array. The code therefore
 * holds references to the characters it works on, and looks them up again by pointer or depth
 * instead of relying on an old index. A name index speeds up one kind of name lookup, and
 * note_display_tree_change() follows changes to the array.
 */
#include "flash/display_list.h"

#include "base/log.h"
#include "flash/event_id.h"
#include "flash/render.h"
#include "flash/root.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace flash
{

int display_object_info::compare(const display_object_info& a, const display_object_info& b)
{
	const uint16_t da = a.m_character->get_depth();
	const uint16_t db = b.m_character->get_depth();
	return da < db ? -1 : (da > db ? 1 : 0);
}

// The result is also the insertion point for a depth that is absent. With depths 1, 3, 3, 7, depth
// 3 gives 1, depth 5 gives 3 and depth 9 gives 4, which equals the size, so callers must check the
// bound before indexing.
int display_list::find_display_index(int depth) const
{
	// The first index whose depth is not below depth, by halving.
	int low = 0;
	int high = m_display_object_array.size();
	while (low < high) {
		const int middle = low + (high - low) / 2;
		if (int(m_display_object_array[middle].m_character->get_depth()) < depth)
			low = middle + 1;
		else
			high = middle;
	}
	return low;
}

int display_list::get_display_index(int depth) const
{
	const int index = find_display_index(depth);
	// The search also returns an index when the depth is missing, so the entry found must be
	// compared with the depth asked for.
	if (index >= m_display_object_array.size() || m_display_object_array[index].m_character->get_depth() != depth)
		return -1;
	return index;
}

character* display_list::get_character_at_depth(int depth) const
{
	const int index = get_display_index(depth);
	return index < 0 ? nullptr : get_character(index);
}

int display_list::get_character_by_ptr(const character* ch) const
{
	// Compares addresses only and does not depend on depth order, so it also works for a pointer
	// whose character may be gone.
	for (int i = 0; i < m_display_object_array.size(); ++i)
		if (m_display_object_array[i].m_character.get_ptr() == ch)
			return i;
	return -1;
}

character* display_list::get_character_by_name(const fl_string& name) const
{
	for (int i = 0; i < m_display_object_array.size(); ++i) {
		character* ch = get_character(i);
		if (ch && ch->get_name() == name)
			return ch;
	}
	return nullptr;
}

character* display_list::get_character_by_name_i(const fl_stringi& name) const
{
	character* ch = nullptr;
	if (!m_name_index.get(name, &ch) || !ch)
		return nullptr;
	// The index is only a shortcut: an entry is trusted while its character is
	// still here (a renamed child leaves its old entry behind).
	return get_character_by_ptr(ch) >= 0 ? ch : nullptr;
}

void display_list::add_display_object(character* ch, uint16_t depth, bool replace_if_depth_is_occupied,
                                      const cxform* color_transform, const matrix* m, const effect* e, float ratio,
                                      uint16_t clip_depth)
{
	// Removing the old occupant runs its handlers, and this reference keeps ch alive through them.
	smart_ptr<character> hold(ch);
	int index = find_display_index(depth);
	if (replace_if_depth_is_occupied && index < m_display_object_array.size() &&
	    m_display_object_array[index].m_character->get_depth() == depth)
	{
		remove(index);
		// Unload handlers may have changed the list.
		index = find_display_index(depth);
	}
	// The depth must be set before the insertion, because later binary searches read it from the
	// character.
	ch->set_depth(depth);
	ch->set_const_cxform(color_transform);
	ch->set_const_matrix(m);
	ch->set_const_effect(e);
	ch->set_ratio(ratio);
	ch->set_clip_depth(clip_depth);
	// When an entry at this depth stays, the new one goes in front of it: the search returned the
	// first index at that depth. Later lookups by depth then find the newer character first.
	m_display_object_array.insert(index, display_object_info(ch));
	note_display_tree_change();

	const fl_stringi name(ch->get_name());
	character* indexed = nullptr;
	// The first character listed under a name keeps the index entry. It is overwritten only when
	// it is empty or its character has left the list.
	if (!m_name_index.get(name, &indexed) || !indexed || get_character_by_ptr(indexed) < 0)
		m_name_index.set(name, ch);

	// Runs after the insertion, so tags of frame 0 find the character already in the list with its
	// depth and transforms set.
	ch->execute_frame_tags(0, false);
	add_keypress_listener(ch);
}

void display_list::move_display_object(uint16_t depth, const cxform* color_transform, const matrix* m, const effect* e,
                                       float ratio, uint16_t)
{
	if (m_display_object_array.size() == 0) {
		log_error("error: move_display_object() -- no objects on display list\n");
		return;
	}
	const int index = find_display_index(depth);
	if (index >= m_display_object_array.size())
		return;
	character* ch = get_character(index);
	if (ch->get_depth() != depth) {
		log_error("error: move_display_object() -- no object at depth %d\n", depth);
		return;
	}
	// A character that refuses animation moves keeps all its present settings, the ratio included.
	if (!ch->get_accept_anim_moves())
		return;
	// A null transform means "unchanged", while the ratio is always written. The unnamed last
	// argument is ignored, so a move leaves the clip depth as it was.
	if (color_transform)
		ch->set_const_cxform(color_transform);
	if (m)
		ch->set_const_matrix(m);
	if (e)
		ch->set_const_effect(e);
	ch->set_ratio(ratio);
}

void display_list::replace_display_object(character* ch, uint16_t depth, const cxform* color_transform, const matrix* m,
                                          const effect* e, float ratio, uint16_t clip_depth)
{
	smart_ptr<character> hold(ch);
	const int index = get_display_index(depth);
	if (index < 0) {
		add_display_object(ch, depth, true, color_transform, m, e, ratio, clip_depth);
		return;
	}
	// add_display_object() removes the old character from the list, yet its transforms are read
	// afterwards, so it has to be held here.
	smart_ptr<character> old(get_character(index));
	add_display_object(ch, depth, true, color_transform, m, e, ratio, clip_depth);
	// What the record did not give, the new character takes from the old one.
	if (!color_transform) {
		if (old->owns_cxform())
			ch->set_cxform(old->get_cxform());
		else
			ch->set_const_cxform(&old->get_cxform());
	}
	if (!m) {
		if (old->owns_matrix())
			ch->set_matrix(old->get_matrix());
		else
			ch->set_const_matrix(&old->get_matrix());
	}
	if (!e) {
		if (old->owns_effect())
			ch->set_effect(old->get_effect());
		else
			ch->set_const_effect(&old->get_effect());
	}
}

void display_list::remove(int index)
{
	if (index < 0 || index >= m_display_object_array.size())
		return;
	// The list may own the last reference, and the character is still used after its entry is
	// gone.
	smart_ptr<character> ch(get_character(index));
	ch->clear_display_objects();
	// Both events are sent while the character is still listed and still has its depth; only
	// afterwards is it taken out of the listeners, the name index and the array.
	ch->on_event(event_id(event_id::KILLFOCUS));
	ch->on_event(event_id(event_id::UNLOAD));
	ch->set_depth(0);
	remove_keypress_listener(ch.get_ptr());
	m_name_index.erase(fl_stringi(ch->get_name()));
	// The handlers may have changed the list: find the character again.
	m_display_object_array.remove(get_character_by_ptr(ch.get_ptr()));
	note_display_tree_change();
}

void display_list::remove_display_object(int depth, int id)
{
	const int first = get_display_index(depth);
	if (first < 0)
		return;
	// An id of -1 matches whatever comes first at the depth. Any other id is sought among all
	// entries sharing it: with ids 10 and 12 both at depth 3, asking for 12 removes the second.
	if (id == -1) {
		remove(first);
		return;
	}
	for (int i = first; i < m_display_object_array.size() && get_character(i)->get_depth() == depth; ++i)
		if (get_character(i)->get_id() == id) {
			remove(i);
			return;
		}
	log_error("remove_display_object: no character at depth %d with id %d\n", depth, id);
}

void display_list::remove_display_object(character* ch)
{
	const int index = get_character_by_ptr(ch);
	if (index >= 0)
		remove(index);
}

void display_list::clear()
{
	// Each removal runs handlers that may add children; every pass removes the
	// first child, so a list that refills itself still ends when they stop.
	int guard = 0;
	// After 65536 removals the loop gives up, and release_all() drops what is left without sending
	// the removal events.
	while (m_display_object_array.size() > 0 && guard++ < 0x10000)
		remove(0);
	if (m_display_object_array.size() > 0)
		release_all();
}

void display_list::clear_unaffected(const array<int>& depths)
{
	// Collected first and removed afterwards, since each removal shifts the indices and may run
	// handlers. The references keep the collected characters valid, and removal by pointer ignores
	// one that a handler has already taken out.
	array<smart_ptr<character>> doomed;
	for (int i = 0; i < m_display_object_array.size(); ++i) {
		character* ch = get_character(i);
		bool kept = false;
		for (int j = 0; j < depths.size() && !kept; ++j)
			kept = depths[j] == ch->get_depth();
		if (!kept)
			doomed.push_back(ch);
	}
	for (int i = 0; i < doomed.size(); ++i)
		remove_display_object(doomed[i].get_ptr());
}

void display_list::swap_characters(character* a, character* b)
{
	const int ia = get_character_by_ptr(a);
	const int ib = get_character_by_ptr(b);
	if (ia < 0 || ib < 0 || ia == ib)
		return;
	smart_ptr<character> keep = m_display_object_array[ia].m_character;
	m_display_object_array[ia].m_character = m_display_object_array[ib].m_character;
	m_display_object_array[ib].m_character = keep;
	note_display_tree_change();
}

void display_list::change_character_depth(character* ch, int depth)
{
	const int index = get_character_by_ptr(ch);
	if (index < 0)
		return;
	smart_ptr<character> hold(ch);
	// The entry leaves the array before its depth changes, so the search for the new position sees
	// only entries that are in order. Without the reference above, this could destroy the
	// character.
	m_display_object_array.remove(index);
	ch->set_depth(uint16_t(depth));
	m_display_object_array.insert(find_display_index(depth), display_object_info(ch));
	note_display_tree_change();
}

int display_list::get_highest_depth() const
{
	// The starting value makes 16384 the lowest result: children at depths 1 and 5 give 16384,
	// while a child at 20000 gives 20001.
	int highest = 16383;
	for (int i = 0; i < m_display_object_array.size(); ++i)
		if (get_character(i)->get_depth() > highest)
			highest = get_character(i)->get_depth();
	return highest + 1;
}

bool display_list::advance(float delta_time)
{
	// Children removed meanwhile stay alive until the next advance of this list
	// (an empty list lets them go too).
	if (m_display_object_array.size() == 0) {
		m_advance_snapshot.clear();
		return false;
	}
	// The loop walks this copy, so handlers can change the list freely. Children added during the
	// pass wait for the next one, and children removed during it are still advanced if they ask
	// for it.
	m_advance_snapshot = m_display_object_array;
	bool need_advance = false;
	for (int i = 0; i < m_advance_snapshot.size(); ++i) {
		character* ch = m_advance_snapshot[i].m_character.get_ptr();
		if (!ch || !ch->get_need_advance())
			continue;
		ch->advance(delta_time);
		// Asked again because advancing may have changed the answer; the result tells the caller
		// whether another pass is needed.
		if (ch->get_need_advance())
			need_advance = true;
	}
	return need_advance;
}

void display_list::display()
{
	// Masks nest: each open mask ends before the first child above its clip depth,
	// innermost first, and whatever is open after the last child ends with the list.
	const int max_open = 32;
	int open_clip_depths[max_open];
	int open = 0;
	for (int i = 0; i < m_display_object_array.size(); ++i) {
		// Keeps the character alive through display(), as its clip depth is read after that call.
		smart_ptr<character> ch(get_character(i));
		if (!ch->get_visible())
			continue;
		const cxform& cx = ch->get_cxform();
		// std::isnormal() is false for zero, subnormals, infinities and NaN. A child with such
		// values in both entries is not drawn, and opens no mask either.
		if (!std::isnormal(cx.m_[3][0]) && !std::isnormal(cx.m_[3][1]))
			continue;
		// A mask at depth 2 with clip depth 5 covers the children at depths 3 to 5. The child at
		// depth 6 closes it, since 6 > 5, and the loop goes on to any outer mask that has ended as
		// well.
		while (open > 0 && ch->get_depth() > open_clip_depths[open - 1]) {
			render::disable_mask();
			--open;
		}
		if (ch->get_clip_depth() > 0) {
			// Beyond the deepest nesting kept, the innermost mask gives way.
			if (open == max_open) {
				// Each entry on the stack stands for one enabled mask, so dropping an entry must
				// go with one disable_mask().
				render::disable_mask();
				--open;
			}
			if (s_render_handler)
				s_render_handler->begin_submit_mask();
			ch->display();
			if (s_render_handler)
				s_render_handler->end_submit_mask();
			open_clip_depths[open++] = ch->get_clip_depth();
		} else
			ch->display();
		// Drawing may run script callbacks that change the list.
		if (i >= m_display_object_array.size())
			break;
	}
	while (open > 0) {
		render::disable_mask();
		--open;
	}
}

void display_list::add_children(array<as_object*>* work) const
{
	for (int i = 0; i < m_display_object_array.size(); ++i)
		work->push_back(get_character(i));
}

void display_list::release_all()
{
	m_display_object_array.clear();
	note_display_tree_change();
	m_advance_snapshot.clear();
	m_name_index.clear();
}

void display_list::add_keypress_listener(character* ch)
{
	if (!ch->has_keypress_event())
		return;
	if (root* r = ch->get_root())
		r->get_keypress_listeners().add(ch);
}

// Does not ask has_keypress_event() as adding does, so a character whose answer has changed since
// is still taken off.
void display_list::remove_keypress_listener(character* ch)
{
	if (root* r = ch->get_root())
		r->get_keypress_listeners().remove(ch);
}

void display_list::dump(const fl_string& indent) const
{
	std::printf("%s*** displaylist ***\n", indent.c_str());
	fl_string inner = indent;
	inner += "  ";
	for (int i = 0; i < m_display_object_array.size(); ++i) {
		const fl_string& name = get_character(i)->get_name();
		if (name.length() > 0)
			std::printf("%s%s\n", inner.c_str(), name.c_str());
		else
			std::printf("%s<noname>\n", inner.c_str());
	}
}

} // namespace flash
