// The byte-code chains keep one instruction group a line, as laid out by hand.
// clang-format off
#include "../support/AbcWriter.h"
#include "../support/ClassFixture.h"
#include "../support/MemoryFile.h"
#include "../support/SwfTagHeader.h"
#include "flash/flash_as_classes/abc_def.h"
#include "flash/flash_as_classes/as_3_function.h"
#include "flash/stream.h"
#include "flash/types.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using flash::abc_def;
using flash::as_3_function;
using flash::as_object;
using flash::as_value;
using flash::smart_ptr;
using namespace flashtest;

// Fixture for byte-code tests: AbcWriter lays out a block, load reads it into an abc_def, and
// invoke runs one of its methods. Blocks whose methods are run have to be held meanwhile, because
// a method does not keep its block alive.
class ActionScript3 : public ClassTest
{
protected:
	smart_ptr<abc_def> load(const std::vector<uint8_t>& bytes, bool* ok = nullptr)
	{
		// The block is returned even when reading fails, so a caller that cares must look at ok.
		smart_ptr<abc_def> abc(new abc_def(m_player.get_ptr()));
		const bool read = abc->read(bytes.data(), int(bytes.size()));
		if (ok)
			*ok = read;
		return abc;
	}

	// Runs method 0 of a block holding that one body, with a fresh object as this.
	smart_ptr<as_object> runBody(AbcWriter& w, const std::vector<uint8_t>& code, uint32_t locals = 1,
	                             as_value* result = nullptr)
	{
		w.method(code, locals);
		// Kept in the member and not in a temporary: once the block is gone, its method does
		// nothing when called. The body just added is method 0 as long as the writer held none
		// before.
		m_abc = load(w.bytes());
		smart_ptr<as_object> self(new as_object(m_player.get_ptr()));
		as_value out = invoke(as_value(m_abc->get_method(0)), as_value(self.get_ptr()));
		if (result)
			*result = out;
		return self;
	}

	smart_ptr<abc_def> m_abc;
};

// The DoABC tags of a movie (their bytes after the flags and the name).
std::vector<std::vector<uint8_t>> doAbcBlocks(const std::string& path)
{
	// A file that cannot be opened gives no bytes, and the size test below then returns an empty
	// list.
	std::ifstream file(path, std::ios::binary);
	MemorySource source;
	source.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	std::vector<std::vector<uint8_t>> blocks;
	// The first byte F marks an uncompressed movie; compressed ones start with another letter and
	// yield no blocks here.
	if (source.bytes.size() < 8 || source.bytes[0] != 'F')
		return blocks;
	flash::fl_file* f = openMemoryFile(&source);
	{
		// The inner scope ends the stream before the file it reads from is deleted.
		flash::stream in(f);
		// Skips the signature, the version and the file length, 3 + 1 + 4 bytes. The frame
		// rectangle has a variable size and must be read to find what follows: the frame rate and
		// frame count, two bytes each, and then the first tag.
		in.set_position(8);
		flash::rect frame;
		frame.read(&in);
		in.read_u16();
		in.read_u16();
		// Code 0 is the end tag, which stops the loop.
		while (int code = in.open_tag())
		{
			if (code == 82)
			{
				in.read_u32();
				flash::fl_string name;
				in.read_string(&name);
				std::vector<uint8_t> block;
				// The block carries no length of its own here, so it runs from behind the name to
				// the end of the tag.
				while (in.get_position() < in.get_tag_end_position())
					block.push_back(in.read_u8());
				blocks.push_back(block);
			}
			in.close_tag();
		}
	}
	delete f;
	return blocks;
}

