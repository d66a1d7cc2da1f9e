#pragma once
// Global functions the interpreter itself calls or compares against: trace (the
// Trace action) and the Boolean, Number and String constructors (instance tests
// of primitive values).
namespace flash
{

struct fn_call;

// Formats the first argument with "%s\n" into the player's message log.
void as_global_trace(const fn_call& fn);
// Exactly one argument: its conversion; otherwise false, 0, "".
void as_global_boolean_ctor(const fn_call& fn);
void as_global_number_ctor(const fn_call& fn);
void as_global_string_ctor(const fn_call& fn);

} // namespace flash
