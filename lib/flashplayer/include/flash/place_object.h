#pragma once
// The place record of PlaceObject, PlaceObject2 and PlaceObject3: puts a
// character at a depth of the target clip, moves the one there, or replaces it,
// with the optional matrix, colour transform, name, effect and clip events the
// tag carried. Its matrix and colour transform are shared, not copied, with the
// characters it places (and stay alive with the definition). Each record also
// knows the matrix and colour transform that the latest earlier record of the
// same timeline gave its depth, so moves can be undone without per-frame state.
#include "base/array.h"
#include "base/fl_string.h"
#include "flash/as_value.h"
#include "flash/event_id.h"
#include "flash/execute_tag.h"

namespace flash
{

class player;

// One clip event of a placed character: the handler the event calls.
struct swf_event
{
	SWF_ALLOCATION_OPERATORS

	event_id m_event;
	as_value m_method;
};

class place_object_2 : public execute_tag
{
public:
	enum place_type
	{
		PLACE = 0,
		MOVE = 1,
		REPLACE = 2,
	};

	~place_object_2() override;

	// The record of a place tag (4, 26, 70); null for any other code.
	static place_object_2* read(player* owner, stream* in, int tag_type, int movie_version, movie_definition_sub* m);

	void execute(character* target) override;
	void execute_state(character* target) override { execute(target); }
	void execute_state_reverse(character* target, int frame) override;
	int get_depth_id_of_replace_or_add_tag() const override;
	int get_depth() const override { return m_depth; }
	bool is_place_tag() const override { return true; }

	const matrix* get_matrix() const { return m_has_matrix ? &m_matrix : nullptr; }
	const cxform* get_cxform() const { return m_has_cxform ? &m_cxform : nullptr; }
	const effect* get_effect() const { return m_has_effect ? &m_effect : nullptr; }
	const fl_string* get_character_name() const { return m_has_name ? &m_name : nullptr; }
	const array<swf_event*>* get_event_handlers() const
	{
		return m_event_handlers.size() ? &m_event_handlers : nullptr;
	}
	place_type get_place_type() const { return m_place_type; }
	int get_character_id() const { return m_character_id; }
	int get_clip_depth() const { return m_clip_depth; }
	float get_ratio() const { return float(m_ratio) / 65535.0f; }
	int get_tag_type() const { return m_tag_type; }

private:
	place_object_2() {}
	void read_place_object(stream* in);
	void read_place_object_2(player* owner, stream* in, int tag_type, int movie_version);
	void read_clip_actions(player* owner, stream* in, int movie_version);

	matrix m_matrix;
	cxform m_cxform;
	effect m_effect;
	fl_string m_name;
	array<swf_event*> m_event_handlers;
	const cxform* m_prev_cxform = nullptr;
	const matrix* m_prev_matrix = nullptr;
	place_type m_place_type = PLACE;
	uint16_t m_ratio = 0;
	uint16_t m_depth = 0;
	uint16_t m_character_id = 0;
	uint16_t m_clip_depth = 0;
	int16_t m_tag_type = 0;
	bool m_has_matrix = false;
	bool m_has_cxform = false;
	bool m_has_effect = false;
	bool m_has_name = false;
};

void place_object_2_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace flash
