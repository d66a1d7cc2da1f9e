#pragma once
// The one value type of the ActionScript 1/2 interpreter: every stack slot,
// register, variable, member, argument and result. Conversions follow this
// player's own rules (a string that is not a whole number reads as 0, NaN is
// true, equality is decided by the left operand's kind), which movies rely on.
// A value owns its string text, one counted reference to its object, and for a
// property its getter/setter pair and target. A constant string points into an
// action buffer's constant pool, which must outlive the value (the player keeps
// its movie definitions, and their buffers, for its whole life).
#include "base/fl_string.h"
#include "base/smart_ptr.h"

#include <cstdint>
#include <cstring>

namespace flash
{

class as_object;
class as_function;
class as_s_function;
class as_property;
struct fn_call;

typedef void (*as_c_function_ptr)(const fn_call& fn);

class as_value
{
public:
	enum type
	{
		UNDEFINED = 0,
		BOOLEAN = 1,
		NUMBER = 2,
		STRING = 3,
		CONST_STRING = 4,
		OBJECT = 5,
		PROPERTY = 6,
	};

	// Member attributes, meaningful when the value is stored as a member.
	enum flag
	{
		DONT_ENUM = 1,
		DONT_DELETE = 2,
		READ_ONLY = 4,
	};

	// The number and the property pointer are read only for their own types.
	as_value() : m_flags(0), m_type(UNDEFINED) {}
	as_value(bool v) : as_value() { set_bool(v); }
	as_value(int v) : as_value() { set_double(v); }
	as_value(float v) : as_value() { set_double(v); }
	as_value(double v) : as_value() { set_double(v); }
	as_value(const char* text) : as_value() { set_string(text); }
	as_value(const fl_string& text) : as_value() { set_tu_string(text); }
	as_value(const char16_t* text);
	// A constant string: the pointer is stored.
	as_value(const fl_string* text) : as_value() { set_tu_string_ptr(text); }
	as_value(as_object* object) : as_value() { set_as_object(object); }
	as_value(as_s_function* function);
	as_value(as_c_function_ptr code) : as_value() { set_as_c_function(code); }
	// A property without a target, built from a getter and a setter value.
	as_value(const as_value& getter, const as_value& setter);
	as_value(const as_value& other) : as_value() { *this = other; }
	~as_value() { drop_refs(); }

	// Copies the flags, then the value; a property bound to a target is read (its
	// getter runs), an unbound property is shared. Undefined clears the flags.
	as_value& operator=(const as_value& other)
	{
		if (copy_plain(other))
			return *this;
		return assign(other);
	}
	// Values without text or references copy as bits into a value holding no
	// references (a string's own text stays, unused, as it does when any value
	// replaces it); false, nothing done, for any other pair.
	bool copy_plain(const as_value& other)
	{
		if (m_type < OBJECT && (other.m_type < STRING || other.m_type == CONST_STRING)) {
			if (other.m_type == UNDEFINED) {
				m_flags = 0;
				m_type = UNDEFINED;
				return true;
			}
			m_flags = other.m_flags;
			m_type = other.m_type;
			std::memcpy(&m_number, &other.m_number, sizeof m_number);
			return true;
		}
		return false;
	}

	type get_type() const { return type(m_type); }
	uint8_t get_flags() const { return m_flags; }
	void set_flags(uint8_t flags) { m_flags = flags; }

	// The string form, written into the value's own text; valid while the value is
	// neither changed nor moved.
	const fl_string& to_tu_string() const;
	const char* to_string() const { return to_tu_string().c_str(); }
	fl_stringi to_tu_stringi() const { return fl_stringi(to_tu_string()); }
	double to_number() const { return m_type == NUMBER ? m_number : convert_to_number(); }
	// Truncation toward zero; NaN gives 0, values beyond the range saturate.
	int to_int() const;
	float to_float() const { return float(to_number()); }
	bool to_bool() const { return m_type == BOOLEAN ? m_bool : convert_to_bool(); }
	const char* _typeof() const;

