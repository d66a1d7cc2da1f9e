#pragma once
// Flash buttons: the definition read from DefineButton, DefineButton2 and
// DefineButtonSound (records that draw the up, over and down states and the hit
// area, actions keyed to mouse transitions and keys, optional sounds), and the
// instance placed on a display list, which keeps one character per record,
// draws the records of its current state, answers the mouse with its hit
// records and runs its actions at once in its parent clip when it hears an
// event. The definition owns its records and actions; an instance counts its
// definition and its record characters.
#include "base/array.h"
#include "flash/character.h"
#include "flash/sound.h"

namespace flash
{

class movie_definition_sub;

struct button_record
{
	// False at the end mark.
	bool read(stream* in, int tag_type, movie_definition_sub* m);
	// Whether the record shows in a mouse state (0 up, 1 down, 2 over).
	bool shown_in(int state) const;

	bool m_has_blend_mode = false;
	bool m_has_filter_list = false;
	bool m_hit_test = false;
	bool m_down = false;
	bool m_over = false;
	bool m_up = false;
	int m_character_id = 0;
	int m_button_layer = 0;
	matrix m_button_matrix;
	cxform m_button_cxform;
	effect m_effect;
	uint8_t m_blend_mode = 0;
};

struct button_action
{
	enum condition
	{
		IDLE_TO_OVER_UP = 1 << 0,
		OVER_UP_TO_IDLE = 1 << 1,
		OVER_UP_TO_OVER_DOWN = 1 << 2,
		OVER_DOWN_TO_OVER_UP = 1 << 3,
		OVER_DOWN_TO_OUT_DOWN = 1 << 4,
		OUT_DOWN_TO_OVER_DOWN = 1 << 5,
		OUT_DOWN_TO_IDLE = 1 << 6,
		IDLE_TO_OVER_DOWN = 1 << 7,
		OVER_DOWN_TO_IDLE = 1 << 8,
	};

	button_action() : m_conditions(0) {}
	~button_action();
	button_action(const button_action&) = delete;
	button_action& operator=(const button_action&) = delete;
	// The condition word (DefineButton2), then one action block ending within
	// end.
	void read(stream* in, int tag_type, int end);

	uint32_t m_conditions;
	array<const action_buffer*> m_actions;
};

class button_character_definition : public character_def
{
public:
	struct button_sound_info
	{
		uint16_t m_sound_id = 0;
		smart_ptr<sound_sample> m_sam;
		sound_info m_sound_style;
	};

	explicit button_character_definition(player* owner);
	~button_character_definition() override;

	// DefineButton, DefineButton2 or (for an existing definition)
	// DefineButtonSound.
	void read(stream* in, int tag_type, movie_definition_sub* m);
	character* create_character_instance(character* parent, int id) override;
	// A record's definition, from the movie the button was read in (else the
	// parent's).
	character_def* find_record_def(int id, character* parent);

	bool m_menu;
	array<button_record> m_button_records;
	array<button_action*> m_button_actions;
	button_sound_info* m_sounds; // four, or null

private:
	weak_ptr<movie_definition_sub> m_movie;
};

class button_character_instance : public character
{
public:
	enum mouse_state
	{
		UP = 0,
		DOWN = 1,
		OVER = 2,
	};

	button_character_instance(player* owner, button_character_definition* def, character* parent, int id);
	~button_character_instance() override;

	bool on_event(const event_id& id) override;
	character* get_topmost_mouse_entity(float x, float y) override;
	bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }
	void advance(float delta_time) override;
	void display() override;
	void get_bound(rect* bound) override;
	void execute_frame_tags(int frame, bool state_only) override;
	bool has_keypress_event() override;
	bool can_handle_mouse_event() override { return true; }
	bool get_track_as_menu() const override { return m_def->m_menu; }
	character_def* get_character_def() override { return m_def.get_ptr(); }
	void alive() override { this_alive(); }
	void drop_references() override;
	int get_mouse_state() const { return m_mouse_state; }
	using character::get_mouse_state;

protected:
	void reachable_objects(array<as_object*>* work) override;
	void clear_own_refs(as_object* target, array<as_object*>* work) override;

private:
	smart_ptr<button_character_definition> m_def;
	array<smart_ptr<character>> m_record_character;
	int m_mouse_state;
};

void button_character_loader(stream* in, int tag_type, movie_definition_sub* m);
void button_sound_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace flash
