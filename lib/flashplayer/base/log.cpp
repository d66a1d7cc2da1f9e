/*
 * Formats printf-style messages and passes the text to one registered callback, with a flag that
 * tells warnings from ordinary messages. Until a callback is registered, messages are dropped.
 * Parse messages also need their verbose switch on; the other switches are only stored here for
 * callers to query.
 */
#include "base/log.h"

#include <cstdarg>
#include <cstdio>

namespace flash
{

namespace
{
log_callback s_log_callback = nullptr;
// Shared between messages, so the text a callback receives lasts only until the next one is
// formatted.
char s_buffer[500];

bool s_verbose_action = false;
bool s_verbose_parse = false;
bool s_verbose_dlist = false;
bool s_verbose_debug = true;

void emit(bool is_error, const char* format, va_list args)
{
	if (!s_log_callback)
		return;
	// Longer text is cut to 499 characters plus the terminator.
	std::vsnprintf(s_buffer, sizeof(s_buffer), format, args);
	s_log_callback(is_error, s_buffer);
}
} // namespace

void register_log_callback(log_callback callback) { s_log_callback = callback; }

log_callback get_log_callback() { return s_log_callback; }

void standard_logger(bool is_error, const char* text) { std::fputs(text, is_error ? stderr : stdout); }

void log_msg(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	emit(false, format, args);
	va_end(args);
}

void log_error(const char*, ...) {}

void log_warning(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	emit(true, format, args);
	va_end(args);
}

void log_parse(const char* format, ...)
{
	if (!s_verbose_parse)
		return;
	va_list args;
	va_start(args, format);
	emit(false, format, args);
	va_end(args);
}

bool get_verbose_action() { return s_verbose_action; }
bool get_verbose_parse() { return s_verbose_parse; }
bool get_verbose_dlist() { return s_verbose_dlist; }
bool get_verbose_debug() { return s_verbose_debug; }
void set_verbose_action(bool on) { s_verbose_action = on; }
void set_verbose_parse(bool on) { s_verbose_parse = on; }
void set_verbose_dlist(bool on) { s_verbose_dlist = on; }

} // namespace flash
