#pragma once
// The Flash player's log. log_msg formats at most 499 characters and hands them to
// the registered callback (the menu layer registers one only in verbose mode), so
// without a callback messages are dropped. log_error emits nothing. log_warning is
// for what the player stops or refuses to protect itself (bad input, script
// limits): it reaches the same callback with the error flag set.
namespace flash
{

typedef void (*log_callback)(bool is_error, const char* text);

void register_log_callback(log_callback callback);
log_callback get_log_callback();

// Prints to the standard error stream when is_error is set, else to the standard
// output; nothing registers it by default.
void standard_logger(bool is_error, const char* text);

void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// What the movie reader says about the tags it meets: through log_msg, and only
// while verbose parsing is on (so a movie's trace output stays its own).
void log_parse(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool get_verbose_action();
bool get_verbose_parse();
bool get_verbose_dlist();
bool get_verbose_debug();
void set_verbose_action(bool on);
void set_verbose_parse(bool on);
void set_verbose_dlist(bool on);

} // namespace flash
