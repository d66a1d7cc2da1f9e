/*
 * Checks the value types of the player: the float that refuses non-finite values, matrices,
 * rectangles, colour transforms and colours. Record tests pack bits with a BitWriter, decode them
 * through readRecord and compare the fields; the others set fields directly and check the
 * arithmetic. Expected numbers depend on the units of the format, such as 65536 for a matrix scale
 * of 1, 256 for a colour multiplier of 1 and 20 twips to a pixel.
 */
#include "../support/MemoryFile.h"
#include "flash/stream.h"
#include "flash/types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include "../support/BitWriter.h"

#include <memory>
#include <string>
#include <vector>

using flashtest::BitWriter;

namespace
{

// The reader is a member pointer, so one helper serves types whose read methods have different
// names. The record is returned by value because the source, file and stream end with the call.
// The optional consumed count is in whole bytes, a partly read one included.
template <class Record>
Record readRecord(const std::vector<unsigned char>& bytes, void (Record::*reader)(flash::stream*),
                  int* consumed = nullptr)
{
	flashtest::MemorySource source;
	source.bytes = bytes;
	std::unique_ptr<flash::fl_file> file(flashtest::openMemoryFile(&source));
	flash::stream in(file.get());
	Record r;
	(r.*reader)(&in);
	if (consumed)
		*consumed = in.get_position();
	return r;
}

TEST(FlFloat, StoresNonFiniteValuesAsZero)
{
	// 1 / denorm_min is already past the float range, so the value assigned is infinity.
	flash::fl_float f = 1.0f / std::numeric_limits<float>::denorm_min() * 1e30f;
	EXPECT_EQ(0.0f, float(f));
	f = -2.5f;
	EXPECT_EQ(-2.5f, float(f));
	f = std::numeric_limits<float>::quiet_NaN();
	EXPECT_EQ(0.0f, float(f));
	f = 3.0e38f;
	// 3.0e39 exceeds the float maximum of about 3.4e38, so compound assignment has to filter its
	// result too.
	f *= 10.0f;
	EXPECT_EQ(0.0f, float(f));
}

TEST(Matrix, ReadsTheSwfRecord)
{
	// Two clear flags and a zero translation width make 7 bits, hence one byte consumed.
	BitWriter empty;
	empty.put(0, 1);
	empty.put(0, 1);
	empty.put(0, 5);
	int consumed = 0;
	flash::matrix m = readRecord<flash::matrix>(empty.bytes(), &flash::matrix::read, &consumed);
	EXPECT_TRUE(m.is_identity());
	EXPECT_EQ(1, consumed);

	BitWriter full;
	full.put(1, 1);
	// Scales are signed 16.16: 2 * 65536 needs 18 bits and a sign, hence the width of 19.
	// Translations further down are plain integers and are not divided.
	full.fields(5, 19, {2 * 65536, -65536 / 2});
	full.put(1, 1);
	full.fields(5, 18, {65536, -65536});
	full.fields(5, 12, {100, -200});
	m = readRecord<flash::matrix>(full.bytes(), &flash::matrix::read);
	EXPECT_FLOAT_EQ(2.0f, m.m_[0][0]);
	EXPECT_FLOAT_EQ(-0.5f, m.m_[1][1]);
	EXPECT_FLOAT_EQ(1.0f, m.m_[1][0]);
	EXPECT_FLOAT_EQ(-1.0f, m.m_[0][1]);
	EXPECT_FLOAT_EQ(100.0f, m.m_[0][2]);
	EXPECT_FLOAT_EQ(-200.0f, m.m_[1][2]);
}

TEST(Matrix, ConcatenationInverseScaleAndRotation)
{
	flash::matrix a, b;
	a.set_scale_rotation(2.0f, 3.0f, 0.0f);
	a.m_[0][2] = 10.0f;
	b.m_[0][2] = 5.0f;
	b.m_[1][2] = 1.0f;
	a.concatenate(b); // b first: (x + 5) * 2 + 10
	flash::point p;
	a.transform(&p, flash::point(1.0f, 1.0f));
	EXPECT_FLOAT_EQ(22.0f, p.m_x);
	EXPECT_FLOAT_EQ(6.0f, p.m_y);
	flash::point back;
	a.transform_by_inverse(&back, p);
	EXPECT_FLOAT_EQ(1.0f, back.m_x);
	EXPECT_FLOAT_EQ(1.0f, back.m_y);

	// A zero x scale makes the determinant 0, so no inverse exists; the result falls back to unit
	// scale with the translation negated.
	flash::matrix flat;
	flat.m_[0][0] = 0.0f;
	flat.m_[0][2] = 7.0f;
	flat.m_[1][2] = -3.0f;
	flash::matrix inverse;
	inverse.set_inverse(flat);
	EXPECT_FLOAT_EQ(1.0f, inverse.m_[0][0]);
	EXPECT_FLOAT_EQ(-7.0f, inverse.m_[0][2]);
	EXPECT_FLOAT_EQ(3.0f, inverse.m_[1][2]);

	// A negative determinant is credited to the x scale; otherwise this mirror could equally read
	// as a half turn.
	flash::matrix mirror;
	mirror.m_[0][0] = -1.0f;
	EXPECT_TRUE(mirror.does_flip());
	EXPECT_FLOAT_EQ(-1.0f, mirror.get_x_scale());
	EXPECT_FLOAT_EQ(0.0f, mirror.get_rotation());

	flash::matrix turned;
	turned.set_scale_rotation(1.0f, 1.0f, float(M_PI / 2));
	EXPECT_NEAR(M_PI / 2, turned.get_rotation(), 1e-6);
	// A quarter turn maps (x, y) to (-y, x), so y from 0 to 20 becomes x from -20 to 0.
	flash::rect r(0.0f, 10.0f, 0.0f, 20.0f);
	turned.transform(&r);
	EXPECT_NEAR(-20.0f, r.m_x_min, 1e-4);
	EXPECT_NEAR(0.0f, r.m_x_max, 1e-4);
	EXPECT_NEAR(10.0f, r.m_y_max, 1e-4);
}

TEST(Rect, ReadsCornersAndSizes)
{
	BitWriter w;
	w.fields(5, 15, {0, 11000, -20, 8000});
	flash::rect r = readRecord<flash::rect>(w.bytes(), &flash::rect::read);
	EXPECT_FLOAT_EQ(11000.0f, r.width());
	EXPECT_FLOAT_EQ(8020.0f, r.height());
	EXPECT_FLOAT_EQ(0.0f, r.get_corner(3).m_x);
	EXPECT_FLOAT_EQ(8000.0f, r.get_corner(3).m_y);
	r.twips_to_pixels();
	EXPECT_FLOAT_EQ(550.0f, r.m_x_max);
}

TEST(Cxform, ReadsWithAndWithoutAlpha)
{
	BitWriter multiply;
	multiply.put(0, 1);                    // no add
	multiply.put(1, 1);                    // multiply
	multiply.fields(4, 10, {256, 128, 0}); // 256 needs ten signed bits
	flash::cxform c = readRecord<flash::cxform>(multiply.bytes(), &flash::cxform::read_rgb);
	EXPECT_FLOAT_EQ(1.0f, c.m_[0][0]);
	EXPECT_FLOAT_EQ(0.5f, c.m_[1][0]);
	// read_rgb carries no alpha terms, so alpha keeps multiplier 1 and, below, addend 0.
	EXPECT_FLOAT_EQ(1.0f, c.m_[3][0]);

	BitWriter add;
	add.put(1, 1);
	add.put(0, 1);
	add.fields(4, 9, {-255, 1, 2});
	c = readRecord<flash::cxform>(add.bytes(), &flash::cxform::read_rgb);
	EXPECT_FLOAT_EQ(-255.0f, c.m_[0][1]);
	EXPECT_FLOAT_EQ(0.0f, c.m_[3][1]);

	BitWriter alpha;
	alpha.put(1, 1);
	alpha.put(1, 1);
	// With both flags set, the four multipliers come before the four addends: 128 / 256 = 0.5,
	// while -30 is taken as it is.
	alpha.fields(4, 10, {128, 128, 128, 128, 0, -10, -20, -30});
	c = readRecord<flash::cxform>(alpha.bytes(), &flash::cxform::read_rgba);
	EXPECT_FLOAT_EQ(0.5f, c.m_[3][0]);
	EXPECT_FLOAT_EQ(-30.0f, c.m_[3][1]);
}

TEST(Cxform, TransformsClampsAndConcatenates)
{
	flash::cxform twice;
	for (int i = 0; i < 4; ++i)
		twice.m_[i][0] = 2.0f;
	// Doubling gives 400 for red and 510 for alpha, both held at 255.
	const flash::rgba out = twice.transform(flash::rgba(200, 100, 50, 255));
	EXPECT_EQ(flash::rgba(255, 200, 100, 255), out);

	flash::cxform a, b;
	a.m_[0][0] = 0.5f;
	a.m_[0][1] = 10.0f;
	b.m_[0][0] = 2.0f;
	b.m_[0][1] = 4.0f;
	a.concatenate(b); // b first: (c * 2 + 4) * 0.5 + 10
	EXPECT_FLOAT_EQ(1.0f, a.m_[0][0]);
	EXPECT_FLOAT_EQ(12.0f, a.m_[0][1]);

	flash::cxform wild;
	wild.m_[1][0] = 3.0f;
	wild.m_[1][1] = -300.0f;
	wild.clamp();
	EXPECT_FLOAT_EQ(1.0f, wild.m_[1][0]);
	EXPECT_FLOAT_EQ(-255.0f, wild.m_[1][1]);
}

TEST(Rgba, NumbersRecordsAndLerp)
{
	const flash::rgba c(double(0x123456));
	EXPECT_EQ(flash::rgba(0x12, 0x34, 0x56, 255), c);

	flashtest::MemorySource source;
	source.bytes = {1, 2, 3, 4, 5, 6, 7};
	std::unique_ptr<flash::fl_file> file(flashtest::openMemoryFile(&source));
	flash::stream in(file.get());
	flash::rgba r;
	// The tag code decides the size: this read takes three bytes, so the next colour starts at 4.
	r.read(&in, 22); // DefineShape2: no alpha
	EXPECT_EQ(flash::rgba(1, 2, 3, 255), r);
	r.read(&in, 32); // DefineShape3: alpha
	EXPECT_EQ(flash::rgba(4, 5, 6, 7), r);

	flash::rgba mid;
	// Halves round up: 127.5 becomes 128 and 1.5 becomes 2.
	mid.set_lerp(flash::rgba(0, 0, 0, 0), flash::rgba(255, 100, 3, 255), 0.5f);
	EXPECT_EQ(flash::rgba(128, 50, 2, 128), mid);
}

} // namespace
