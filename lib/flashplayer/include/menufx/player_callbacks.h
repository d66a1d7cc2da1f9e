#pragma once
// The callbacks the menu layer hands the player when it starts the Flash layer
// (RenderFX::Initialize): how a movie file is opened, where a movie's fscommands
// go (to the RenderFX that loaded the issuing player, then its listener) and
// where log lines go (only registered while verbose parsing is on).
namespace flash
{
class character;
class fl_file;
} // namespace flash

// A file opened "rb" through the game's file hooks; the player checks its error.
flash::fl_file* file_opener(const char* path);
// Registered first and replaced at once: does nothing.
void fs_callback(flash::character* movie, const char* command, const char* argument);
void fscommand_callback_handler(flash::character* movie, const char* command, const char* argument);
// The message goes to message_log; an error also to the standard error stream.
void log_callback(bool isError, const char* message);
