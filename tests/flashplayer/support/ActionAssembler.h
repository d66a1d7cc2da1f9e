/*
 * Builds action byte code in memory through chained calls that append to one buffer. Push operands
 * are made as typed items by small helper functions and packed into a single action. Labels and
 * branches may come in either order, because branch offsets stay zero in the buffer and are filled
 * in when the bytes are requested. Nested bodies are finished separately and copied in, so their
 * labels are private to them.
 */
#pragma once
// A small assembler of ActionScript 1/2 byte code for tests and benchmarks:
// opcodes and operands in, the bytes of an action buffer out. Jumps take label
// names; function bodies are assemblers of their own, placed after their
// definition.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace flashtest
{

// Action codes by their published names.
enum Op : uint8_t
{
	End = 0x00,
	NextFrame = 0x04,
	PrevFrame = 0x05,
	Play = 0x06,
	Stop = 0x07,
	ToggleQuality = 0x08,
	StopSounds = 0x09,
	Add = 0x0A,
	Subtract = 0x0B,
	Multiply = 0x0C,
	Divide = 0x0D,
	Equals = 0x0E,
	Less = 0x0F,
	And = 0x10,
	Or = 0x11,
	Not = 0x12,
	StringEquals = 0x13,
	StringLength = 0x14,
	StringExtract = 0x15,
	Pop = 0x17,
	ToInteger = 0x18,
	GetVariable = 0x1C,
	SetVariable = 0x1D,
	SetTarget2 = 0x20,
	StringAdd = 0x21,
	GetProperty = 0x22,
	SetProperty = 0x23,
	CloneSprite = 0x24,
	RemoveSprite = 0x25,
	Trace = 0x26,
	StartDrag = 0x27,
	EndDrag = 0x28,
	StringLess = 0x29,
	Throw = 0x2A,
	CastOp = 0x2B,
	ImplementsOp = 0x2C,
	RandomNumber = 0x30,
	MBStringLength = 0x31,
	CharToAscii = 0x32,
	AsciiToChar = 0x33,
	GetTime = 0x34,
	MBStringExtract = 0x35,
	MBCharToAscii = 0x36,
	MBAsciiToChar = 0x37,
	Delete = 0x3A,
	Delete2 = 0x3B,
	DefineLocal = 0x3C,
	CallFunction = 0x3D,
	Return = 0x3E,
	Modulo = 0x3F,
	NewObject = 0x40,
	DefineLocal2 = 0x41,
	InitArray = 0x42,
	InitObject = 0x43,
	TypeOf = 0x44,
	TargetPath = 0x45,
	Enumerate = 0x46,
	Add2 = 0x47,
	Less2 = 0x48,
	Equals2 = 0x49,
	ToNumber = 0x4A,
	ToString = 0x4B,
	PushDuplicate = 0x4C,
	StackSwap = 0x4D,
	GetMember = 0x4E,
	SetMember = 0x4F,
	Increment = 0x50,
	Decrement = 0x51,
	CallMethod = 0x52,
	NewMethod = 0x53,
	InstanceOf = 0x54,
	Enumerate2 = 0x55,
	BitAnd = 0x60,
	BitOr = 0x61,
	BitXor = 0x62,
	BitLShift = 0x63,
	BitRShift = 0x64,
	BitURShift = 0x65,
	StrictEquals = 0x66,
	Greater = 0x67,
	StringGreater = 0x68,
	Extends = 0x69,
	// From here on the codes have the high bit set, which means that a 16-bit length and operand
	// bytes follow the code.
	GotoFrame = 0x81,
	GetURL = 0x83,
	StoreRegister = 0x87,
	ConstantPool = 0x88,
	WaitForFrame = 0x8A,
	SetTarget = 0x8B,
	GotoLabel = 0x8C,
	WaitForFrame2 = 0x8D,
	DefineFunction2 = 0x8E,
	Try = 0x8F,
	With = 0x94,
	Push = 0x96,
	Jump = 0x99,
	GetURL2 = 0x9A,
	DefineFunction = 0x9B,
	If = 0x9D,
	Call = 0x9E,
	GotoFrame2 = 0x9F,
};

typedef std::vector<uint8_t> Bytes;

// One entry of a Push action.
struct Item
{
	// Tag written ahead of the data; it tells the reader how many bytes to expect and how to read
	// them.
	uint8_t type;
	Bytes data;
};

// Writes the low byte first and keeps only 16 bits, so sizes passed in must stay below 65536.
inline void putU16(Bytes& b, uint32_t v)
{
	b.push_back(uint8_t(v & 0xFF));
	b.push_back(uint8_t((v >> 8) & 0xFF));
}

inline void putU32(Bytes& b, uint32_t v)
{
	putU16(b, v & 0xFFFF);
	putU16(b, v >> 16);
}

// The closing zero marks the end, so text with a zero inside would be read as cut short.
inline void putString(Bytes& b, const std::string& s)
{
	b.insert(b.end(), s.begin(), s.end());
	b.push_back(0);
}

inline Item S(const std::string& s)
{
	Item i{0, {}};
	putString(i.data, s);
	return i;
}
inline Item F(float f)
{
	Item i{1, {}};
	uint32_t bits;
	// Copies the bit pattern; a cast would convert the number instead.
	std::memcpy(&bits, &f, 4);
	putU32(i.data, bits);
	return i;
}
inline Item Null() { return Item{2, {}}; }
inline Item Undef() { return Item{3, {}}; }
inline Item R(uint8_t reg) { return Item{4, {reg}}; }
inline Item B(bool v) { return Item{5, {uint8_t(v ? 1 : 0)}}; }
// A double: the high word first, each word little-endian.
inline Item D(double d)
{
	Item i{6, {}};
	uint64_t bits;
	std::memcpy(&bits, &d, 8);
	// For 1.0 the bits are 3FF00000 00000000, so the bytes are 00 00 F0 3F and then four zeros.
	putU32(i.data, uint32_t(bits >> 32));
	putU32(i.data, uint32_t(bits));
	return i;
}
inline Item I(int32_t v)
{
	Item i{7, {}};
	putU32(i.data, uint32_t(v));
	return i;
}
// A constant-pool index: the short form below 256.
inline Item C(uint16_t index)
{
	// Index 255 is type 8 with one byte; 256 needs type 9 and the bytes 00 01.
	if (index < 256)
		return Item{8, {uint8_t(index)}};
	Item i{9, {}};
	putU16(i.data, index);
	return i;
}

class Asm
{
public:
	// A one-byte action, or a long action with no operands.
	Asm& a(uint8_t code)
	{
		// A long action needs its length field even when it has no operands, so it goes through
		// the other overload with empty data.
		if (code >= 0x80)
			return a(code, Bytes());
		m_code.push_back(code);
		return *this;
	}
	Asm& a(uint8_t code, const Bytes& data)
	{
		m_code.push_back(code);
		putU16(m_code, uint32_t(data.size()));
		m_code.insert(m_code.end(), data.begin(), data.end());
		return *this;
	}
	// Several operations in a row.
	Asm& ops(std::initializer_list<uint8_t> codes)
	{
		for (uint8_t c : codes)
			a(c);
		return *this;
	}
	Asm& push(std::initializer_list<Item> items)
	{
		// All items share one Push action. I(1) alone gives 96 05 00 07 01 00 00 00: code, length
		// 5, type 7, then the value. The last item ends up on top of the stack.
		Bytes data;
		for (const Item& i : items) {
			data.push_back(i.type);
			data.insert(data.end(), i.data.begin(), i.data.end());
		}
		return a(Push, data);
	}
	Asm& pool(const std::vector<std::string>& strings)
	{
		Bytes data;
		putU16(data, uint32_t(strings.size()));
		for (const std::string& s : strings)
			putString(data, s);
		return a(ConstantPool, data);
	}
	Asm& storeRegister(uint8_t reg) { return a(StoreRegister, Bytes{reg}); }
	Asm& gotoFrame(uint16_t frame)
	{
		Bytes d;
		putU16(d, frame);
		return a(GotoFrame, d);
	}
	Asm& gotoFrame2(bool play) { return a(GotoFrame2, Bytes{uint8_t(play ? 1 : 0)}); }
	Asm& withText(uint8_t code, const std::string& text)
	{
		Bytes d;
		putString(d, text);
		return a(code, d);
	}
	Asm& setTarget(const std::string& path) { return withText(SetTarget, path); }
	Asm& gotoLabel(const std::string& label) { return withText(GotoLabel, label); }
	Asm& getUrl(const std::string& url, const std::string& target)
	{
		Bytes d;
		putString(d, url);
		putString(d, target);
		return a(GetURL, d);
	}
	Asm& getUrl2() { return a(GetURL2, Bytes{0}); }

	Asm& label(const std::string& name)
	{
		// Stores the position of whatever is appended next. Using a name again replaces the
		// earlier position for all branches to it.
		m_labels[name] = int(m_code.size());
		return *this;
	}
	Asm& jump(const std::string& target) { return branch(Jump, target); }
	Asm& ifTrue(const std::string& target) { return branch(If, target); }
	// A jump by a raw offset.
	Asm& jumpBy(uint8_t code, int16_t offset)
	{
		Bytes d;
		// The offset counts from the end of this action; a negative one is stored in two's
		// complement, so -5 becomes FB FF.
		putU16(d, uint16_t(offset));
		return a(code, d);
	}

	// With the body following the action.
	Asm& with(const Asm& body)
	{
		// Resolves the body's own branches now. They are relative, so the bytes can be copied to
		// any position.
		const Bytes b = body.bytes();
		Bytes d;
		putU16(d, uint32_t(b.size()));
		// The action's length covers only the two-byte block size. The block itself follows
		// outside it, so it must be appended right after.
		a(With, d);
		m_code.insert(m_code.end(), b.begin(), b.end());
		return *this;
	}

	Asm& function(const std::string& name, const std::vector<std::string>& params, const Asm& body)
	{
		const Bytes b = body.bytes();
		Bytes d;
		putString(d, name);
		putU16(d, uint32_t(params.size()));
		for (const std::string& p : params)
			putString(d, p);
		// The body size is the last operand, and the body comes straight after the action without
		// counting towards its length.
		putU16(d, uint32_t(b.size()));
		a(DefineFunction, d);
		m_code.insert(m_code.end(), b.begin(), b.end());
		return *this;
	}

	Asm& function2(const std::string& name, uint8_t registers, uint16_t flags,
	               const std::vector<std::pair<uint8_t, std::string>>& params, const Asm& body)
	{
		const Bytes b = body.bytes();
		Bytes d;
		putString(d, name);
		putU16(d, uint32_t(params.size()));
		d.push_back(registers);
		putU16(d, flags);
		for (const auto& p : params) {
			// Each parameter is preceded by the register number it is to be loaded into.
			d.push_back(p.first);
			putString(d, p.second);
		}
		putU16(d, uint32_t(b.size()));
		a(DefineFunction2, d);
		m_code.insert(m_code.end(), b.begin(), b.end());
		return *this;
	}

	// Raw bytes, as they stand.
	Asm& raw(const Bytes& bytes)
	{
		m_code.insert(m_code.end(), bytes.begin(), bytes.end());
		return *this;
	}

	Bytes bytes() const
	{
		// Patches a copy and leaves m_code alone, so an assembler can be read more than once and
		// extended in between.
		Bytes out = m_code;
		for (const Fixup& f : m_fixups) {
			const auto it = m_labels.find(f.label);
			// With a jump at position 0, the field is at 3 and the next action at 5, so a label at
			// 8 gives offset 3. An unknown label gives 0, which simply carries on with the next
			// action.
			const int offset = it == m_labels.end() ? 0 : it->second - f.next;
			out[size_t(f.at)] = uint8_t(offset & 0xFF);
			out[size_t(f.at) + 1] = uint8_t((offset >> 8) & 0xFF);
		}
		return out;
	}
	// The bytes with a closing End action.
	Bytes program() const
	{
		// Only whole programs get the End byte; nested bodies use bytes() and are bounded by their
		// size field.
		Bytes out = bytes();
		out.push_back(End);
		return out;
	}

private:
	struct Fixup
	{
		int at;   // the offset field
		int next; // the position of the next action
		std::string label;
	};

	Asm& branch(uint8_t code, const std::string& target)
	{
		m_code.push_back(code);
		putU16(m_code, 2);
		// The code and length are already written, so the current size is where the offset field
		// starts, and the next action begins two bytes later. The zero written below holds the
		// place.
		m_fixups.push_back(Fixup{int(m_code.size()), int(m_code.size()) + 2, target});
		putU16(m_code, 0);
		return *this;
	}

	Bytes m_code;
	std::map<std::string, int> m_labels;
	std::vector<Fixup> m_fixups;
};

} // namespace flashtest