TEST_F(ActionScript3, HaxeClassConstructorSetsItsMembers)
{
	const auto blocks = doAbcBlocks(std::string(VYRE_ABC_MOVIES) + "/ship.swf");
	// The movie must hold exactly one block, as blocks[0] is used right after.
	ASSERT_EQ(1u, blocks.size());
	bool ok = false;
	smart_ptr<abc_def> abc = load(blocks[0], &ok);
	ASSERT_TRUE(ok) << m_warnings;
	int ship = -1;
	for (int i = 0; i < abc->m_instance.size(); ++i)
		if (abc->get_multiname(abc->m_instance[i]->m_name) == "Ship")
			ship = i;
	ASSERT_GE(ship, 0);
	// The first instance record answers for any name.
	EXPECT_EQ(abc->get_method(abc->m_instance[0]->m_iinit), abc->get_class_constructor("Ship"));

	TestClip* clip = child("ship");
	// Gives the clip its declared members first, so speed reads 0 before the constructor runs and
	// 7 after it.
	ASSERT_TRUE(abc->set_instance_members(ship, clip));
	EXPECT_EQ("0", str(member(as_value(clip), "speed")));
	as_3_function* ctor = abc->get_method(abc->m_instance[ship]->m_iinit);
	ASSERT_NE(nullptr, ctor);
	m_traces.clear();
	const as_value result = invoke(as_value(ctor), as_value(clip));
	EXPECT_EQ("", m_traces) << "no instruction outside the subset";
	EXPECT_TRUE(result.is_undefined());
	EXPECT_EQ("7", str(member(as_value(clip), "speed")));
	EXPECT_EQ("jet", str(member(as_value(clip), "label")));
	EXPECT_TRUE(ctor->is(flash::AS_FUNCTION));
	EXPECT_TRUE(ctor->is(flash::AS_3_FUNCTION));
	// The size is the first index past the table and must be refused.
	EXPECT_FALSE(abc->set_instance_members(abc->m_instance.size(), clip));
}

TEST_F(ActionScript3, ReadsTheBlockTablesAndIsReadFromAnOpenTag)
{
	AbcWriter w;
	w.integer(-5);
	w.number(2.5);
	const uint32_t hello = w.string("hello");
	w.name("speed");
	w.method({0xD0, 0x30, 0x47});
	// A class is given as its name, its base, the method number of its initialiser and its traits.
	// Each trait has a name, a kind and a number; kind 1 is a method, and fly names method 0.
	w.add_class({"Jet", "", 0, {{"speed", 0, 0}, {"fly", 1, 0}}});
	std::vector<uint8_t> bytes = w.bytes();

	// As a DoABC tag after another tag: the block ends where its tag ends.
	MemorySource source;
	source.bytes = {0x03, 0x00};   // tag 0, length 3
	source.bytes.insert(source.bytes.end(), {1, 2, 3});
	// The long header stores the length in a field of its own, since the short form keeps it in
	// six bits and stops below 63.
	flashtest::putLongTagHeader(source.bytes, 82, uint32_t(bytes.size()));
	source.bytes.insert(source.bytes.end(), bytes.begin(), bytes.end());
	source.bytes.insert(source.bytes.end(), {0x00, 0x00, 0xFF, 0xFF});   // what follows the tag
	flash::fl_file* f = openMemoryFile(&source);
	smart_ptr<abc_def> abc(new abc_def(m_player.get_ptr()));
	{
		flash::stream in(f);
		// Passes over the small tag first, so the block starts in the middle of the file and its
		// end must be taken from the tag.
		in.open_tag();
		in.close_tag();
		ASSERT_EQ(82, in.open_tag());
		EXPECT_TRUE(abc->read(&in));
		in.close_tag();
	}
	delete f;
	// Entry 0 of a constant table is reserved, so one added integer makes a size of 2 and is found
	// at index 1. String 0 reads as the empty text.
	ASSERT_EQ(2, abc->m_integer.size());
	EXPECT_EQ(-5, abc->m_integer[1]);
	EXPECT_EQ(2.5, abc->m_double[1]);
	EXPECT_EQ("hello", std::string(abc->get_string(int(hello)).c_str()));
	EXPECT_EQ("", std::string(abc->get_string(0).c_str()));
	ASSERT_EQ(1, abc->m_instance.size());
	EXPECT_EQ("Jet", std::string(abc->get_multiname(abc->m_instance[0]->m_name).c_str()));
	ASSERT_EQ(2, abc->m_instance[0]->m_traits.size());
	EXPECT_EQ(1, abc->m_instance[0]->m_traits[1]->m_kind);

	smart_ptr<as_object> o(new as_object(m_player.get_ptr()));
	abc->set_instance_members(0, o.get_ptr());
	EXPECT_EQ("0", str(member(as_value(o.get_ptr()), "speed")));
	// A method trait puts the function itself on the object, while the plain slot speed starts at
	// 0.
	EXPECT_EQ(abc->get_method(0), member(as_value(o.get_ptr()), "fly").to_object());
}

