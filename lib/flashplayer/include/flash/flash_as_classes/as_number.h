#pragma once
// The natives of the Number and Boolean method tables. Numbers and booleans are
// primitive values; valueOf has no effect in this player (the result stays
// undefined).
namespace flash
{

struct fn_call;

// Without an argument the value's string form; with a radix from 2 to 36 the
// digits of its 32-bit integer part ("" for any other radix).
void as_number_to_string(const fn_call& fn);
void as_number_valueof(const fn_call& fn);
void as_boolean_to_string(const fn_call& fn);
void as_boolean_valueof(const fn_call& fn);

} // namespace flash
