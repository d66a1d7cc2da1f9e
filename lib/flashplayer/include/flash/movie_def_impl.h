#pragma once
// A movie read from a file: the header (frame rectangle, rate, count), the
// dictionary of character definitions, fonts, bitmaps and sounds, exports and
// imports, frame labels, the frames' tags and init actions, scenes and symbol
// classes. The file is read completely and synchronously by read(); nothing is
// read later (a bitmap keeps a copy of its tag's data, decoded when first used). The definition is shared by every root that plays it and by every
// movie that imports from it; it owns its tags and holds its definitions
// counted.
#include "flash/movie_definition.h"
#include "flash/render.h"

namespace flash
{

class fl_file;

struct import_info
{
	fl_string m_source_url;
	int m_character_id = 0;
	fl_string m_symbol;
};

// Movies larger than this (the header's length, decompressed) are refused.
const uint32_t MAX_MOVIE_BYTES = 64u << 20;

class movie_def_impl : public movie_definition_sub
{
public:
	static const int class_number = AS_MOVIE_DEF;

	movie_def_impl(player* owner, int create_bitmaps_flag, int create_font_shapes_flag);
	~movie_def_impl() override;
	bool is(int n) const override { return n == AS_MOVIE_DEF || movie_definition_sub::is(n); }

	// Reads the movie in file and deletes the file. A file that does not start
	// with "FWS" or "CWS", or whose length is beyond MAX_MOVIE_BYTES, leaves the
	// definition empty (frame rate 30, one empty frame).
	void read(fl_file* file);

	int get_version() const override { return m_version; }
	int get_width_pixels() const override;
	int get_height_pixels() const override;
	float get_frame_rate() const override { return m_frame_rate; }
	void set_frame_rate(float rate) { m_frame_rate = rate; }
	const rect& get_frame_size() const { return m_frame_size; }
	int get_file_bytes() const { return int(m_file_length); }
	int get_loaded_bytes() const { return m_loaded_length; }
	// Whether read() got past the header.
	bool is_loaded() const { return m_loaded; }
	// Whether the file ended before the length its header states (what it held
	// was read).
	bool is_cut() const { return m_cut; }

	smart_ptr<root> create_instance() override;
	// A new root with its main timeline; frame 0 not yet run.
	smart_ptr<root> create_root();

	void visit_imported_movies(import_visitor* visitor) override;
	bool in_import_table(int id) const;
	// The bitmaps the movie made (gradients) and those decoded while it was read;
	// pictures that wait to be decoded are not among them.
	int get_bitmap_info_count() const override { return m_bitmap_list.size(); }
	bitmap_info* get_bitmap_info(int i) const override { return m_bitmap_list[i].get_ptr(); }
	const array<execute_tag*>* get_init_actions(int frame) const override;
	character_def* get_exported_resource(const fl_string& symbol) override;
	character_def* get_character_def(int id) override;
	void add_symbol_class(int id, const fl_string& name) override;
	void add_scene(int frame, const fl_string& name) override;
	void add_frame_label(int frame, const fl_string& label) override;
	void add_character(int id, character_def* def) override;
	void add_font(int id, character_def* font) override;
	character_def* get_font(int id) override;
	void add_init_action(int sprite_id, execute_tag* tag) override;
	bool has_init_actions() const override { return m_has_init_actions; }
	bitmap_character_def* get_bitmap_character(int id) override;
	void add_bitmap_character(int id, bitmap_character_def* ch) override;
	// Decodes every bitmap of the dictionary not yet decoded (the fuzz targets'
	// and the benchmarks' way to reach the decoders without drawing).
	void decode_bitmaps();
	// The dictionary's bitmaps that are decoded (or not yet).
	int count_bitmaps(bool decoded) const;
	sound_sample* get_sound_sample(int id) override;
	void add_sound_sample(int id, sound_sample* sample) override;
	void export_resource(const fl_string& symbol, character_def* res) override;
	void add_import(const fl_string& source_url, int id, const fl_string& symbol) override;
	void add_bitmap_info(bitmap_info* bitmap) override;
	int get_create_bitmaps() const override { return m_create_bitmaps; }
	int get_create_font_shapes() const override { return m_create_font_shapes; }
	bool is_multithread() const override { return m_loaded; }

	void add_abc(const fl_string& name, abc_def* abc) override;
	// The class name SymbolClass gave a character id (id 0: the main timeline).
	bool get_symbol_class(int id, fl_string* name) const;
	// The ActionScript 3 class of the instance's symbol: its instance traits become
	// the instance's members, and its constructor is the answer (null without one).
	as_function* instanciate_class(character* instance) override;

private:
	hash<int, smart_ptr<character_def>> m_characters;
	hash<int, smart_ptr<character_def>> m_fonts;
	hash<int, smart_ptr<bitmap_character_def>> m_bitmap_characters;
	hash<int, smart_ptr<sound_sample>> m_sound_samples;
	array<array<execute_tag*>*> m_init_actions;
	stringi_hash<smart_ptr<character_def>> m_exports;
	array<import_info> m_imports;
	array<smart_ptr<bitmap_info>> m_bitmap_list;
	hash<int, fl_string> m_symbol_classes;
	fl_string m_abc_name;
	smart_ptr<abc_def> m_abc;
	hash<int, fl_string> m_scenes;
	hash<int, fl_string> m_frame_labels;
	rect m_frame_size;
	float m_frame_rate;
	uint32_t m_file_length;
	int m_loaded_length;
	int m_version;
	int m_create_bitmaps;
	int m_create_font_shapes;
	bool m_has_init_actions;
	bool m_loaded;
	bool m_cut = false;
};

} // namespace flash