// A DoABC tag that claims far more bytes than its file holds: the block is what
// the file has (the claim is never allocated; the movie fuzz seed
// doabc_claims_2gib.swf made it ask for 1.9 GB).
TEST_F(ActionScript3, ATagClaimingMoreThanTheFileHoldsReadsWhatIsThere)
{
	AbcWriter w;
	w.name("speed");
	w.method({0xD0, 0x30, 0x47});
	w.add_class({"Jet", "", 0, {{"speed", 0, 0}}});
	const std::vector<uint8_t> bytes = w.bytes();
	// One claim is a little too long, the other is close to 2 GiB. Both must give the same class.
	for (const uint32_t claim : {uint32_t(bytes.size() + 10000), 0x7FFFFF00u})
	{
		MemorySource source;
		flashtest::putLongTagHeader(source.bytes, 82, claim);
		source.bytes.insert(source.bytes.end(), bytes.begin(), bytes.end());
		flash::fl_file* f = openMemoryFile(&source);
		smart_ptr<abc_def> abc(new abc_def(m_player.get_ptr()));
		{
			flash::stream in(f);
			ASSERT_EQ(82, in.open_tag());
			EXPECT_TRUE(abc->read(&in)) << claim;
			// The file stands at its last byte's end: reading used up what was there and went no
			// further.
			EXPECT_EQ(int(source.bytes.size()), f->get_position()) << claim;
		}
		delete f;
		ASSERT_EQ(1, abc->m_instance.size()) << claim;
		EXPECT_EQ("Jet", std::string(abc->get_multiname(abc->m_instance[0]->m_name).c_str()));
	}
}

