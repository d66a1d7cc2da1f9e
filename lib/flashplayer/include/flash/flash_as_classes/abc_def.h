#pragma once
// One ActionScript 3 byte-code block (a DoABC tag) as read: the constant pool,
// method signatures and bodies, metadata, instances, classes and scripts. The
// block is read from its tag only: counts larger than the bytes left, indices
// outside their tables and classes that extend themselves end the reading with
// a warning, and the block is then refused (read answers false). The block owns
// its methods; a method refers back to it weakly, so the two never keep each
// other alive.
#include "base/array.h"
#include "base/fl_string.h"
#include "base/smart_ptr.h"

#include <cstdint>

namespace flash
{

class as_3_function;
class as_object;
class player;
class stream;

// A bounds-checked reader over the bytes of one block; past the end it reads
// zeros and remembers that it failed.
class abc_reader
{
public:
	abc_reader(const uint8_t* data, int size) : m_data(data), m_size(size), m_position(0), m_failed(false) {}

	uint8_t read_u8();
	uint16_t read_u16();
	// 1 to 5 bytes, 7 bits each, the low group first.
	uint32_t read_vu32();
	double read_double();
	void read_string(int length, fl_string* out);
	// Copies n bytes into out.
	bool read_bytes(int n, array<uint8_t>* out);
	// A count of entries that need at least one byte each: more than the bytes
	// left fails.
	int read_count(const char* what);

	int left() const { return m_size - m_position; }
	int get_position() const { return m_position; }
	bool failed() const { return m_failed; }
	void fail() { m_failed = true; }

private:
	bool take(int n);

	const uint8_t* m_data;
	int m_size;
	int m_position;
	bool m_failed;
};

struct multiname
{
	enum kind
	{
		QNAME = 0x07,
		QNAME_A = 0x0D,
		RTQNAME = 0x0F,
		RTQNAME_A = 0x10,
		RTQNAME_L = 0x11,
		RTQNAME_LA = 0x12,
		MULTINAME = 0x09,
		MULTINAME_A = 0x0E,
		MULTINAME_L = 0x1B,
		MULTINAME_LA = 0x1C,
	};

	multiname() : m_kind(0), m_flags(0), m_ns(0), m_ns_set(0), m_name(0) {}

	int m_kind;
	int m_flags;
	int m_ns;
	int m_ns_set;
	int m_name; // string index
};

struct namespace_info
{
	namespace_info() : m_kind(0), m_name(0) {}
	uint8_t m_kind;
	int m_name;
};

class traits_info : public ref_counted
{
public:
	enum kind
	{
		TRAIT_SLOT = 0,
		TRAIT_METHOD = 1,
		TRAIT_GETTER = 2,
		TRAIT_SETTER = 3,
		TRAIT_CLASS = 4,
		TRAIT_FUNCTION = 5,
		TRAIT_CONST = 6,
	};
	enum attribute
	{
		ATTR_METADATA = 0x04,
	};

	traits_info() : m_name(0), m_kind(0), m_attr(0), m_id(0), m_index(0), m_value_index(0), m_value_kind(0) {}
	void read(abc_reader* in);

	int m_name;     // multiname index
	uint8_t m_kind; // low 4 bits of the kind byte
	uint8_t m_attr; // high 4 bits
	// Slot and constant: slot id, type name, value index and kind. Method,
	// getter, setter: display id and method index. Class: slot id and class
	// index. Function: slot id and method index.
	int m_id;
	int m_index;
	int m_value_index;
	uint8_t m_value_kind;
	array<int> m_metadata;
};

class except_info : public ref_counted
{
public:
	except_info() : m_from(0), m_to(0), m_target(0), m_exc_type(0), m_var_name(0) {}
	void read(abc_reader* in);

	int m_from;
	int m_to;
	int m_target;
	int m_exc_type;
	int m_var_name;
};

// Read and not kept.
class metadata_info : public ref_counted
{
public:
	void read(abc_reader* in);
};

// Traits read in turn: a count, then each trait.
void read_traits(abc_reader* in, array<smart_ptr<traits_info>>* traits);

class instance_info : public ref_counted
{
public:
	enum flags
	{
		CLASS_PROTECTED_NS = 0x08,
	};

	instance_info() : m_name(0), m_super_name(0), m_flags(0), m_protected_ns(0), m_iinit(0) {}
	void read(abc_reader* in);

	int m_name;
	int m_super_name;
	uint8_t m_flags;
	int m_protected_ns;
	array<int> m_interfaces;
	int m_iinit; // method index of the instance initialiser
	array<smart_ptr<traits_info>> m_traits;
};

class class_info : public ref_counted
{
public:
	class_info() : m_cinit(0) {}
	void read(abc_reader* in);

	int m_cinit;
	array<smart_ptr<traits_info>> m_traits;
};

class script_info : public ref_counted
{
public:
	script_info() : m_init(0) {}
	void read(abc_reader* in);

	int m_init;
	array<smart_ptr<traits_info>> m_traits;
};

class abc_def : public ref_counted
{
public:
	explicit abc_def(player* owner);
	~abc_def() override;

	// Reads the rest of the innermost open tag (the whole input without one).
	bool read(stream* in);
	bool read(const uint8_t* data, int size);

	// Null for an index outside the tables (with a warning).
	const fl_string* get_string_ptr(int index) const;
	// The empty string for a bad index.
	const fl_string& get_string(int index) const;
	// The text of the string that multiname index names.
	const fl_string& get_multiname(int index) const;
	bool has_multiname(int index) const;
	// The first instance record (the name is not used); null when none.
	instance_info* find_instance(const fl_string& name) const;
	// The instance initialiser of find_instance(name), or null.
	as_3_function* get_class_constructor(const fl_string& name) const;
	// The members that a character registered as instance `index` gets: one per
	// trait, named by the trait (slots and constants 0, methods, getters and
	// setters their method object, other kinds undefined). False for a bad index.
	bool set_instance_members(int index, as_object* target) const;
	as_3_function* get_method(int index) const;
	player* get_player() const { return m_player.get_ptr(); }

	array<int> m_integer;
	array<uint32_t> m_uinteger;
	array<double> m_double;
	array<fl_string> m_string;
	array<namespace_info> m_namespace;
	array<array<int>> m_ns_set;
	array<multiname> m_multiname;
	array<smart_ptr<as_3_function>> m_method;
	array<smart_ptr<metadata_info>> m_metadata;
	array<smart_ptr<instance_info>> m_instance;
	array<smart_ptr<class_info>> m_class;
	array<smart_ptr<script_info>> m_script;

private:
	void read_cpool(abc_reader* in);
	// Indices the records hold, checked once the block is read.
	bool check_indices() const;
	bool check_class_chains() const;

	weak_ptr<player> m_player;
};

} // namespace flash
