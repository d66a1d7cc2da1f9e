#pragma once
// A morph shape (DefineMorphShape, DefineMorphShape2): a start and an end shape
// with paired edges and styles. Drawing an instance interpolates styles, paths
// and bounds into the morph's own (inherited) fields at the instance's ratio and
// keeps one mesh set for the last ratio drawn, shared by every instance. Edges of
// the start shape without a partner in the end shape (a shorter end) keep their
// start geometry. It owns both shapes and the mesh set.
#include "render/shape_character_def.h"

namespace flash
{

class morph2_character_def : public shape_character_def
{
public:
	explicit morph2_character_def(player* owner);
	~morph2_character_def() override;

	// The record after the character id.
	void read(stream* in, int tag_type, bool with_style, movie_definition* m);
	void display(character* instance) override;
	// Interpolates styles, paths and bounds at ratio t.
	void set_ratio(float t);

	const shape_character_def& get_start_shape() const { return *m_shape1; }
	const shape_character_def& get_end_shape() const { return *m_shape2; }
	const mesh_set* get_mesh() const { return m_mesh; }
	int get_tesselation_count() const { return m_tesselations; }

private:
	void read_fill_style(stream* in, int tag_type, movie_definition* m, fill_style* a, fill_style* b);

	smart_ptr<shape_character_def> m_shape1;
	smart_ptr<shape_character_def> m_shape2;
	uint32_t m_offset = 0;
	int m_fill_style_count = 0;
	int m_line_style_count = 0;
	float m_last_ratio = -1.0f;
	mesh_set* m_mesh = nullptr;
	int m_tesselations = 0;
};

} // namespace flash
