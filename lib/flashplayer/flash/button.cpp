/*
 * Reads buttons from their tags and runs them on the display tree. A definition holds the records,
 * action blocks and sounds: tags 7 and 34 fill it, and tag 17 adds sounds to a definition that
 * already exists. An instance makes a character for each record it can resolve and keeps them in
 * slots that match the records by index. Mouse events set its state, which decides which records
 * are advanced, drawn and measured, then play a sound and run the matching actions on the parent
 * clip.
 */
#include "flash/button.h"

#include "base/log.h"
#include "flash/event_id.h"
#include "flash/movie_definition.h"
#include "flash/player.h"
#include "flash/sprite_instance.h"
#include "flash/stream.h"

namespace flash
{

namespace
{
// Button key conditions 1 to 18 as the player's key codes (0: none).
const uint8_t s_key_codes[19] = {0, 37, 39, 36, 35, 45, 46, 0, 8, 0, 0, 0, 0, 13, 38, 40, 34, 33, 9};

// The event a key condition answers to; the empty event for none.
event_id key_event(int swf_key)
{
	// Callers pass the upper seven bits of a conditions word. For 0x8200 that is 0x8200 >> 9 = 65,
	// which is above 31 and so serves as the key code itself; 1 to 18 go through the table.
	if (swf_key > 31)
		return event_id(event_id::KEY_PRESS, uint8_t(swf_key));
	if (swf_key >= 1 && swf_key <= 18 && s_key_codes[swf_key])
		return event_id(event_id::KEY_PRESS, s_key_codes[swf_key]);
	return event_id();
}

bool before(stream* in, int end) { return in->get_position() < end; }
} // namespace

// Answers false at the zero byte that ends a record list. That byte is consumed, so the stream
// then stands at whatever follows the list.
bool button_record::read(stream* in, int tag_type, movie_definition_sub*)
{
	const uint8_t flags = in->read_u8();
	if (flags == 0)
		return false;
	m_has_blend_mode = (flags & 0x20) != 0;
	m_has_filter_list = (flags & 0x10) != 0;
	m_hit_test = (flags & 0x08) != 0;
	m_down = (flags & 0x04) != 0;
	m_over = (flags & 0x02) != 0;
	m_up = (flags & 0x01) != 0;
	m_character_id = in->read_u16();
	m_button_layer = in->read_u16();
	m_button_matrix.read(in);
	// Other tags end the record at the matrix. The order matters: filters come before the blend
	// mode, and reading them otherwise would start the next record at the wrong byte.
	if (tag_type == 34) {
		m_button_cxform.read_rgba(in);
		if (m_has_filter_list)
			read_filter_list(in, &m_effect);
		if (m_has_blend_mode) {
			m_blend_mode = in->read_u8();
			m_effect.m_blend_mode = m_blend_mode;
		}
	}
	return true;
}

bool button_record::shown_in(int state) const
{
	switch (state) {
	case button_character_instance::UP: return m_up;
	case button_character_instance::DOWN: return m_down;
	case button_character_instance::OVER: return m_over;
	default: return false;
	}
}

button_action::~button_action()
{
	for (int i = 0; i < m_actions.size(); ++i)
		delete m_actions[i];
}

void button_action::read(stream* in, int tag_type, int end)
{
	if (tag_type == 34)
		m_conditions = in->read_u16();
	action_buffer* buffer = new action_buffer;
	buffer->read(in, end);
	m_actions.push_back(buffer);
}

button_character_definition::button_character_definition(player* owner)
    : character_def(owner), m_menu(false), m_sounds(nullptr)
{
}

button_character_definition::~button_character_definition()
{
	delete[] m_sounds;
	for (int i = 0; i < m_button_actions.size(); ++i)
		delete m_button_actions[i];
}

void button_character_definition::read(stream* in, int tag_type, movie_definition_sub* m)
{
	const int tag_end = in->get_tag_end_position();
	if (tag_type == 17) {
		// A repeated sound tag replaces the earlier set. The slots are in the order on_event()
		// indexes them: 0 roll out, 1 roll over, 2 press, 3 release.
		delete[] m_sounds;
		m_sounds = new button_sound_info[4];
		for (int i = 0; i < 4; ++i) {
			button_sound_info& sound = m_sounds[i];
			sound.m_sound_id = in->read_u16();
			// A zero id means no sound for this slot, and no style is read after it.
			if (sound.m_sound_id) {
				sound.m_sam = m->get_sound_sample(sound.m_sound_id);
				sound.m_sound_style.read(in);
			}
		}
		return;
	}
	m_movie = m;
	if (tag_type == 7) {
		while (before(in, tag_end)) {
			button_record record;
			if (!record.read(in, tag_type, m))
				break;
			m_button_records.push_back(record);
		}
		button_action* action = new button_action;
		// Tag 7 stores no conditions and button_action::read() takes none for it, so its single
		// action is given the release condition here.
		action->m_conditions = button_action::OVER_DOWN_TO_OVER_UP;
		action->read(in, tag_type, tag_end);
		m_button_actions.push_back(action);
		return;
	}

	m_menu = in->read_u8() != 0;
	const int offset_position = in->get_position();
	// Counted from the offset field itself: a field at 100 holding 40 puts the actions at 140.
	// Zero means there are none.
	const int action_offset = in->read_u16();
	while (before(in, tag_end)) {
		button_record record;
		if (!record.read(in, tag_type, m))
			break;
		m_button_records.push_back(record);
	}
	if (action_offset < 1)
		return;
	in->set_position(offset_position + action_offset);
	while (before(in, tag_end)) {
		const int start = in->get_position();
		// Also counted from its own field: a block at 200 with size 50 ends at 250, where the next
		// one starts. Zero marks the last block, which runs to the end of the tag. A size that
		// reaches past the tag is cut to the tag's end for reading.
		const int next_size = in->read_u16();
		const int block_end = next_size ? start + next_size : tag_end;
		button_action* action = new button_action;
		action->read(in, tag_type, block_end < tag_end ? block_end : tag_end);
		m_button_actions.push_back(action);
		if (next_size == 0)
			break;
		in->set_position(start + next_size);
	}
}

character* button_character_definition::create_character_instance(character* parent, int id)
{
	return new button_character_instance(get_player(), this, parent, id);
}

// Record ids are looked up in the movie the button was read for; the parent's movie definition is
// asked only when m_movie no longer gives one.
character_def* button_character_definition::find_record_def(int id, character* parent)
{
	if (movie_definition_sub* movie = m_movie.get_ptr())
		return movie->get_character_def(id);
	movie_definition* movie = parent ? parent->get_movie_definition() : nullptr;
	return movie ? movie->get_character_def(id) : nullptr;
}

button_character_instance::button_character_instance(player* owner, button_character_definition* def, character* parent,
                                                     int id)
    : character(owner, parent, id), m_def(def), m_mouse_state(UP)
{
	const array<button_record>& records = def->m_button_records;
	// Sized before the early return below, because advance(), display() and the other methods
	// index the slots by record number and expect null where no character was made.
	m_record_character.resize(records.size());
	if (get_nesting_level() + 1 >= MAX_DISPLAY_NESTING) {
		log_warning("display tree deeper than %d characters: button records refused\n", MAX_DISPLAY_NESTING);
		return;
	}
	for (int i = 0; i < records.size(); ++i) {
		// Once the player takes no more characters, this and all later slots stay null.
		if (owner && !owner->may_add_character())
			break;
		const button_record& record = records[i];
		character_def* record_def = def->find_record_def(record.m_character_id, parent);
		if (!record_def)
			continue;
		character* ch = record_def->create_character_instance(this, id);
		m_record_character[i] = ch;
		ch->set_matrix(record.m_button_matrix);
		ch->set_cxform(record.m_button_cxform);
	}
}

button_character_instance::~button_character_instance() {}

void button_character_instance::drop_references()
{
	m_record_character.clear();
	character::drop_references();
}

// Queues the children on work instead of descending into them, so a deep tree costs no recursion
// here.
void button_character_instance::reachable_objects(array<as_object*>* work)
{
	for (int i = 0; i < m_record_character.size(); ++i)
		if (m_record_character[i])
			work->push_back(m_record_character[i].get_ptr());
	character::reachable_objects(work);
}

void button_character_instance::clear_own_refs(as_object* target, array<as_object*>* work)
{
	for (int i = 0; i < m_record_character.size(); ++i)
		if (m_record_character[i])
			work->push_back(m_record_character[i].get_ptr());
	character::clear_own_refs(target, work);
}

bool button_character_instance::on_event(const event_id& id)
{
	// Actions can run script that removes this button or its parent. These two references keep
	// both alive until the method returns.
	smart_ptr<button_character_instance> hold(this);
	smart_ptr<character> parent(get_parent());
	if (!parent || id.m_id == event_id::INVALID || id.m_id > event_id::KEY_PRESS)
		return false;
	sprite_instance* clip = cast_to<sprite_instance>(parent.get_ptr());
	const array<button_action*>& actions = m_def->m_button_actions;
	bool ran = false;

	if (id.m_id == event_id::KEY_PRESS) {
		for (int i = 0; i < actions.size(); ++i) {
			// An action without a key condition gives the empty event, which the comparison with
			// the KEY_PRESS id turns away.
			const event_id key = key_event((actions[i]->m_conditions >> 9) & 0x7F);
			if (key.m_id == id.m_id && key.m_key_code == id.m_key_code && key.m_args == id.m_args) {
				if (clip)
					clip->do_actions(actions[i]->m_actions);
				ran = true;
			}
		}
		return ran;
	}

	// An event that leaves these values plays no sound and runs no action, since no conditions
	// word shares a bit with zero.
	int sound = -1;
	uint32_t condition = 0;
	switch (id.m_id) {
	case event_id::PRESS:
		m_mouse_state = DOWN;
		sound = 2;
		condition = button_action::OVER_UP_TO_OVER_DOWN;
		break;
	case event_id::DRAG_OVER:
		m_mouse_state = DOWN;
		condition = button_action::OUT_DOWN_TO_OVER_DOWN;
		break;
	case event_id::RELEASE_OUTSIDE:
		m_mouse_state = UP;
		condition = button_action::OUT_DOWN_TO_IDLE;
		break;
	case event_id::ROLL_OUT:
		m_mouse_state = UP;
		sound = 0;
		condition = button_action::OVER_UP_TO_IDLE;
		break;
	case event_id::RELEASE:
		m_mouse_state = OVER;
		sound = 3;
		condition = button_action::OVER_DOWN_TO_OVER_UP;
		break;
	case event_id::ROLL_OVER:
		m_mouse_state = OVER;
		sound = 1;
		condition = button_action::IDLE_TO_OVER_UP;
		break;
	case event_id::DRAG_OUT:
		// Dragging out with the mouse held shows the over records, not the up ones; DRAG_OVER
		// switches back to down.
		m_mouse_state = OVER;
		condition = button_action::OVER_DOWN_TO_OUT_DOWN;
		break;
	default: break;
	}

	sound_handler* handler = get_sound_handler();
	if (sound >= 0 && m_def->m_sounds && handler) {
		const button_character_definition::button_sound_info& info = m_def->m_sounds[sound];
		if (info.m_sam) {
			if (info.m_sound_style.m_stop_playback)
				handler->stop_sound(info.m_sam->m_sound_handler_id);
			else
				handler->play_sound(info.m_sam->m_sound_handler_id, info.m_sound_style.m_loop_count);
		}
	}

	// One event can run several actions. The answer tells that a condition matched, so it is true
	// even when the parent is not a sprite and nothing was executed.
	for (int i = 0; i < actions.size(); ++i)
		if (actions[i]->m_conditions & condition) {
			if (clip)
				clip->do_actions(actions[i]->m_actions);
			ran = true;
		}
	return ran;
}

// Takes x and y in the parent's space and answers the button itself, not the record's character,
// so the button is what the mouse meets. Hit records count in every mouse state.
character* button_character_instance::get_topmost_mouse_entity(float x, float y)
{
	if (!get_visible())
		return nullptr;
	point local;
	get_matrix().transform_by_inverse(&local, point(x, y));
	const array<button_record>& records = m_def->m_button_records;
	for (int i = 0; i < records.size(); ++i) {
		character* ch = m_record_character[i].get_ptr();
		// The record's character is placed with the record's matrix.
		if (records[i].m_hit_test && ch && ch->hit_test(local.m_x, local.m_y))
			return this;
	}
	return nullptr;
}

void button_character_instance::advance(float delta_time)
{
	smart_ptr<button_character_instance> hold(this);
	do_mouse_drag();
	const array<button_record>& records = m_def->m_button_records;
	for (int i = 0; i < records.size(); ++i) {
		character* ch = m_record_character[i].get_ptr();
		if (ch && records[i].shown_in(m_mouse_state))
			ch->advance(delta_time);
	}
}

void button_character_instance::display()
{
	const array<button_record>& records = m_def->m_button_records;
	for (int i = 0; i < records.size(); ++i) {
		character* ch = m_record_character[i].get_ptr();
		if (ch && records[i].shown_in(m_mouse_state))
			ch->display();
	}
	do_display_callback();
}

// The bound is left untouched when the button has no records, but becomes the empty rectangle when
// none of them is shown. A child's own get_bound() already applies the record's matrix, so only
// the button's matrix is added here to reach the parent's space.
void button_character_instance::get_bound(rect* bound)
{
	const array<button_record>& records = m_def->m_button_records;
	if (records.size() == 0)
		return;
	*bound = rect::empty();
	for (int i = 0; i < records.size(); ++i) {
		character* ch = m_record_character[i].get_ptr();
		if (!ch || !records[i].shown_in(m_mouse_state))
			continue;
		rect child = rect::empty();
		ch->get_bound(&child);
		if (child.m_x_min > child.m_x_max || child.m_y_min > child.m_y_max)
			continue;
		get_matrix().transform(&child);
		bound->expand_to_point(child.m_x_min, child.m_y_min);
		bound->expand_to_point(child.m_x_max, child.m_y_max);
	}
}

// Unlike advance() and display(), this reaches the characters of hidden records too.
void button_character_instance::execute_frame_tags(int frame, bool state_only)
{
	for (int i = 0; i < m_record_character.size(); ++i)
		if (m_record_character[i])
			m_record_character[i]->execute_frame_tags(frame, state_only);
}

// 0xFE00 covers bits 9 to 15, the same seven bits on_event() shifts down to get the key.
bool button_character_instance::has_keypress_event()
{
	const array<button_action*>& actions = m_def->m_button_actions;
	for (int i = 0; i < actions.size(); ++i)
		if (actions[i]->m_conditions & 0xFE00)
			return true;
	return false;
}

void button_character_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	smart_ptr<button_character_definition> def(new button_character_definition(m->get_player()));
	def->read(in, tag_type, m);
	m->add_character(id, def.get_ptr());
}

// The button's own tag must come first: an id that is unknown or names another kind of character
// is ignored.
void button_sound_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	character_def* def = m->get_character_def(id);
	if (button_character_definition* button = dynamic_cast<button_character_definition*>(def))
		button->read(in, tag_type, m);
}

} // namespace flash
