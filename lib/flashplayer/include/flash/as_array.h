#pragma once
// Script arrays: elements are ordinary members named "0", "1", ...; the size is
// the number of enumerable members, and the text joins their values in the
// textual order of their names. Made by the Array constructor, the InitArray
// action and the "arguments" of script functions.
#include "flash/as_object.h"

namespace flash
{

class as_array : public as_object
{
public:
	static const int class_number = AS_ARRAY;

	explicit as_array(player* owner);
	bool is(int n) const override { return n == AS_ARRAY || as_object::is(n); }
	const char* to_string() override;
	// The Array method table first, then the object's rules.
	bool get_member(const fl_stringi& name, as_value* val) override;

	int size();
	void push(const as_value& val);
	bool pop(as_value* val);
	void erase(const fl_stringi& name);

private:
	fl_string m_string_value;
	// An array reached again while it is being turned into text (a cycle) adds
	// nothing.
	bool m_converting;
};

// The Array constructor; with nargs -1 (InitArray) it pops the count and the
// elements from the environment's stack.
void as_global_array_ctor(const fn_call& fn);
void as_array_tostring(const fn_call& fn);
void as_array_push(const fn_call& fn);
void as_array_pop(const fn_call& fn);
void as_array_length(const fn_call& fn);

} // namespace flash
