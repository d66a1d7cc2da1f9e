/*
 * Checks the pieces around the byte-code interpreter: how an action buffer is cut out of a stream,
 * how variable-length integers are decoded, how the queue of value arrays hands them back, and
 * which characters take the mouse. The first three work on plain data, so they need no fixture.
 * The last builds its clips on the player that ScriptTest provides.
 */
#include "../support/MemoryFile.h"
#include "../support/ScriptFixture.h"
#include "flash/listener.h"
#include "flash/stream.h"
#include "base/player_hooks.h"
#include "menufx/player_hooks.h"

#include <memory>

namespace
{

using flash::as_value;
using namespace flashtest;

TEST(ActionBufferRead, CopiesActionsUpToTheEndAction)
{
	MemorySource source;
	// The pool action takes 7 bytes: one of code, two of length, two for the count and "a" with
	// its terminator.
	const Bytes code = Asm().pool({"a"}).push({C(0)}).a(Trace).program();
	source.bytes = code;
	source.bytes.push_back(0x42); // the next tag
	std::unique_ptr<flash::fl_file> file(openMemoryFile(&source));
	flash::stream in(file.get());
	flash::action_buffer b;
	b.read(&in);
	ASSERT_EQ(int(code.size()), b.size());
	EXPECT_TRUE(std::equal(code.begin(), code.end(), b.data()));
	// The first action that is not a ConstantPool.
	EXPECT_EQ(7, b.get_first_action_position());
	// The read must stop right behind the End action, or the next tag would be lost.
	EXPECT_EQ(0x42, in.read_u8());

	// A stream that ends early reads zeros: the End action.
	MemorySource cut;
	cut.bytes = {0x96, 0x05, 0x00, 0x00, 'x'};
	std::unique_ptr<flash::fl_file> cut_file(openMemoryFile(&cut));
	flash::stream cut_in(cut_file.get());
	flash::action_buffer c;
	c.read(&cut_in);
	// One code byte, two of length and the five announced, partly filled with zeros, make 8; the
	// End action is the ninth.
	EXPECT_EQ(9, c.size());
	EXPECT_EQ(0, c[8]);
}

TEST(ReadVu30, SevenBitsPerByteAndAtMostFive)
{
	const struct
	{
		Bytes bytes;
		int value;
		int used;
	} cases[] = {
	    {{0x7F}, 127, 1},
	    {{0x80, 0x01}, 128, 2},
	    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1, 5}, // the fifth byte gives 4 bits
	    {{0x80, 0x80}, 0, 2},                          // cut short: what is there
	};
	for (const auto& c : cases) {
		// Starts at 7, a value no row expects, so a decoder that wrote nothing would fail.
		int value = 7;
		EXPECT_EQ(c.used, flash::read_vu30(&value, c.bytes.data(), int(c.bytes.size())));
		EXPECT_EQ(c.value, value);
	}
}

TEST(FlQueue, FirstInFirstOut)
{
	flash::fl_queue q;
	flash::array<as_value> a, b, out;
	a.push_back(as_value(1));
	b.push_back(as_value("two"));
	q.push(a);
	q.push(b);
	ASSERT_TRUE(q.pop(&out));
	EXPECT_EQ(1, out[0].to_int());
	ASSERT_TRUE(q.pop(&out));
	EXPECT_STREQ("two", out[0].to_string());
	EXPECT_FALSE(q.pop(&out));
	q.push(a);
	q.clear();
	EXPECT_TRUE(q.is_empty());
}

class PointerTargets : public ScriptTest
{
};

// "btn" anywhere in the name is enough, even for a character that is not a clip, unless the clip
// is disabled. Without it a mouse handler is needed.
TEST_F(PointerTargets, ButtonsByNameOthersByTheirMouseHandler)
{
	class plain_character : public flash::character
	{
	public:
		plain_character(flash::player* p, const char* name) : flash::character(p, nullptr, 0) { set_name(name); }
	};
	class disabled_clip : public TestClip
	{
	public:
		disabled_clip(flash::player* p, const char* name) : TestClip(p, nullptr, name) {}
		bool is_enabled() const override { return false; }
	};
	flash::smart_ptr<TestClip> button(new TestClip(m_player.get_ptr(), nullptr, "play_btn"));
	flash::smart_ptr<TestClip> off(new disabled_clip(m_player.get_ptr(), "btnOff"));
	flash::smart_ptr<flash::character> text(new plain_character(m_player.get_ptr(), "btnLabel"));
	flash::smart_ptr<TestClip> clip(new TestClip(m_player.get_ptr(), nullptr, "Button")); // "btn" is case-sensitive
	EXPECT_TRUE(CanHandleMouseEvent(button.get_ptr()));
	EXPECT_FALSE(CanHandleMouseEvent(off.get_ptr()));
	EXPECT_TRUE(CanHandleMouseEvent(text.get_ptr()));
	EXPECT_FALSE(CanHandleMouseEvent(clip.get_ptr()));
	clip->set_has_mouse_handler(true);
	EXPECT_TRUE(sprite_can_handle_mouse_event_callback(clip.get_ptr()));
	for (auto* c : {button.get_ptr(), off.get_ptr(), clip.get_ptr()})
		c->release();
}

} // namespace
