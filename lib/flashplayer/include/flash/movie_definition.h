#pragma once
// The timeline interface shared by whole movies and sprite definitions, and the
// part of it both keep themselves: frames of execute tags, frame labels, the
// loading frame that tags are added to while the definition is read, and the
// matrix and colour transform that place records last gave each depth. A
// definition is filled once, while its file is read, and is read-only after; it
// owns its execute tags. Frames are stored only as their tags arrive, so a
// header's frame count costs nothing by itself: a frame with no stored tags is
// empty.
#include "base/array.h"
#include "base/fl_string.h"
#include "base/hash.h"
#include "flash/character.h"

namespace flash
{

class abc_def;
class bitmap_character_def;
class bitmap_info;
class execute_tag;
class root;
class sound_sample;

// The source movies a definition imports from, each named once.
class import_visitor
{
public:
	virtual ~import_visitor() {}
	virtual void visit(const fl_string& source_url) = 0;
};

class movie_definition : public character_def
{
public:
	static const int class_number = AS_MOVIE_DEF_SUB;

	explicit movie_definition(player* owner) : character_def(owner) {}
	bool is(int n) const override { return n == AS_MOVIE_DEF_SUB || character_def::is(n); }

	virtual int get_version() const = 0;
	virtual int get_width_pixels() const = 0;
	virtual int get_height_pixels() const = 0;
	virtual int get_frame_count() const = 0;
	virtual float get_frame_rate() const = 0;
	// A new root playing this movie, frame 0 run; null for sprites.
	virtual smart_ptr<root> create_instance() = 0;
	virtual void visit_imported_movies(import_visitor* visitor) {}
	virtual int get_bitmap_info_count() const { return 0; }
	virtual bitmap_info* get_bitmap_info(int i) const { return nullptr; }
	// Empty for frames that hold nothing.
	virtual const array<execute_tag*>& get_playlist(int frame) const = 0;
	// Null when the frame has no init actions.
	virtual const array<execute_tag*>* get_init_actions(int frame) const { return nullptr; }
	virtual character_def* get_exported_resource(const fl_string& symbol) = 0;
	virtual character_def* get_character_def(int id) = 0;
	// Case-insensitive.
	virtual bool get_labeled_frame(const char* label, int* frame) const = 0;
	virtual void add_symbol_class(int id, const fl_string& name) {}
	virtual void add_scene(int frame, const fl_string& name) {}
	virtual void add_frame_label(int frame, const fl_string& label) {}
	// An ActionScript 3 block; a later one replaces it.
	virtual void add_abc(const fl_string& name, abc_def* abc) {}
	virtual void add_character(int id, character_def* def) {}
	virtual void add_font(int id, character_def* font) {}
	virtual character_def* get_font(int id) = 0;
	virtual void add_execute_tag(execute_tag* tag) = 0;
	virtual void add_init_action(int sprite_id, execute_tag* tag);
	virtual bool has_init_actions() const { return false; }
	virtual void add_frame_name(const char* name) = 0;
	virtual bitmap_character_def* get_bitmap_character(int id) = 0;
	virtual void add_bitmap_character(int id, bitmap_character_def* ch) {}
	virtual sound_sample* get_sound_sample(int id) = 0;
	virtual void add_sound_sample(int id, sound_sample* sample) {}
	virtual void export_resource(const fl_string& symbol, character_def* res) {}
	virtual void add_import(const fl_string& source_url, int id, const fl_string& symbol) {}
	virtual void add_bitmap_info(bitmap_info* bitmap) {}
	virtual int get_create_bitmaps() const { return 0; }
	virtual int get_create_font_shapes() const { return 0; }
	virtual bool is_multithread() const { return false; }
};

// What movies and sprite definitions share.
class movie_definition_sub : public movie_definition
{
public:
	explicit movie_definition_sub(player* owner);
	~movie_definition_sub() override;

	int get_frame_count() const override { return m_frame_count; }
	int get_loading_frame() const { return m_loading_frame; }
	void inc_loading_frame() { ++m_loading_frame; }
	const array<execute_tag*>& get_playlist(int frame) const override;
	// Tags for frames at or past the frame count are dropped: nothing plays them.
	void add_execute_tag(execute_tag* tag) override;
	bool get_labeled_frame(const char* label, int* frame) const override;
	// The label names the loading frame; a repeated label names the latest.
	void add_frame_name(const char* name) override;

	// The latest matrix and colour transform a place record of this timeline gave
	// a depth (null when none), and recording new ones.
	const matrix* get_depth_matrix(int depth) const;
	const cxform* get_depth_cxform(int depth) const;
	void set_depth_transforms(int depth, const matrix* m, const cxform* cx);

	// Set when destruction starts: a tag loop still running stops.
	bool is_stopping() const { return m_stop; }

	int m_stream_sound_id;
	uint8_t m_stream_sound_format;
	int m_first_stream_sound_frame;
	bool m_has_metadata;
	bool m_is_as3;
	bool m_use_network;

protected:
	// Tags of a frame go to this list (made on first use).
	array<execute_tag*>* frame_tags(array<array<execute_tag*>*>* frames, int frame);
	static void delete_frames(array<array<execute_tag*>*>* frames);

	int m_frame_count;
	int m_loading_frame;
	bool m_stop;

private:
	array<array<execute_tag*>*> m_playlist;
	stringi_hash<int> m_named_frames;
	hash<int, const matrix*> m_depth_matrix;
	hash<int, const cxform*> m_depth_cxform;
};

// The tag loop of a timeline: loaders by tag code, ShowFrame advancing the
// loading frame, until end (a stream position), the definition stops, or the
// stream stops advancing. A movie's loop also ends at an End tag. Sprite
// timelines nested deeper than MAX_SPRITE_NESTING are skipped with a warning.
const int MAX_SPRITE_NESTING = 32;
void read_timeline_tags(stream* in, int end, movie_definition_sub* m, bool stop_at_end_tag);

} // namespace flash
