#pragma once
// The body of a font tag for tests that need a movie's own glyph shapes.
#include "../support/MovieFixture.h"

#include <string>

namespace flashtest
{

// DefineFont2 (or 3) of two square glyphs 'A' and 'B' with 8-bit codes, layout
// and one kerning pair.
inline Bytes fontBody(int id, bool layout, int code_table_shift = 0)
{
	Bytes b;
	flashtest::putU16(b, uint32_t(id));
	b.push_back(uint8_t(layout ? 0x80 : 0x00));
	b.push_back(0); // language
	b.push_back(4);
	for (char c : std::string("Test"))
		b.push_back(uint8_t(c));
	flashtest::putU16(b, 2);
	const Bytes shape = flashtest::ShapeRecords(1, 0)
	                        .change(true, 0, 0, -1, 1)
	                        .lineTo(1024, 0)
	                        .lineTo(1024, 1024)
	                        .lineTo(0, 1024)
	                        .lineTo(0, 0)
	                        .end();
	flashtest::putU16(b, 6);
	flashtest::putU16(b, uint32_t(6 + shape.size()));
	flashtest::putU16(b, uint32_t(6 + 2 * shape.size() + size_t(code_table_shift)));
	b.insert(b.end(), shape.begin(), shape.end());
	b.insert(b.end(), shape.begin(), shape.end());
	b.push_back('A');
	b.push_back('B');
	if (layout) {
		for (int v : {800, 200, 10, 600, 700})
			flashtest::putU16(b, uint32_t(v) & 0xFFFF);
		for (int i = 0; i < 2; ++i) {
			const Bytes r = flashtest::rectRecord(0, 1024, 0, 1024);
			b.insert(b.end(), r.begin(), r.end());
		}
		flashtest::putU16(b, 1);
		b.push_back('A');
		b.push_back('B');
		flashtest::putU16(b, uint32_t(-50) & 0xFFFF);
	}
	return b;
}

} // namespace flashtest
