#pragma once
// The functions the game supplies and the player calls by name: file access
// (each takes the file object that fs_open_func made), the font file for a font
// name, and whether a sprite takes part in pointer events. The game's
// definitions are in menufx/player_hooks.cpp; the memory pair is in
// base/swf_memory.h.
namespace flash
{
class character;
}

// A file object for name (joined to the engine's working directory) opened with
// an fopen-style mode, or null.
void* fs_open_func(const char* name, const char* mode);
// Bytes read.
int fs_read_func(void* destination, int bytes, void* file);
// The platform's result code: 0 on success.
int fs_write_func(const void* source, int bytes, void* file);
// 0 on success, 4 on failure.
int fs_seek_func(int position, void* file);
int fs_seek_to_end_func(void* file);
int fs_tell_func(const void* file);
// True at the end; the position is left where it was.
bool fs_get_eof_func(void* file);
// Closes and destroys the file object; null is ignored. Answers 0.
int fs_close_func(void* file);

// Writes the font file that serves a font name into buffer (size bytes).
bool get_fontfile(const char* font_name, bool is_bold, bool is_italic, char* buffer, int size);

// Whether an enabled sprite without a script mouse handler is a pointer target.
bool sprite_can_handle_mouse_event_callback(flash::character* ch);
