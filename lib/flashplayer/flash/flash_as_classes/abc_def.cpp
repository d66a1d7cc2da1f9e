/*
 * Parses an ABC block into tables of constants, methods, classes and scripts, then checks that the
 * references it follows between them hold. abc_reader bounds every read, and its failure flag
 * stays set, so the parsing code can run on with zeros and test the flag in its loops and once at
 * the end. The tables refer to each other by index, which is why the checks wait until everything
 * has been read. The index checks come before the walk over the super class chains, which relies
 * on them. The lookup methods then turn indices into strings, methods and object members.
 */
#include "flash/flash_as_classes/abc_def.h"

#include "base/fl_file.h"
#include "base/hash.h"
#include "base/log.h"
#include "base/membuf.h"
#include "flash/flash_as_classes/as_3_function.h"
#include "flash/player.h"
#include "flash/stream.h"

#include <algorithm>
#include <cstring>

namespace flash
{

// Only checks; the caller moves the position. Once a read fails, all later ones fail too.
// Comparing n with the bytes left, instead of adding it to the position, cannot overflow for a
// huge n.
bool abc_reader::take(int n)
{
	if (m_failed || n < 0 || n > m_size - m_position) {
		m_failed = true;
		return false;
	}
	return true;
}

uint8_t abc_reader::read_u8()
{
	if (!take(1))
		return 0;
	return m_data[m_position++];
}

uint16_t abc_reader::read_u16()
{
	// Read in a statement of its own: the operands of | have no fixed order of evaluation, and the
	// low byte must come first. Bytes 0x34 0x12 give 0x1234.
	const uint16_t low = read_u8();
	return uint16_t(low | (read_u8() << 8));
}

uint32_t abc_reader::read_vu32()
{
	uint32_t value = 0;
	// Each byte carries seven bits, lowest group first, and its top bit says that another follows.
	// Bytes 0xAC 0x02 give 44 + (2 << 7) = 300. Five bytes are the limit, and of the fifth only
	// four bits fit into the result. A failed read yields 0, which has no top bit and so ends the
	// loop.
	for (int shift = 0; shift < 35; shift += 7) {
		const uint8_t byte = read_u8();
		value |= uint32_t(byte & 0x7F) << shift;
		if (!(byte & 0x80))
			break;
	}
	return value;
}

double abc_reader::read_double()
{
	if (!take(8))
		return 0.0;
	uint64_t bits = 0;
	// The bytes are stored lowest first, so the loop starts from the last one and shifts it up.
	for (int i = 7; i >= 0; --i)
		bits = (bits << 8) | m_data[m_position + i];
	m_position += 8;
	double d;
	std::memcpy(&d, &bits, 8);
	return d;
}

void abc_reader::read_string(int length, fl_string* out)
{
	if (!take(length))
		return;
	// A NUL inside the text ends it, as the player's strings hold none.
	*out = fl_string(reinterpret_cast<const char*>(m_data + m_position),
	                 int(strnlen(reinterpret_cast<const char*>(m_data + m_position), size_t(length))));
	// Moves on by the full stored length even when a NUL cut the text short, or the next field
	// would be read from inside this string.
	m_position += length;
}

bool abc_reader::read_bytes(int n, array<uint8_t>* out)
{
	if (!take(n))
		return false;
	out->resize(n);
	// With n equal to 0 the array is empty, and taking the address of its first element would be
	// invalid.
	if (n > 0)
		std::memcpy(&(*out)[0], m_data + m_position, size_t(n));
	m_position += n;
	return true;
}

int abc_reader::read_count(const char* what)
{
	const uint32_t count = read_vu32();
	if (m_failed)
		return 0;
	// An entry stored in the block takes at least one byte, so a count above the bytes left cannot
	// be true. Refusing it here keeps callers from looping or allocating for a false claim: a
	// count of 500 with 20 bytes left fails and returns 0.
	if (count > uint32_t(left())) {
		log_warning("ABC block: %u %s, only %d bytes left\n", count, what, left());
		m_failed = true;
		return 0;
	}
	return int(count);
}

void traits_info::read(abc_reader* in)
{
	m_name = int(in->read_vu32());
	const uint8_t kind = in->read_u8();
	// One byte holds both values: 0x41 gives kind 1 and attributes 4.
	m_kind = kind & 0x0F;
	m_attr = kind >> 4;
	switch (m_kind) {
	case TRAIT_SLOT:
	case TRAIT_CONST:
		m_id = int(in->read_vu32());
		m_index = int(in->read_vu32());
		m_value_index = int(in->read_vu32());
		// The kind byte is present only when the value index is not zero. Reading it regardless
		// would shift everything that follows by one byte.
		if (m_value_index != 0)
			m_value_kind = in->read_u8();
		break;
	case TRAIT_METHOD:
	case TRAIT_GETTER:
	case TRAIT_SETTER:
	case TRAIT_CLASS:
	case TRAIT_FUNCTION:
		m_id = int(in->read_vu32());
		m_index = int(in->read_vu32());
		break;
	default: break;
	}
	// The metadata list comes after the fields of the kind, and only when its attribute bit is
	// set.
	if (m_attr & ATTR_METADATA) {
		const int n = in->read_count("metadata indices");
		for (int i = 0; i < n && !in->failed(); ++i)
			m_metadata.push_back(int(in->read_vu32()));
	}
}

void except_info::read(abc_reader* in)
{
	m_from = int(in->read_vu32());
	m_to = int(in->read_vu32());
	m_target = int(in->read_vu32());
	m_exc_type = int(in->read_vu32());
	m_var_name = int(in->read_vu32());
}

void metadata_info::read(abc_reader* in)
{
	in->read_vu32(); // name
	const int n = in->read_count("metadata items");
	// The items are not kept, but must still be read to reach the next entry. Each item is a pair
	// of numbers, so 3 items take 6 reads.
	for (int i = 0; i < 2 * n && !in->failed(); ++i)
		in->read_vu32();
}

void read_traits(abc_reader* in, array<smart_ptr<traits_info>>* traits)
{
	const int n = in->read_count("traits");
	for (int i = 0; i < n && !in->failed(); ++i) {
		traits_info* t = new traits_info;
		// Stored before it is read, so the array already owns the object if reading fails halfway.
		traits->push_back(t);
		t->read(in);
	}
}

void instance_info::read(abc_reader* in)
{
	m_name = int(in->read_vu32());
	m_super_name = int(in->read_vu32());
	m_flags = in->read_u8();
	// This field exists only when the flag is set; otherwise the interface count follows directly.
	if (m_flags & CLASS_PROTECTED_NS)
		m_protected_ns = int(in->read_vu32());
	const int n = in->read_count("interfaces");
	for (int i = 0; i < n && !in->failed(); ++i)
		m_interfaces.push_back(int(in->read_vu32()));
	m_iinit = int(in->read_vu32());
	read_traits(in, &m_traits);
}

void class_info::read(abc_reader* in)
{
	m_cinit = int(in->read_vu32());
	read_traits(in, &m_traits);
}

void script_info::read(abc_reader* in)
{
	m_init = int(in->read_vu32());
	read_traits(in, &m_traits);
}

abc_def::abc_def(player* owner) : m_player(owner) {}

abc_def::~abc_def() {}

bool abc_def::read(stream* in)
{
	membuf bytes;
	// Inside a tag the block ends with it. The tag's length is only what the file
	// claims: the copy grows as bytes arrive, so a short file cannot make it
	// allocate the claim.
	const int limit = in->get_open_tag_count() > 0 ? std::max(0, in->get_tag_end_position() - in->get_position()) : -1;
	// The copy below takes whole bytes from the underlying file, so the stream must first stand on
	// a byte boundary.
	in->align();
	if (fl_file* file = in->get_underlying_stream())
		file->copy_to(&bytes, limit);
	return read(static_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void abc_def::read_cpool(abc_reader* in)
{
	// Each table: a count c, then c - 1 entries after the implicit entry 0.
	int n = in->read_count("integers");
	// A count of 0 leaves the table without even its entry 0, a count of 1 gives entry 0 alone,
	// and a count of 3 reads two entries from the block.
	for (int i = 0; i < n && !in->failed(); ++i)
		m_integer.push_back(i == 0 ? 0 : int(in->read_vu32()));
	n = in->read_count("unsigned integers");
	for (int i = 0; i < n && !in->failed(); ++i)
		m_uinteger.push_back(i == 0 ? 0 : in->read_vu32());
	n = in->read_count("doubles");
	for (int i = 0; i < n && !in->failed(); ++i)
		m_double.push_back(i == 0 ? 0.0 : in->read_double());
	n = in->read_count("strings");
	for (int i = 0; i < n && !in->failed(); ++i) {
		m_string.push_back(fl_string());
		// The mask keeps the length from turning negative as an int; a length that is too large is
		// refused by take().
		if (i > 0)
			in->read_string(int(in->read_vu32() & 0x7FFFFFFF), &m_string.back());
	}
	n = in->read_count("namespaces");
	for (int i = 0; i < n && !in->failed(); ++i) {
		m_namespace.push_back(namespace_info());
		if (i == 0)
			continue;
		m_namespace.back().m_kind = in->read_u8();
		m_namespace.back().m_name = int(in->read_vu32());
	}
	n = in->read_count("namespace sets");
	for (int i = 0; i < n && !in->failed(); ++i) {
		m_ns_set.push_back(array<int>());
		if (i == 0)
			continue;
		const int count = in->read_count("namespaces in a set");
		for (int k = 0; k < count && !in->failed(); ++k)
			m_ns_set.back().push_back(int(in->read_vu32()));
	}
	n = in->read_count("multinames");
	for (int i = 0; i < n && !in->failed(); ++i) {
		m_multiname.push_back(multiname());
		if (i == 0)
			continue;
		multiname& m = m_multiname.back();
		m.m_kind = in->read_u8();
		// The kind decides which indices follow. Fields that a kind does not store keep the values
		// they were constructed with.
		switch (m.m_kind) {
		case multiname::QNAME:
		case multiname::QNAME_A:
			m.m_ns = int(in->read_vu32());
			m.m_name = int(in->read_vu32());
			break;
		case multiname::RTQNAME:
		case multiname::RTQNAME_A: m.m_name = int(in->read_vu32()); break;
		case multiname::RTQNAME_L:
		case multiname::RTQNAME_LA: break;
		case multiname::MULTINAME:
		case multiname::MULTINAME_A:
			m.m_name = int(in->read_vu32());
			m.m_ns_set = int(in->read_vu32());
			break;
		case multiname::MULTINAME_L:
		case multiname::MULTINAME_LA: m.m_ns_set = int(in->read_vu32()); break;
		default:
			// A kind this reader does not know would misread the rest.
			log_warning("ABC block: unknown multiname kind 0x%02X\n", m.m_kind);
			in->fail();
			break;
		}
	}
}

bool abc_def::read(const uint8_t* data, int size)
{
	abc_reader in(data, size);
	in.read_u16(); // minor version
	in.read_u16(); // major version
	read_cpool(&in);

	int n = in.read_count("methods");
	for (int i = 0; i < n && !in.failed(); ++i) {
		as_3_function* method = new as_3_function(this, i, get_player());
		m_method.push_back(method);
		method->read(&in);
	}
	n = in.read_count("metadata");
	for (int i = 0; i < n && !in.failed(); ++i) {
		metadata_info* m = new metadata_info;
		m_metadata.push_back(m);
		m->read(&in);
	}
	n = in.read_count("classes");
	for (int i = 0; i < n && !in.failed(); ++i) {
		instance_info* instance = new instance_info;
		m_instance.push_back(instance);
		instance->read(&in);
	}
	// One count serves both tables: all instances come first, then all classes, so the same index
	// in m_instance and m_class means the same class.
	for (int i = 0; i < n && !in.failed(); ++i) {
		class_info* c = new class_info;
		m_class.push_back(c);
		c->read(&in);
	}
	n = in.read_count("scripts");
	for (int i = 0; i < n && !in.failed(); ++i) {
		script_info* s = new script_info;
		m_script.push_back(s);
		s->read(&in);
	}
	n = in.read_count("method bodies");
	for (int i = 0; i < n && !in.failed(); ++i) {
		const uint32_t index = in.read_vu32();
		// Compared as unsigned, so that a value above the int range is rejected too, before it is
		// used to index the methods read earlier.
		if (index >= uint32_t(m_method.size())) {
			log_warning("ABC block: method body for method %u of %d\n", index, m_method.size());
			in.fail();
			break;
		}
		m_method[int(index)]->read_body(&in);
	}

	if (in.failed()) {
		log_warning("ABC block cut short or malformed at byte %d of %d\n", in.get_position(), size);
		return false;
	}
	// The order matters: check_class_chains() looks up class names through indices that
	// check_indices() has just accepted.
	return check_indices() && check_class_chains();
}

namespace
{
bool index_ok(int index, int count, const char* what)
{
	if (index >= 0 && index < count)
		return true;
	log_warning("ABC block: %s index %d outside 0..%d\n", what, index, count - 1);
	return false;
}
} // namespace

bool abc_def::check_indices() const
{
	const int methods = m_method.size();
	const int names = m_multiname.size();
	// Entry 0 is implicit and is not checked. An empty string table counts as one entry here, so
	// name 0 still passes; get_multiname() returns the empty string in that case.
	for (int i = 1; i < names; ++i)
		if (!index_ok(m_multiname[i].m_name, m_string.size() > 0 ? m_string.size() : 1, "multiname string"))
			return false;
	auto traits_ok = [&](const array<smart_ptr<traits_info>>& traits) {
		for (int i = 0; i < traits.size(); ++i) {
			const traits_info* t = traits[i].get_ptr();
			if (!index_ok(t->m_name, names, "trait name"))
				return false;
			// For these kinds m_index is a method number, while for TRAIT_CLASS it is a class
			// number, so each is checked against its own table.
			const bool uses_method = t->m_kind == traits_info::TRAIT_METHOD || t->m_kind == traits_info::TRAIT_GETTER ||
			                         t->m_kind == traits_info::TRAIT_SETTER || t->m_kind == traits_info::TRAIT_FUNCTION;
			if (uses_method && !index_ok(t->m_index, methods, "trait method"))
				return false;
			if (t->m_kind == traits_info::TRAIT_CLASS && !index_ok(t->m_index, m_class.size(), "trait class"))
				return false;
		}
		return true;
	};
	for (int i = 0; i < m_instance.size(); ++i) {
		const instance_info* c = m_instance[i].get_ptr();
		if (!index_ok(c->m_name, names, "class name") || !index_ok(c->m_super_name, names, "super class name") ||
		    !index_ok(c->m_iinit, methods, "instance initialiser") || !traits_ok(c->m_traits))
			return false;
	}
	for (int i = 0; i < m_class.size(); ++i)
		if (!index_ok(m_class[i]->m_cinit, methods, "class initialiser") || !traits_ok(m_class[i]->m_traits))
			return false;
	for (int i = 0; i < m_script.size(); ++i)
		if (!index_ok(m_script[i]->m_init, methods, "script initialiser") || !traits_ok(m_script[i]->m_traits))
			return false;
	for (int i = 0; i < methods; ++i)
		if (!traits_ok(m_method[i]->m_traits))
			return false;
	return true;
}

bool abc_def::check_class_chains() const
{
	// Each class leads to the first class of this block named by its super class
	// name, if any; a chain that comes back to a class on it is a cycle. Every
	// class is walked once.
	const int n = m_instance.size();
	hash<fl_string, int, string_hash_functor> by_name;
	// Runs backwards so that the lowest index is written last and wins when several classes share
	// a name.
	for (int i = n - 1; i >= 0; --i)
		if (m_instance[i]->m_name != 0)
			by_name.set(get_multiname(m_instance[i]->m_name), i);
	array<int> next;
	next.resize(n);
	for (int i = 0; i < n; ++i) {
		// -1 ends a chain: the class names no super class, or one that this block does not define.
		next[i] = -1;
		if (m_instance[i]->m_super_name != 0)
			by_name.get(get_multiname(m_instance[i]->m_super_name), &next[i]);
	}
	enum
	{
		UNSEEN,
		ON_PATH,
		DONE
	};
	array<int> state;
	state.resize(n);
	for (int i = 0; i < n; ++i)
		state[i] = UNSEEN;
	// With next = {1, -1, 1}, the walk from 0 marks 0 and 1, and the walk from 2 stops at 1, which
	// is already DONE. With next = {1, 2, 1}, the walk from 0 comes back to 1 while it is still
	// ON_PATH, which is a cycle.
	for (int start = 0; start < n; ++start) {
		int current = start;
		while (current >= 0 && state[current] == UNSEEN) {
			state[current] = ON_PATH;
			current = next[current];
		}
		if (current >= 0 && state[current] == ON_PATH) {
			log_warning("ABC block: class '%s' extends itself\n", get_multiname(m_instance[current]->m_name).c_str());
			return false;
		}
		// Retires the path just walked. If it stayed ON_PATH, a later class leading into it would
		// be reported as a cycle.
		for (current = start; current >= 0 && state[current] == ON_PATH; current = next[current])
			state[current] = DONE;
	}
	return true;
}

const fl_string* abc_def::get_string_ptr(int index) const
{
	if (index < 0 || index >= m_string.size()) {
		log_warning("ABC block: string index %d outside the table\n", index);
		return nullptr;
	}
	return &m_string[index];
}

const fl_string& abc_def::get_string(int index) const
{
	// Static because the method returns a reference, which must outlive the call. A bad index thus
	// gives an empty string, and get_string_ptr() logs it.
	static const fl_string empty;
	const fl_string* s = get_string_ptr(index);
	return s ? *s : empty;
}

bool abc_def::has_multiname(int index) const
{
	// Also requires the name to lie within the string table, so this is false for every index of a
	// block without strings, although get_multiname() still answers there.
	return index >= 0 && index < m_multiname.size() && m_multiname[index].m_name < m_string.size();
}

const fl_string& abc_def::get_multiname(int index) const
{
	static const fl_string empty;
	if (index < 0 || index >= m_multiname.size()) {
		log_warning("ABC block: multiname index %d outside the table\n", index);
		return empty;
	}
	// Entry 0 names the empty string even in a block without strings.
	if (m_string.size() == 0)
		return empty;
	return get_string(m_multiname[index].m_name);
}

instance_info* abc_def::find_instance(const fl_string&) const
{
	return m_instance.size() > 0 ? m_instance[0].get_ptr() : nullptr;
}

as_3_function* abc_def::get_method(int index) const
{
	return index >= 0 && index < m_method.size() ? m_method[index].get_ptr() : nullptr;
}

as_3_function* abc_def::get_class_constructor(const fl_string& name) const
{
	const instance_info* instance = find_instance(name);
	return instance ? get_method(instance->m_iinit) : nullptr;
}

bool abc_def::set_instance_members(int index, as_object* target) const
{
	if (index < 0 || index >= m_instance.size() || !target)
		return false;
	const array<smart_ptr<traits_info>>& traits = m_instance[index]->m_traits;
	for (int i = 0; i < traits.size(); ++i) {
		const traits_info* t = traits[i].get_ptr();
		as_value val;
		// Slots and constants start as the integer 0 here, whatever value index the trait carries.
		// A kind not listed leaves val as constructed, and the member is still set under its name.
		switch (t->m_kind) {
		case traits_info::TRAIT_SLOT:
		case traits_info::TRAIT_CONST: val.set_int(0); break;
		case traits_info::TRAIT_METHOD:
		case traits_info::TRAIT_GETTER:
		case traits_info::TRAIT_SETTER: val.set_as_object(get_method(t->m_index)); break;
		default: break;
		}
		target->set_member(get_multiname(t->m_name), val);
	}
	return true;
}

} // namespace flash
