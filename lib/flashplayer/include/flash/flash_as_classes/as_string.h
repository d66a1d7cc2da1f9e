#pragma once
// The natives of the String method table. Strings are primitive values: each
// native works on the string form of the call's this value. Positions count
// code points of the UTF-8 text, except where a method says bytes (length,
// the start of indexOf and lastIndexOf).
namespace flash
{

struct fn_call;

void string_to_string(const fn_call& fn);
void string_from_char_code(const fn_call& fn);
void string_char_code_at(const fn_call& fn);
void string_concat(const fn_call& fn);
void string_index_of(const fn_call& fn);
void string_last_index_of(const fn_call& fn);
void string_slice(const fn_call& fn);
void string_split(const fn_call& fn);
void string_substring(const fn_call& fn);
void string_substr(const fn_call& fn);
void string_to_lowercase(const fn_call& fn);
void string_to_uppercase(const fn_call& fn);
void string_char_at(const fn_call& fn);
// The "length" property's getter: the BYTES of the text.
void string_length(const fn_call& fn);

} // namespace flash