// A block opens with a four-byte version and seven constant table counts, followed by the counts
// of methods, metadata, classes, scripts and bodies. Twelve zeros after the version are therefore
// a complete, empty block.
TEST_F(ActionScript3, ConstantPoolEdgeCases)
{
	// Seven zero counts: seven bytes, every table empty.
	std::vector<uint8_t> empty = {0x10, 0x00, 0x2E, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
	bool ok = false;
	smart_ptr<abc_def> abc = load(empty, &ok);
	EXPECT_TRUE(ok);
	EXPECT_EQ(0, abc->m_string.size());
	EXPECT_EQ(0, abc->m_multiname.size());
	EXPECT_EQ(nullptr, abc->find_instance("x"));
	// Looking up a constructor must cope with an empty instance table, although it otherwise
	// answers with the first record.
	EXPECT_EQ(nullptr, abc->get_class_constructor("x"));

	// Multinames: RTQName takes one index, RTQNameL none, MultinameL one, and
	// every entry starts from zero; a trait with kind byte 0x41 has metadata.
	std::vector<uint8_t> b = {0x10, 0x00, 0x2E, 0x00, 0, 0, 0,
	                          3, 1, 'a', 1, 'b',   // strings: "", a, b
	                          0, 2, 1, 0,           // namespaces: 1 entry; ns sets: one empty set
	                          5, 0x07, 0, 1, 0x0F, 2, 0x11, 0x1B, 1,
	                          1, 2, 0, 0, 0, 0, 0x88, 1, 0, 0x03, 1, 2,   // one method: two parameters, an option, names
	                          0, 1,                                        // metadata: none; one class
	                          1, 0, 0, 0, 0,                               // instance: name 1, super 0, iinit 0
	                          1, 2, 0x41, 0, 0, 1, 0,                      // trait: method, metadata [0]
	                          0, 0,                                        // class: cinit 0, no traits
	                          0, 0};                                       // scripts, bodies
	abc = load(b, &ok);
	EXPECT_TRUE(ok) << m_warnings;
	ASSERT_EQ(5, abc->m_multiname.size());
	// The entries differ in length, so a wrong operand count for one kind would shift those after
	// it. Entry 1 has a namespace and a name, entry 2 a name, entry 3 nothing and entry 4 a
	// namespace set.
	EXPECT_EQ(1, abc->m_multiname[1].m_name);
	EXPECT_EQ(2, abc->m_multiname[2].m_name);
	EXPECT_EQ(0, abc->m_multiname[3].m_name);
	EXPECT_EQ(0, abc->m_multiname[4].m_name);
	EXPECT_EQ(1, abc->m_multiname[4].m_ns_set);
	ASSERT_EQ(1, abc->m_method.size());
	EXPECT_EQ(2, abc->m_method[0]->m_param_type.size());
	EXPECT_EQ(1, abc->m_method[0]->m_options.size());
	ASSERT_EQ(1, abc->m_instance.size());
	ASSERT_EQ(1, abc->m_instance[0]->m_traits.size());
	EXPECT_EQ(1, abc->m_instance[0]->m_traits[0]->m_metadata.size());
	// The kind byte holds two values: 0x41 has kind 1 in the low four bits and attributes 4 in the
	// high four. Attribute 4 announces the metadata list.
	EXPECT_EQ(4, abc->m_instance[0]->m_traits[0]->m_attr);
}

TEST_F(ActionScript3, BadBlocksAreRefusedWithAWarning)
{
	struct Case
	{
		const char* what;
		std::vector<uint8_t> bytes;
		const char* warning;
	};
	AbcWriter good;
	good.method({0xD0, 0x47});
	good.add_class({"A", "", 0, {}});
	const std::vector<uint8_t> whole = good.bytes();
	// Drops the last three bytes, so the tables begin well and the block ends inside its final
	// part.
	std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
	AbcWriter cycle;
	// One method is enough for both classes, as their initialisers name number 0. The bases form a
	// ring, A to B and back to A, which a walk up the chain would never leave.
	cycle.method({0x47});
	cycle.add_class({"A", "B", 0, {}});
	cycle.add_class({"B", "A", 0, {}});
	AbcWriter self;
	self.method({0x47});
	self.add_class({"A", "A", 0, {}});
	AbcWriter bad_iinit;
	bad_iinit.method({0x47});
	// The block holds one method, so 0 is the only valid number and 7 is out of range.
	bad_iinit.add_class({"A", "", 7, {}});
	AbcWriter bad_trait;
	bad_trait.method({0x47});
	bad_trait.add_class({"A", "", 0, {{"m", 1, 9}}});
	// Each warning is a fragment to look for, not the full message. The lying count FF FF FF FF 0F
	// carries seven bits a byte and decodes to 0xFFFFFFFF, far more strings than the block has
	// bytes for.
	const Case cases[] = {
		{"a lying string count", {0x10, 0, 0x2E, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 'a'}, "strings"},
		{"a string longer than the block", {0x10, 0, 0x2E, 0, 0, 0, 0, 2, 0x7F, 'a'}, "cut short"},
		{"a cut block", cut, "cut short"},
		{"a body for a missing method", {0x10, 0, 0x2E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5}, "method body"},
		{"an unknown multiname kind", {0x10, 0, 0x2E, 0, 0, 0, 0, 0, 0, 0, 2, 0x1D, 1}, "multiname kind"},
		{"classes extending each other", cycle.bytes(), "extends itself"},
		{"a class extending itself", self.bytes(), "extends itself"},
		{"an instance initialiser outside the methods", bad_iinit.bytes(), "instance initialiser"},
		{"a trait method outside the methods", bad_trait.bytes(), "trait method"},
	};
	for (const Case& c : cases)
	{
		// Cleared for each case, so a warning left by an earlier block cannot satisfy this one.
		m_warnings.clear();
		bool ok = true;
		load(c.bytes, &ok);
		EXPECT_FALSE(ok) << c.what;
		EXPECT_NE(std::string::npos, m_warnings.find(c.warning)) << c.what << ": " << m_warnings;
	}
}

TEST_F(ActionScript3, InterpreterPushesScopesAndProperties)
{
	AbcWriter w;
	const uint32_t speed = w.name("speed");
	const uint32_t label = w.name("label");
	const uint32_t big = w.integer(100000);
	const uint32_t half = w.number(0.5);
	const uint32_t text = w.string("jet");
	w.name("unused");
	// this.speed = -1; this.label = "jet"; this.big = 100000 (no slot: findproperty
	// gives null, so nothing is written); this.half = 0.5 through getlocal_0.
	const uint32_t big_name = w.name("big");
	const uint32_t half_name = w.name("half");
	smart_ptr<as_object> self(new as_object(m_player.get_ptr()));
	// findproperty finds an object by a member it already has, so speed and label must exist
	// before the run. big is left out on purpose to get the null case.
	self->set_member("speed", as_value(0));
	self->set_member("label", as_value(0));
	// The table indexes are written as single bytes, which holds for values below 128. The operand
	// 0xFF of 0x24 is a signed byte and pushes -1.
	w.method({0xD0, 0x30,                                         // getlocal_0, pushscope
	          0x5E, uint8_t(speed), 0x24, 0xFF, 0x68, uint8_t(speed),     // speed = -1
	          0x5D, uint8_t(label), 0x2C, uint8_t(text), 0x68, uint8_t(label),   // label = "jet"
	          0x5E, uint8_t(big_name), 0x2D, uint8_t(big), 0x68, uint8_t(big_name),
	          0xD0, 0x2F, uint8_t(half), 0x68, uint8_t(half_name),    // getlocal_0 . half = 0.5
	          0x47});
	m_abc = load(w.bytes());
	invoke(as_value(m_abc->get_method(0)), as_value(self.get_ptr()));
	EXPECT_EQ("-1", str(member(as_value(self.get_ptr()), "speed")));
	EXPECT_EQ("jet", str(member(as_value(self.get_ptr()), "label")));
	EXPECT_TRUE(member(as_value(self.get_ptr()), "big").is_undefined());
	// half had no member either, but here the object comes from getlocal_0 and not from a search,
	// so the write creates it.
	EXPECT_EQ("0.5", str(member(as_value(self.get_ptr()), "half")));
	EXPECT_EQ("", m_warnings);
}

TEST_F(ActionScript3, GetLexGetPropertyAndVoidCalls)
{
	// trace(Math.PI) through getlex, getproperty and callpropvoid on the global
	// object, which findpropstrict finds for "trace".
	AbcWriter w;
	const uint32_t trace = w.name("trace");
	const uint32_t math = w.name("Math");
	const uint32_t pi = w.name("PI");
	const uint32_t missing = w.name("missing");
	smart_ptr<as_object> self = runBody(w, {0x5D, uint8_t(trace), 0x60, uint8_t(math), 0x66, uint8_t(pi), 0x4F,
	                                        uint8_t(trace), 1,
	                                        0x5D, uint8_t(missing), 0x24, 3, 0x4F, uint8_t(missing), 1,   // null: no call
	                                        0xD0, 0x66, uint8_t(missing), 0x24, 1, 0x4F, uint8_t(trace), 0,
	                                        0x47});
	// Three calls are made and one line appears. The call on null is dropped, and the last one is
	// made on the number 1, which has no trace method.
	EXPECT_EQ("3.1415926535898\n", m_traces);
	EXPECT_EQ("", m_warnings);
}

TEST_F(ActionScript3, CallsPassTheirArgumentsInOrder)
{
	// Defines a function through the older action code that traces a + b, so the order of the
	// arguments shows in the output.
	run(Asm().function("two", {"a", "b"},
	                   Asm().push({S("a")}).a(GetVariable).push({S("b")}).a(GetVariable).a(Add2).a(Trace)));
	AbcWriter w;
	const uint32_t two = w.name("two");
	const uint32_t first = w.string("first-");
	const uint32_t second = w.string("second");
	m_traces.clear();
	TestClip* clip = child("c");
	// The call looks the function up on the object pushed first, so the clip needs it as a member.
	clip->set_member("two", var("two"));
	// Pushes the object, then the two strings, and calls with a count of 2. Arguments taken in
	// reverse would trace secondfirst-.
	w.method({0xD0, 0x2C, uint8_t(first), 0x2C, uint8_t(second), 0x4F, uint8_t(two), 2, 0x47});
	m_abc = load(w.bytes());
	invoke(as_value(m_abc->get_method(0)), as_value(clip));
	EXPECT_EQ("first-second\n", m_traces);
}

TEST_F(ActionScript3, UnsupportedInstructionsAndBadOperandsEndTheMethod)
{
	struct Case
	{
		std::vector<uint8_t> code;
		uint32_t locals;
		const char* traced;
		const char* warning;
		const char* speed;
	};
	// The name speed is the first one added, so operand 1 stands for it in these bodies. A speed
	// of 0 shows that nothing was written. Instruction 0xD1 is refused with locals 0, but with
	// locals 1 it reads an undefined register, even though the call passes an argument.
	const Case cases[] = {
		// A jump is not run; what came before it took effect.
		{{0xD0, 0x24, 5, 0x68, 1, 0x10, 0, 0, 0, 0xD0, 0x24, 9, 0x68, 1}, 1, "TODO opcode 0x10\n", "", "5"},
		{{}, 1, "", "", "0"},
		{{0x30}, 1, "", "stack underflow", "0"},
		{{0x68, 1}, 1, "", "stack underflow", "0"},
		{{0x49, 2}, 1, "", "stack underflow", "0"},
		{{0x4F, 1, 3}, 1, "", "stack underflow", "0"},
		{{0x2C, 99}, 1, "", "string index", "0"},
		{{0x2D, 5}, 1, "", "integer index", "0"},
		{{0x2F, 0x80}, 1, "", "past the end", "0"},
		{{0x5D, 42}, 1, "", "multiname index", "0"},
		{{0xD1}, 0, "", "register index", "0"},
		{{0xD0, 0xD1, 0x68, 1}, 1, "", "", "<undefined>"},   // arguments are not in registers
	};
	for (const Case& c : cases)
	{
		AbcWriter w;
		w.name("speed");
		m_traces.clear();
		m_warnings.clear();
		w.method(c.code, c.locals);
		m_abc = load(w.bytes());
		smart_ptr<as_object> self(new as_object(m_player.get_ptr()));
		self->set_member("speed", as_value(0));
		const as_value fn(m_abc->get_method(0));
		// The argument goes on the environment's stack and is passed by its index; the drop after
		// the call takes it off again, so the stack stays level between cases.
		env().push(as_value("argument"));
		flash::call_method(fn, &env(), as_value(self.get_ptr()), 1, env().get_top_index());
		env().drop(1);
		EXPECT_EQ(c.traced, m_traces);
		// An empty expected warning is found in any text, so those cases are decided by the traces
		// and by speed.
		EXPECT_NE(std::string::npos, m_warnings.find(c.warning)) << m_warnings;
		EXPECT_EQ(c.speed, str(member(as_value(self.get_ptr()), "speed")));
	}
}

TEST_F(ActionScript3, NativesCalledByAConstructorAreChargedToTheBudget)
{
	// The limit is far below the billion elements asked for. The method itself has just a few
	// instructions, so the script can reach the limit only through the cost of the native Array
	// call.
	flash::set_action_limit(100000);
	AbcWriter w;
	const uint32_t array = w.name("Array");
	const uint32_t huge = w.number(1e9);
	runBody(w, {0x5D, uint8_t(array), 0x2F, uint8_t(huge), 0x4F, uint8_t(array), 1, 0x47});
	EXPECT_TRUE(warned("script stopped")) << m_warnings;
}

TEST_F(ActionScript3, MethodsDoNotKeepTheirBlockAlive)
{
	AbcWriter w;
	w.method({0x47});
	flash::weak_ptr<abc_def> gone;
	as_value method;
	{
		// Held in a local and not in m_abc, so the end of this scope releases the last strong
		// reference while method still holds the function.
		smart_ptr<abc_def> abc = load(w.bytes());
		gone = abc.get_ptr();
		method = as_value(abc->get_method(0));
	}
	EXPECT_EQ(nullptr, gone.get_ptr());
	// The method outlives its block and then does nothing.
	EXPECT_TRUE(invoke(method, as_value()).is_undefined());
}

} // namespace
