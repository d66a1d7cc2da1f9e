#pragma once
// The ActionScript 1/2 byte code of one DoAction or DoInitAction tag (or of a
// button or clip event) and the loop that runs it. The byte code and its
// constant pool live in a counted buffer shared with every script function
// defined in it.
//
// Script limits: a call chain stops 256 script-function levels deep, and one
// script (an outermost execute, with everything it calls) stops after the
// player-wide action budget (player.h, set_action_limit); bad byte code (actions
// or operands past the buffer, jumps outside it, register numbers outside a
// function's window, counts beyond the stack) stops it too. Each stop logs one
// warning line and the next script runs normally.
#include "base/array.h"
#include "base/membuf.h"
#include "base/smart_ptr.h"
#include "flash/as_environment.h"

namespace flash
{

class stream;

// Byte code shared between action buffers, with its constant pool. The pool is
// filled once, by the first ConstantPool action that runs (at the position
// kept here), and never changes after: constant-string values point into it.
class counted_buffer : public ref_counted
{
public:
	counted_buffer() : m_dictionary_position(-1) {}
	membuf m_buffer;
	array<fl_string> m_dictionary;
	int m_dictionary_position;
};

class action_buffer
{
public:
	action_buffer();

	// Appends actions from the stream up to and including an End action (code 0),
	// never past the end of the open tag.
	void read(stream* in);
	// The same, never past the stream position end.
	void read(stream* in, int end);
	// Bytes given directly (tests, tools): taken as they are.
	void set_bytes(const void* bytes, int size);
	// Runs the whole buffer with the ActionScript 1 register rule.
	void execute(as_environment* env) const;
	// Runs [start, start + length); result may be null.
	void execute(as_environment* env, int start, int length, as_value* result,
	             const array<with_stack_entry>& initial_with_stack, bool is_function2) const;

	bool is_null() const { return size() == 0 || (size() == 1 && (*this)[0] == 0); }
	int size() const { return m_buffer->m_buffer.size(); }
	uint8_t operator[](int i) const { return static_cast<const uint8_t*>(m_buffer->m_buffer.data())[i]; }
	const uint8_t* data() const { return static_cast<const uint8_t*>(m_buffer->m_buffer.data()); }
	const counted_buffer* get_buffer() const { return m_buffer.get_ptr(); }
	int get_first_action_position() const { return m_first_action_position; }

	// The ConstantPool action at pc (next action at next_pc) fills the constant
	// pool once; another pool in the same buffer is ignored.
	void process_decl_dict(int pc, int next_pc) const;
	const array<fl_string>& get_dictionary() const { return m_buffer->m_dictionary; }

	// Pushes the end marker (null), then the object's enumerable member names.
	static void enumerate(as_environment* env, as_object* object);

private:
	smart_ptr<counted_buffer> m_buffer;
	int m_first_action_position;
};

// Decodes an ActionScript 3 variable-length unsigned integer; answers the bytes
// read (at most 5, never past available).
int read_vu30(int* result, const uint8_t* bytes, int available);

} // namespace flash
