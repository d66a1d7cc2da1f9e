/*
 * Callbacks for the Flash player: they open files for binary reading, hand fscommands to the
 * RenderFX found from the movie's player, and log messages.
 */
#include "menufx/player_callbacks.h"

#include "base/fl_file.h"
#include "flash/character.h"
#include "menufx/RenderFX.h"

#include <cstdio>

flash::fl_file* file_opener(const char* path) { return new flash::fl_file(path, "rb"); }

void fs_callback(flash::character*, const char*, const char*) {}

void fscommand_callback_handler(flash::character* movie, const char* command, const char* argument)
{
	if (!movie)
		return;
	if (RenderFX* fx = RenderFX::FromPlayer(movie->get_player()))
		fx->FSCommand(command, argument);
}

void log_callback(bool isError, const char* message)
{
	if (!message)
		return;
	message_log(message);
	// Flushed at once, so an error is out before any crash.
	if (isError) {
		std::fputs(message, stderr);
		std::fflush(stderr);
	}
}
