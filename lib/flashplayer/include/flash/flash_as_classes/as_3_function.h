#pragma once
// One ActionScript 3 method of a byte-code block: its signature and body, and a
// small interpreter that runs the subset of instructions class constructors
// use (pushes, scopes, property lookups and writes, void calls of
// ActionScript 1/2 functions). Any other instruction ends the method with a log
// line; a method whose stack would underflow or whose indices leave their tables
// ends with a warning. Called like any script function, with the object being
// built as this.
#include "base/array.h"
#include "base/membuf.h"
#include "base/smart_ptr.h"
#include "flash/as_function.h"

#include <cstdint>

namespace flash
{

class abc_def;
class abc_reader;
class except_info;
class traits_info;

class as_3_function : public as_function
{
public:
	static const int class_number = AS_3_FUNCTION;

	struct option_detail
	{
		option_detail() : m_value(0), m_kind(0) {}
		int m_value;
		uint8_t m_kind;
	};

	enum method_flags
	{
		HAS_OPTIONAL = 0x08,
		HAS_PARAM_NAMES = 0x80,
	};

	as_3_function(abc_def* abc, int method, player* owner);
	bool is(int n) const override { return n == AS_3_FUNCTION || as_function::is(n); }
	void operator()(const fn_call& fn) override;

	// The signature, then the body.
	void read(abc_reader* in);
	void read_body(abc_reader* in);
	bool has_body() const { return m_has_body; }

	// Runs the code; false when it stopped on an instruction it does not run.
	bool execute(array<as_value>& registers, array<as_value>& stack, array<as_value>& scope, as_value* result);

	// Compiler hooks: nothing calls them.
	void compile() {}
	void compile_stack_resize(int n) {}

	int m_method;
	int m_return_type;
	array<int> m_param_type;
	int m_name;
	uint8_t m_flags;
	array<option_detail> m_options;

	int m_max_stack;
	int m_local_count;
	int m_init_scope_depth;
	int m_max_scope_depth;
	membuf m_code;
	array<smart_ptr<except_info>> m_exception;
	array<smart_ptr<traits_info>> m_traits;

private:
	weak_ptr<abc_def> m_abc;
	bool m_has_body;
};

} // namespace flash
