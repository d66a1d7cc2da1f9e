/*
 * Implements the script value, a type tag with the fields that go with it, and the accessor pair
 * behind a property value. Objects and properties are counted references, and a new one is taken
 * before the old one is let go. For a property, m_object is the object it is bound to, and being
 * bound decides whether a copy reads the property or shares the pair. Conversions switch on the
 * type and read a property through its getter first, so converting or copying a value can run
 * script. Objects and properties are therefore held locally during such calls.
 */
#include "flash/as_value.h"

#include "base/array.h"

#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_object.h"
#include "flash/as_standard_member.h"
#include "flash/builtins.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace flash
{

as_value::as_value(const char16_t* text) : as_value()
{
	fl_string utf8;
	fl_string::encode_utf8_from_wchar(&utf8, text);
	set_tu_string(utf8);
}

as_value::as_value(as_s_function* function) : as_value() { set_as_object(function); }

// A new property starts unbound, with a null m_object; set_property_target binds it later.
as_value::as_value(const as_value& getter, const as_value& setter) : as_value()
{
	m_property = new as_property(getter, setter);
	m_property->add_ref();
	m_object = nullptr;
	m_type = PROPERTY;
}

// The fields are cleared before the references are dropped, because a drop can destroy an object
// whose cleanup reaches this value again. The type tag is left alone, so the caller has to set a
// new one.
void as_value::drop_object_refs()
{
	if (m_type == OBJECT) {
		as_object* object = m_object;
		m_object = nullptr;
		if (object)
			object->drop_ref();
	} else if (m_type == PROPERTY) {
		as_property* property = m_property;
		as_object* target = m_object;
		m_property = nullptr;
		m_object = nullptr;
		if (property)
			property->drop_ref();
		if (target)
			target->drop_ref();
	}
}

as_value& as_value::assign(const as_value& other)
{
	if (this == &other)
		return *this;
	// Objects are the common case here (plain bits copy inline): the new
	// reference is taken before the old ones go, which may hold the last one.
	if (other.m_type == OBJECT) {
		as_object* object = other.m_object;
		m_flags = other.m_flags;
		// The same object is already held, so only the flags change and the count is not touched.
		if (m_type == OBJECT && m_object == object)
			return *this;
		if (object)
			object->add_ref();
		drop_refs();
		m_type = OBJECT;
		m_object = object;
		return *this;
	}
	m_flags = other.m_flags;
	switch (other.m_type) {
	case UNDEFINED:
		// Undefined carries no flags, whatever the source had.
		m_flags = 0;
		set_undefined();
		break;
	case BOOLEAN: set_bool(other.m_bool); break;
	case NUMBER: set_double(other.m_number); break;
	case STRING: set_tu_string(other.m_string); break;
	case CONST_STRING: set_tu_string_ptr(other.m_const_string); break;
	case OBJECT: set_as_object(other.m_object); break;
	case PROPERTY:
		if (other.m_object) {
			// A bound property is read: its getter's result is the copy. The
			// source may be this value's own target's member, so read first.
			as_value current;
			other.get_property(&current);
			// Read before the assignment, which can free the object that holds other. The flags
			// are put back afterwards because the assignment takes those of the getter's result.
			const uint8_t flags = other.m_flags;
			*this = current;
			m_flags = flags;
		} else {
			// An unbound property is shared, not read: both values then point to the same
			// as_property.
			as_property* property = other.m_property;
			if (property)
				property->add_ref();
			drop_refs();
			m_property = property;
			m_object = nullptr;
			m_type = PROPERTY;
		}
		break;
	}
	return *this;
}

void as_value::set_nan()
{
	// The bit pattern is a quiet NaN, copied in byte by byte so that the result does not depend on
	// how a NaN would be computed.
	uint64_t bits = 0x7FF8000000000000ull;
	double nan;
	std::memcpy(&nan, &bits, 8);
	set_double(nan);
}

// The text is taken before the old references go: it may belong to the object
// this value was keeping alive.
void as_value::set_string(const char* text)
{
	// Null is stored as the empty string.
	m_string = text ? text : "";
	drop_refs();
	m_type = STRING;
}

void as_value::set_tu_string(const fl_string& text)
{
	m_string = text;
	drop_refs();
	m_type = STRING;
}

void as_value::set_as_object(as_object* object)
{
	if (m_type == OBJECT && m_object == object)
		return;
	// Take the new reference first: the old object may be all that keeps it.
	if (object)
		object->add_ref();
	drop_refs();
	m_type = OBJECT;
	m_object = object;
}

// Makes a new function object on each call, so two values for the same code hold different
// objects.
void as_value::set_as_c_function(as_c_function_ptr code) { set_as_object(new as_c_function(nullptr, code)); }

// NaN does not count as a number here, although _typeof still answers "number" for it.
bool as_value::is_number() const { return m_type == NUMBER && !std::isnan(m_number); }

as_function* as_value::object_to_function() const { return cast_to<as_function>(m_object); }

// Except for constant strings, the text is kept in m_string, which serves as a cache for the other
// types. The returned reference is good only until this value is converted again or changed.
const fl_string& as_value::to_tu_string() const
{
	switch (m_type) {
	case UNDEFINED: m_string = "undefined"; break;
	case BOOLEAN: m_string = m_bool ? "true" : "false"; break;
	case NUMBER:
		if (std::isnan(m_number))
			m_string = "NaN";
		else if (m_number == std::trunc(m_number) && std::fabs(m_number) < 1e14 &&
		         !(m_number == 0 && std::signbit(m_number))) {
			// Whole numbers print as "%.14g" would (no exponent below 1e14),
			// without the general formatter.
			char buffer[24];
			char* end = buffer + sizeof(buffer);
			// Digits are written from the end of the buffer backwards. A value below 1e14 has at
			// most 14 digits, so with sign and terminator 16 of the 24 bytes are enough. For -120
			// the loop writes 0, 2 and 1, then the sign goes in front.
			char* p = end;
			*--p = 0;
			long long v = static_cast<long long>(m_number);
			const bool negative = v < 0;
			// Negating as unsigned avoids signed overflow.
			unsigned long long u =
			    negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
			// The body runs at least once, so zero gives "0" and not an empty text.
			do {
				*--p = char('0' + u % 10);
				u /= 10;
			} while (u);
			if (negative)
				*--p = '-';
			m_string = p;
		} else {
			// Takes fractions, large values, infinities and negative zero: 0.1 + 0.2 prints as
			// "0.3", 1e14 as "1e+14" and negative zero as "-0".
			char buffer[50];
			std::snprintf(buffer, sizeof(buffer), "%.14g", m_number);
			m_string = buffer;
		}
		break;
	case STRING: break;
	case CONST_STRING: return *m_const_string;
	case OBJECT:
		if (!m_object)
			m_string = "null";
		else {
			// Hold the object: its conversion may run script that drops this value's
			// reference.
			smart_ptr<as_object> hold(m_object);
			m_string = hold->to_string();
		}
		break;
	case PROPERTY: {
		as_value v;
		get_property(&v);
		// The text is copied into this value's own m_string, since a reference into the local v
		// would not outlive the call.
		m_string = v.to_tu_string();
		break;
	}
	}
	return m_string;
}

// Undefined becomes NaN, while null objects and strings that are not entirely a number become 0:
// "3.5" gives 3.5 and "12px" gives 0.
double as_value::convert_to_number() const
{
	switch (m_type) {
	case UNDEFINED: return std::numeric_limits<double>::quiet_NaN();
	case BOOLEAN: return m_bool ? 1.0 : 0.0;
	case NUMBER: return m_number;
	case STRING:
	case CONST_STRING: {
		double result = 0.0;
		if (!string_to_number(&result, to_tu_string().c_str()))
			return 0.0;
		return result;
	}
	case OBJECT: {
		if (!m_object)
			return 0.0;
		smart_ptr<as_object> hold(m_object);
		return hold->to_number();
	}
	case PROPERTY: {
		as_value v;
		get_property(&v);
		return v.to_number();
	}
	default: return 0.0;
	}
}

int as_value::to_int() const { return truncate_to_int(to_number()); }

bool as_value::convert_to_bool() const
{
	switch (m_type) {
	case BOOLEAN: return m_bool;
	// Written as a negated comparison, which makes NaN true; "!= 0.0" would give the same answer.
	case NUMBER: return !(m_number == 0.0);
	// Any text with a length is true, "0" and "false" included.
	case STRING: return m_string.length() > 0;
	case CONST_STRING: return m_const_string->length() > 0;
	case OBJECT: {
		if (!m_object)
			return false;
		smart_ptr<as_object> hold(m_object);
		return hold->to_bool();
	}
	case PROPERTY: {
		as_value v;
		get_property(&v);
		return v.to_bool();
	}
	default: return false;
	}
}

const char* as_value::_typeof() const
{
	switch (m_type) {
	case UNDEFINED: return "undefined";
	case BOOLEAN: return "boolean";
	case NUMBER: return "number";
	case STRING:
	case CONST_STRING: return "string";
	case OBJECT: return m_object ? m_object->_typeof() : "null";
	case PROPERTY: {
		as_value v;
		get_property(&v);
		// The result lives in a static table of names, not in v.
		return v._typeof();
	}
	default: return "undefined";
	}
}

// Other types are ignored, so callers need not test first. The new target is referenced before the
// old one is dropped, as both can be the same object; null unbinds the property.
void as_value::set_property_target(as_object* target)
{
	if (m_type != PROPERTY)
		return;
	if (target)
		target->add_ref();
	if (m_object)
		m_object->drop_ref();
	m_object = target;
}

void as_value::set_property(const as_value& v)
{
	if (m_type == PROPERTY && m_property) {
		// The setter can run script that overwrites this value, so the property is held until the
		// call returns.
		smart_ptr<as_property> hold(m_property);
		hold->set(m_object, v);
	}
}

// Leaves out untouched when this is no property or there is no getter.
void as_value::get_property(as_value* out) const
{
	if (m_type == PROPERTY && m_property) {
		smart_ptr<as_property> hold(m_property);
		hold->get(m_object, out);
	}
}

// Reads a property on behalf of a primitive, such as the length of a string, where there is no
// object to bind.
void as_value::get_property(const as_value& v, as_value* out) const
{
	if (m_type == PROPERTY && m_property) {
		smart_ptr<as_property> hold(m_property);
		hold->get(v, out);
	}
}

// Values of different types are unequal unless a string or a property takes part. Then the left
// side picks the comparison: the number 1 meets "1.0" as a number and is equal, while a string on
// the left compares as text. Objects are compared by identity.
bool as_value::operator==(const as_value& v) const
{
	if (!is_string() && !v.is_string() && m_type != PROPERTY && v.m_type != PROPERTY && m_type != v.m_type)
		return false;
	switch (m_type) {
	case UNDEFINED: return v.m_type == UNDEFINED;
	case BOOLEAN: return m_bool == v.to_bool();
	case NUMBER: return m_number == v.to_number();
	case STRING:
	case CONST_STRING: return to_tu_string() == v.to_tu_string();
	case OBJECT: return m_object == v.to_object();
	case PROPERTY: {
		as_value current;
		get_property(&current);
		return current == v;
	}
	default: return false;
	}
}

as_value& as_value::operator+=(double x)
{
	set_double(to_number() + x);
	return *this;
}

as_value& as_value::operator-=(double x)
{
	set_double(to_number() - x);
	return *this;
}

bool as_value::is_instance_of(const as_function* constructor) const
{
	switch (m_type) {
	case BOOLEAN:
	case NUMBER:
	case STRING:
	case CONST_STRING: {
		// A primitive has no proto chain, so the constructor's code is compared with the one for
		// its type. A script constructor does not match, and Object matches all of them.
		const as_c_function* native = cast_to<as_c_function>(constructor);
		if (!native)
			return false;
		if (native->m_func == as_global_object_ctor)
			return true;
		if (m_type == BOOLEAN)
			return native->m_func == as_global_boolean_ctor;
		if (m_type == NUMBER)
			return native->m_func == as_global_number_ctor;
		return native->m_func == as_global_string_ctor;
	}
	case OBJECT: return m_object && m_object->is_instance_of(constructor);
	default: return false;
	}
}

// Primitives have only their built-in tables. A getter such as "length" comes back as an unbound
// property, which the caller still has to read with the primitive.
bool as_value::get_member(const fl_stringi& name, as_value* out) const
{
	switch (m_type) {
	case BOOLEAN: return get_builtin(BUILTIN_BOOLEAN_METHOD, name, out);
	case NUMBER: return get_builtin(BUILTIN_NUMBER_METHOD, name, out);
	case STRING:
	case CONST_STRING: return get_builtin(BUILTIN_STRING_METHOD, name, out);
	case OBJECT: return m_object && m_object->get_member(name, out);
	default: return false;
	}
}

void swap(as_value& a, as_value& b)
{
	as_value t(a);
	a = b;
	b = t;
}

// The whole text has to be a number: leading blanks are accepted, anything left over fails. On
// failure result is not written.
bool string_to_number(double* result, const char* text)
{
	if (!text)
		return false;
	char* end = nullptr;
	const double d = std::strtod(text, &end);
	if (end == text || *end != 0)
		return false;
	*result = d;
	return true;
}

// Accepts decimal digits only and clamps to the range of int, so "3000000000" gives 2147483647.
// strtol itself stops at the limits of long, which covers longer input.
bool string_to_number(int* result, const char* text)
{
	if (!text)
		return false;
	char* end = nullptr;
	errno = 0;
	const long v = std::strtol(text, &end, 10);
	if (end == text || *end != 0)
		return false;
	*result = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
	return true;
}

// An argument that is no function becomes null, and that is how a property without a getter or
// setter is expressed.
as_property::as_property(const as_value& getter, const as_value& setter)
    : m_getter(getter.to_function()), m_setter(setter.to_function())
{
}

as_property::~as_property() {}

void as_property::get(as_object* target, as_value* out) const
{
	if (!m_getter)
		return;
	// Function and target are both held, because the script that runs may drop the last outside
	// reference to either.
	smart_ptr<as_function> getter(m_getter);
	smart_ptr<as_object> hold(target);
	as_environment env(target ? target->get_player() : nullptr);
	const as_value this_value(target);
	(*getter)(fn_call(out, this_value, &env, 0, 0));
}

void as_property::set(as_object* target, const as_value& v)
{
	if (!m_setter)
		return;
	smart_ptr<as_function> setter(m_setter);
	smart_ptr<as_object> hold(target);
	as_environment env(target ? target->get_player() : nullptr);
	// The new value is the single argument. The call gets a null result pointer, so a native
	// setter must test it before writing.
	env.push(v);
	const as_value this_value(target);
	(*setter)(fn_call(nullptr, this_value, &env, 1, env.get_top_index()));
}

// The primitive itself is passed as this and there is no environment, so a getter used this way
// must cope with a null one.
void as_property::get(const as_value& primitive, as_value* out) const
{
	if (!m_getter)
		return;
	smart_ptr<as_function> getter(m_getter);
	(*getter)(fn_call(out, primitive, nullptr, 0, 0));
}

} // namespace flash
