#pragma once
// A sprite's own timeline inside a movie: its frames and frame labels. It asks
// its movie for everything else (dictionary, exports, fonts, bitmaps, sounds)
// and ignores definitions placed inside it. The movie is held weakly: a sprite
// definition lives in its movie's dictionary. A sprite definition made
// without a movie (an empty clip made by script) has one empty frame.
#include "flash/movie_definition.h"

namespace flash
{

class sprite_definition : public movie_definition_sub
{
public:
	static const int class_number = AS_SPRITE_DEF;

	// Without a movie: the empty one-frame timeline.
	sprite_definition(player* owner, movie_definition_sub* m);
	bool is(int n) const override { return n == AS_SPRITE_DEF || movie_definition_sub::is(n); }

	// The timeline of a DefineSprite tag, after its id.
	void read(stream* in);

	int get_version() const override;
	int get_width_pixels() const override { return 1; }
	int get_height_pixels() const override { return 1; }
	float get_frame_rate() const override;
	smart_ptr<root> create_instance() override;
	character* create_character_instance(character* parent, int id) override;
	character_def* get_exported_resource(const fl_string& symbol) override;
	character_def* get_character_def(int id) override;
	character_def* get_font(int id) override;
	bitmap_character_def* get_bitmap_character(int id) override;
	sound_sample* get_sound_sample(int id) override;

	movie_definition_sub* get_movie() const { return m_movie.get_ptr(); }

private:
	weak_ptr<movie_definition_sub> m_movie;
};

} // namespace flash
