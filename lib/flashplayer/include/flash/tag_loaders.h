#pragma once
// The process-wide table from tag code to the loader that reads the tag into the
// definition being filled (a movie or a sprite timeline), and the control and
// definition tag loaders that are not kept with the records they make. Loaders
// run between the stream's open_tag and close_tag, so what they leave unread is
// skipped. The table is filled on first use and emptied when the game stops the
// Flash layer.
namespace engine
{
namespace video
{
class ITexture;
}
} // namespace engine

namespace flash
{

class fl_file;
class movie_definition_sub;
class stream;

typedef void (*loader_function)(stream* in, int tag_type, movie_definition_sub* m);

void register_tag_loader(int tag_type, loader_function loader);
bool get_tag_loader(int tag_type, loader_function* loader);
// Fills the table when it is empty.
void ensure_loaders_registered();
// Makes room for 96 entries; whether the table holds any.
bool is_tag_loaders_initialized();
void clears_tag_loaders();

void end_loader(stream* in, int tag_type, movie_definition_sub* m);
void null_loader(stream* in, int tag_type, movie_definition_sub* m);
void sprite_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_abc_loader(stream* in, int tag_type, movie_definition_sub* m);
void frame_label_loader(stream* in, int tag_type, movie_definition_sub* m);
void export_loader(stream* in, int tag_type, movie_definition_sub* m);
void import_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_file_attribute_loader(stream* in, int tag_type, movie_definition_sub* m);
void symbol_class_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_metadata_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_scene_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_tabindex_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_enable_debugger_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_video_loader(stream* in, int tag_type, movie_definition_sub* m);
void video_loader(stream* in, int tag_type, movie_definition_sub* m);
void jpeg_tables_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_shape_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_shape_morph_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_text_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_edit_text_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_csm_textsetting_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_font_name(stream* in, int tag_type, movie_definition_sub* m);
// DefineFont, DefineFont2 and DefineFont3; DefineFontInfo and DefineFontInfo2 and
// DefineFontAlignZones on a font read before (ignored for an unknown id).
void define_font_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_font_info_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_font_alignzones_loader(stream* in, int tag_type, movie_definition_sub* m);

// Bitmap tags: lossless bitmaps through zlib, the program's own native image tag
// (200), and JPEG tags, whose images are not decoded (empty bitmaps). Sizes whose
// pixels could not come from the tag's data are refused with a warning (an empty
// bitmap of the id) before anything is allocated for them. With a render handler
// a lossless or native bitmap keeps its tag's data (a copy) and is decoded when
// first used (bitmap_character); without one it is a dummy at once.
void define_bits_lossless_2_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_native_image_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_bits_jpeg_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_bits_jpeg2_loader(stream* in, int tag_type, movie_definition_sub* m);
void define_bits_jpeg3_loader(stream* in, int tag_type, movie_definition_sub* m);

// The game's texture in place of an exported bitmap (null: keep the movie's).
typedef engine::video::ITexture* (*texture_loader_callback)(const char* export_name, int width, int height);
void register_texture_loader_callback(texture_loader_callback callback);
// The registered callback, or null.
texture_loader_callback get_texture_loader();

} // namespace flash