	// The pooled text of a constant string (it outlives the value), else null.
	const fl_string* get_const_string() const { return m_type == CONST_STRING ? m_const_string : nullptr; }
	as_object* to_object() const { return m_type == OBJECT ? m_object : nullptr; }
	as_function* to_function() const { return m_type == OBJECT ? object_to_function() : nullptr; }
	bool is_function() const { return to_function() != nullptr; }
	as_property* to_property() const { return m_type == PROPERTY ? m_property : nullptr; }
	as_object* get_property_target() const { return m_type == PROPERTY ? m_object : nullptr; }
	bool is_undefined() const { return m_type == UNDEFINED; }
	bool is_bool() const { return m_type == BOOLEAN; }
	bool is_string() const { return m_type == STRING || m_type == CONST_STRING; }
	bool is_number() const;
	bool is_object() const { return m_type == OBJECT; }
	bool is_property() const { return m_type == PROPERTY; }
	bool is_null() const { return m_type == OBJECT && !m_object; }

	void set_undefined()
	{
		drop_refs();
		m_type = UNDEFINED;
	}
	void set_bool(bool v)
	{
		drop_refs();
		m_type = BOOLEAN;
		m_number = 0.0;
		m_bool = v;
	}
	void set_double(double v)
	{
		drop_refs();
		m_type = NUMBER;
		m_number = v;
	}
	void set_int(int v) { set_double(v); }
	void set_nan();
	void set_string(const char* text);
	void set_tu_string(const fl_string& text);
	// A null text gives the empty string.
	void set_tu_string_ptr(const fl_string* text)
	{
		if (!text) {
			set_string("");
			return;
		}
		drop_refs();
		m_type = CONST_STRING;
		m_const_string = text;
	}
	void set_as_object(as_object* object);
	// For callers that see the object's type: a value holding no references
	// becomes object with flags, keeping the one reference the caller took.
	void adopt_counted_object(as_object* object, uint8_t flags)
	{
		m_flags = flags;
		m_type = OBJECT;
		m_object = object;
	}
	// True while the value holds no reference (nothing to let go on change).
	bool holds_no_refs() const { return m_type < OBJECT; }
	void set_as_c_function(as_c_function_ptr code);

	void set_property_target(as_object* target);
	// Through the property with the value's own target.
	void set_property(const as_value& v);
	void get_property(as_value* out) const;
	// Runs the getter with the primitive v as this and no environment.
	void get_property(const as_value& v, as_value* out) const;

	bool operator==(const as_value& v) const;
	bool operator!=(const as_value& v) const { return !(*this == v); }
	as_value& operator+=(double x);
	as_value& operator-=(double x);
	bool operator<(double x) const { return to_number() < x; }

	bool is_instance_of(const as_function* constructor) const;
	// Members of primitive values come from the method tables of their type.
	bool get_member(const fl_stringi& name, as_value* out) const;

	// Gives the held references back (object, property, target).
	void drop_refs()
	{
		if (m_type >= OBJECT)
			drop_object_refs();
	}

private:
	double convert_to_number() const;
	bool convert_to_bool() const;
	void drop_object_refs();
	as_value& assign(const as_value& other);
	as_function* object_to_function() const;

	uint8_t m_flags;
	int8_t m_type;
	mutable fl_string m_string;
	union
	{
		bool m_bool;
		double m_number;
		as_object* m_object; // the object, or a property's target
		const fl_string* m_const_string;
	};
	as_property* m_property;
};

// Exchanges two values through a temporary copy.
void swap(as_value& a, as_value& b);

// The text as a number: strtod must use at least one character and stop at the
// end of the text. False (result untouched) otherwise.
bool string_to_number(double* result, const char* text);
// The same with strtol in base 10.
bool string_to_number(int* result, const char* text);

// A getter/setter pair; either may be null.
class as_property : public ref_counted
{
public:
	as_property(const as_value& getter, const as_value& setter);
	~as_property() override;

	void get(as_object* target, as_value* out) const;
	void set(as_object* target, const as_value& v);
	void get(const as_value& primitive, as_value* out) const;

	as_function* get_getter() const { return m_getter.get_ptr(); }
	as_function* get_setter() const { return m_setter.get_ptr(); }

private:
	smart_ptr<as_function> m_getter;
	smart_ptr<as_function> m_setter;
};

} // namespace flash
