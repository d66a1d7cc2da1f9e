#pragma once
// Shape records for tests, packed as the SWF format lays them out: style arrays,
// then edge and style-change records with the pen tracked in twips.
#include "ActionAssembler.h"
#include "BitWriter.h"

#include <cstdlib>

namespace flashtest
{

// Signed bits that hold every value (at least 2).
inline int bitsFor(std::initializer_list<int> values)
{
	int bits = 2;
	for (int v : values)
		while (v < -(1 << (bits - 1)) || v >= (1 << (bits - 1)))
			++bits;
	return bits;
}

class ShapeRecords
{
public:
	ShapeRecords(int fill_bits, int line_bits) : m_fill_bits(fill_bits), m_line_bits(line_bits)
	{
		m_w.put(uint32_t(fill_bits), 4);
		m_w.put(uint32_t(line_bits), 4);
	}
	// A style change; a negative style leaves that field out.
	ShapeRecords& change(bool move, int x, int y, int fill0 = -1, int fill1 = -1, int line = -1)
	{
		m_w.put(0, 1);
		uint32_t flags = (move ? 1u : 0u) | (fill0 >= 0 ? 2u : 0u) | (fill1 >= 0 ? 4u : 0u) | (line >= 0 ? 8u : 0u);
		m_w.put(flags, 5);
		if (move) {
			const int bits = bitsFor({x, y});
			m_w.fields(5, bits, {x, y});
			m_x = x;
			m_y = y;
		}
		if (fill0 >= 0)
			m_w.put(uint32_t(fill0), m_fill_bits);
		if (fill1 >= 0)
			m_w.put(uint32_t(fill1), m_fill_bits);
		if (line >= 0)
			m_w.put(uint32_t(line), m_line_bits);
		return *this;
	}
	ShapeRecords& moveTo(int x, int y) { return change(true, x, y); }
	ShapeRecords& lineTo(int x, int y)
	{
		const int dx = x - m_x, dy = y - m_y;
		const int bits = bitsFor({dx, dy});
		m_w.put(1, 1);
		m_w.put(1, 1);
		m_w.put(uint32_t(bits - 2), 4);
		if (dx != 0 && dy != 0) {
			m_w.put(1, 1);
			m_w.puts(dx, bits);
			m_w.puts(dy, bits);
		} else {
			m_w.put(0, 1);
			m_w.put(dx == 0 ? 1 : 0, 1);
			m_w.puts(dx == 0 ? dy : dx, bits);
		}
		m_x = x;
		m_y = y;
		return *this;
	}
	ShapeRecords& curveTo(int cx, int cy, int ax, int ay)
	{
		const int v[4] = {cx - m_x, cy - m_y, ax - cx, ay - cy};
		const int bits = bitsFor({v[0], v[1], v[2], v[3]});
		m_w.put(1, 1);
		m_w.put(0, 1);
		m_w.put(uint32_t(bits - 2), 4);
		for (int d : v)
			m_w.puts(d, bits);
		m_x = ax;
		m_y = ay;
		return *this;
	}
	// The end record; the bytes.
	Bytes end()
	{
		m_w.put(0, 6);
		return m_w.bytes();
	}
	BitWriter& raw() { return m_w; }

private:
	BitWriter m_w;
	int m_fill_bits;
	int m_line_bits;
	int m_x = 0;
	int m_y = 0;
};

inline Bytes solidFills(std::initializer_list<uint32_t> rgb)
{
	Bytes b{uint8_t(rgb.size())};
	for (uint32_t c : rgb) {
		b.push_back(0x00);
		b.push_back(uint8_t(c >> 16));
		b.push_back(uint8_t(c >> 8));
		b.push_back(uint8_t(c));
	}
	return b;
}

// A DefineShape body (after the id): bounds, one solid fill, no lines, and the
// rectangle (0, 0) - (w, h) twips filled with it.
inline Bytes filledRectShape(int w, int h, uint32_t rgb = 0xFF0000)
{
	BitWriter r;
	r.fields(5, 16, {0, w, 0, h});
	Bytes b = r.bytes();
	const Bytes fills = solidFills({rgb});
	b.insert(b.end(), fills.begin(), fills.end());
	b.push_back(0); // no line styles
	const Bytes records =
	    ShapeRecords(1, 0).change(true, 0, 0, 1).lineTo(w, 0).lineTo(w, h).lineTo(0, h).lineTo(0, 0).end();
	b.insert(b.end(), records.begin(), records.end());
	return b;
}

} // namespace flashtest
