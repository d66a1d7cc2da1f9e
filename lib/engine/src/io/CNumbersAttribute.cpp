/*
 * Keeps a fixed number of values, all floats or all ints, and presents them as vectors, colours,
 * rectangles, matrices, text and other types. The constructor fills only the list that UsesFloats
 * selects, so that flag must be consulted before touching Floats or Ints. The element methods do
 * this and convert between the two kinds. Structured setters lay their value out in a small array
 * and pass it to assignFloats or assignInts; the matching getters rely on the same element order.
 */
#include "io/CNumbersAttribute.h"

#include "attributeText.h"

namespace engine
{
namespace io
{

CNumbersAttribute::CNumbersAttribute(const char* name, unsigned int count, bool usesFloats)
    : ElementCount(count), UsesFloats(usesFloats)
{
	AttrName = name;
	for (unsigned int i = 0; i < count; ++i) {
		if (UsesFloats)
			Floats.push_back(0.0f);
		else
			Ints.push_back(0);
	}
}

// An index past the count reads as 0, which lets the getters ask for more elements than the list
// holds: getVector on a two-element list gets 0 for Z.
float CNumbersAttribute::elementF(unsigned int i) const
{
	if (i >= ElementCount)
		return 0.0f;
	return UsesFloats ? Floats[i] : static_cast<float>(Ints[i]);
}

int CNumbersAttribute::elementI(unsigned int i) const
{
	if (i >= ElementCount)
		return 0;
	return UsesFloats ? core::toS32(Floats[i]) : Ints[i];
}

// There is no range check here, unlike in elementF, so i must be below ElementCount. The callers
// in this file take i from a loop bounded by it.
void CNumbersAttribute::setElementF(unsigned int i, float v)
{
	if (UsesFloats)
		Floats[i] = v;
	else
		Ints[i] = core::toS32(v);
}

void CNumbersAttribute::setElementI(unsigned int i, int v)
{
	if (UsesFloats)
		Floats[i] = static_cast<float>(v);
	else
		Ints[i] = v;
}

// Writes the whole list whatever n is: surplus input is ignored and elements without input become
// 0. With four elements and n = 2, elements 2 and 3 are zeroed. Since values is not read at or
// past n, it may be null when n is 0.
void CNumbersAttribute::assignFloats(const float* values, unsigned int n)
{
	for (unsigned int i = 0; i < ElementCount; ++i)
		setElementF(i, i < n ? values[i] : 0.0f);
}

void CNumbersAttribute::assignInts(const int* values, unsigned int n)
{
	for (unsigned int i = 0; i < ElementCount; ++i)
		setElementI(i, i < n ? values[i] : 0);
}

int CNumbersAttribute::getInt() const { return elementI(0); }

float CNumbersAttribute::getFloat() const { return elementF(0); }

// True as soon as one element is nonzero, so 0, 0, 5 is true. Floats are judged by core::isZeroExp
// instead of a plain comparison with 0, and an empty list is false.
bool CNumbersAttribute::getBool() const
{
	for (unsigned int i = 0; i < ElementCount; ++i)
		if (UsesFloats ? !core::isZeroExp(Floats[i]) : Ints[i] != 0)
			return true;
	return false;
}

core::stringc CNumbersAttribute::getString() const { return attrtext::narrow(getStringW()); }

// Joins the elements with a comma and a space, such as "1, 2, 3". setString skips these
// separators, so it can read the text back.
core::stringw CNumbersAttribute::getStringW() const
{
	core::stringw out;
	for (unsigned int i = 0; i < ElementCount; ++i) {
		if (i)
			out.append(u", ");
		out.append(UsesFloats ? attrtext::floatText(Floats[i]) : core::stringw(Ints[i]));
	}
	return out;
}

void CNumbersAttribute::setString(const char* text)
{
	// Clearing first means that null text, or text with too few numbers, leaves zeros and not old
	// values: "3, -4" in a three-element list gives 3, -4, 0.
	assignInts(0, 0);
	if (!text)
		return;
	const char* p = text;
	for (unsigned int i = 0; i < ElementCount && *p; ++i) {
		// Anything that cannot start a number here, meaning neither a minus sign nor a digit, is
		// skipped as a separator.
		while (*p && *p != '-' && !(*p >= '0' && *p <= '9'))
			++p;
		if (!*p)
			break;
		float value = 0.0f;
		p = core::fast_atof_move(p, value);
		setElementF(i, value);
	}
}

void CNumbersAttribute::setInt(int value)
{
	for (unsigned int i = 0; i < ElementCount; ++i)
		setElementI(i, value);
}

void CNumbersAttribute::setFloat(float value)
{
	for (unsigned int i = 0; i < ElementCount; ++i)
		setElementF(i, value);
}

// Int lists hold channels as 0 to 255 and are scaled down, so 51 becomes 0.2; float lists are
// taken as they are. A list of three elements gives 0 for the fourth channel, alpha.
video::SColorf CNumbersAttribute::getColorf() const
{
	float c[4];
	for (unsigned int i = 0; i < 4; ++i)
		c[i] = UsesFloats ? elementF(i) : static_cast<float>(elementI(i)) / 255.0f;
	return video::SColorf(c[0], c[1], c[2], c[3]);
}

video::SColor CNumbersAttribute::getColor() const
{
	const video::SColorf f = getColorf();
	// Scales 1.0 to 255 and keeps the low eight bits, so a result outside 0 to 255 wraps and is
	// not clamped: 256 becomes 0.
	auto byte = [](float v) { return static_cast<unsigned>(core::toS32(v * 255.0f)) & 0xFFu; };
	// Alpha goes first in this constructor call, although the list stores it last.
	return video::SColor(byte(f.a), byte(f.r), byte(f.g), byte(f.b));
}

core::vector3df CNumbersAttribute::getVector() const { return core::vector3df(elementF(0), elementF(1), elementF(2)); }

core::position2di CNumbersAttribute::getPosition() const { return core::position2di(elementI(0), elementI(1)); }

// Elements are left, top, right, bottom. The two fallbacks are separate, so a three-element list
// supplies its own right edge and repeats only the Y.
core::recti CNumbersAttribute::getRect() const
{
	core::recti r;
	r.TopLeft = core::position2di(elementI(0), elementI(1));
	// A list too short for the second corner repeats the first.
	r.BottomRight.X = ElementCount > 2 ? elementI(2) : r.TopLeft.X;
	r.BottomRight.Y = ElementCount > 3 ? elementI(3) : r.TopLeft.Y;
	return r;
}

core::quaternion CNumbersAttribute::getQuaternion() const
{
	return core::quaternion(elementF(0), elementF(1), elementF(2), elementF(3));
}

core::matrix4 CNumbersAttribute::getMatrix() const
{
	core::matrix4 m;
	// A list shorter than 16 leaves the remaining entries as the default constructor set them,
	// where the other getters would see zeros.
	for (unsigned int i = 0; i < 16 && i < ElementCount; ++i)
		m[i] = elementF(i);
	return m;
}

// Three consecutive elements per corner, in the order A, B, C that setTriangle writes.
core::triangle3df CNumbersAttribute::getTriangle() const
{
	return core::triangle3df(core::vector3df(elementF(0), elementF(1), elementF(2)),
	                         core::vector3df(elementF(3), elementF(4), elementF(5)),
	                         core::vector3df(elementF(6), elementF(7), elementF(8)));
}

core::line2df CNumbersAttribute::getLine2d() const
{
	return core::line2df(elementF(0), elementF(1), elementF(2), elementF(3));
}

core::line3df CNumbersAttribute::getLine3d() const
{
	return core::line3df(elementF(0), elementF(1), elementF(2), elementF(3), elementF(4), elementF(5));
}

// The corners are returned as stored, without sorting them into a minimum and a maximum.
core::aabbox3df CNumbersAttribute::getBBox() const
{
	core::aabbox3df box;
	box.MinCorner = core::vector3df(elementF(0), elementF(1), elementF(2));
	box.MaxCorner = core::vector3df(elementF(3), elementF(4), elementF(5));
	return box;
}

core::plane3df CNumbersAttribute::getPlane() const
{
	core::plane3df plane;
	plane.Normal = core::vector3df(elementF(0), elementF(1), elementF(2));
	plane.D = elementF(3);
	return plane;
}

// Stores red, green, blue, alpha in both modes, the order getColorf expects. An int list gets each
// channel times 255, so 1.0 is kept as 255.
void CNumbersAttribute::setColor(video::SColorf color)
{
	if (UsesFloats) {
		const float v[4] = {color.r, color.g, color.b, color.a};
		assignFloats(v, 4);
	} else {
		const int v[4] = {core::toS32(color.r * 255.0f), core::toS32(color.g * 255.0f), core::toS32(color.b * 255.0f),
		                  core::toS32(color.a * 255.0f)};
		assignInts(v, 4);
	}
}

// The reverse scaling of the overload above: a float list receives 51 as 0.2, while an int list
// takes the channels unchanged.
void CNumbersAttribute::setColor(video::SColor color)
{
	if (UsesFloats) {
		const float v[4] = {color.R / 255.0f, color.G / 255.0f, color.B / 255.0f, color.A / 255.0f};
		assignFloats(v, 4);
	} else {
		const int v[4] = {color.R, color.G, color.B, color.A};
		assignInts(v, 4);
	}
}

void CNumbersAttribute::setVector(const core::vector3df& value)
{
	const float v[3] = {value.X, value.Y, value.Z};
	assignFloats(v, 3);
}

// Passes ints even if the list holds floats; setElementI converts each one to the kind in use.
void CNumbersAttribute::setPosition(const core::position2di& value)
{
	const int v[2] = {value.X, value.Y};
	assignInts(v, 2);
}

void CNumbersAttribute::setRect(const core::recti& value)
{
	const int v[4] = {value.TopLeft.X, value.TopLeft.Y, value.BottomRight.X, value.BottomRight.Y};
	assignInts(v, 4);
}

void CNumbersAttribute::setQuaternion(const core::quaternion& value)
{
	const float v[4] = {value.X, value.Y, value.Z, value.W};
	assignFloats(v, 4);
}

// The matrix supplies 16 floats; a shorter list keeps only the leading ones.
void CNumbersAttribute::setMatrix(const core::matrix4& value) { assignFloats(value.pointer(), 16); }

void CNumbersAttribute::setTriangle(const core::triangle3df& value)
{
	const float v[9] = {value.CornerA.X, value.CornerA.Y, value.CornerA.Z, value.CornerB.X, value.CornerB.Y,
	                    value.CornerB.Z, value.CornerC.X, value.CornerC.Y, value.CornerC.Z};
	assignFloats(v, 9);
}

void CNumbersAttribute::setVector2d(const core::vector2df& value)
{
	const float v[2] = {value.X, value.Y};
	assignFloats(v, 2);
}

void CNumbersAttribute::setVector2d(const core::vector2di& value)
{
	const int v[2] = {value.X, value.Y};
	assignInts(v, 2);
}

// Start comes before End in all the line setters, matching how getLine2d and getLine3d hand the
// elements on.
void CNumbersAttribute::setLine2d(const core::line2df& value)
{
	const float v[4] = {value.Start.X, value.Start.Y, value.End.X, value.End.Y};
	assignFloats(v, 4);
}

void CNumbersAttribute::setLine2d(const core::line2d<int>& value)
{
	const int v[4] = {value.Start.X, value.Start.Y, value.End.X, value.End.Y};
	assignInts(v, 4);
}

void CNumbersAttribute::setLine3d(const core::line3df& value)
{
	const float v[6] = {value.Start.X, value.Start.Y, value.Start.Z, value.End.X, value.End.Y, value.End.Z};
	assignFloats(v, 6);
}

void CNumbersAttribute::setLine3d(const core::line3d<int>& value)
{
	const int v[6] = {value.Start.X, value.Start.Y, value.Start.Z, value.End.X, value.End.Y, value.End.Z};
	assignInts(v, 6);
}

void CNumbersAttribute::setDimension2d(const core::dimension2di& value)
{
	const int v[2] = {value.Width, value.Height};
	assignInts(v, 2);
}

void CNumbersAttribute::setBBox(const core::aabbox3df& value)
{
	const float v[6] = {value.MinCorner.X, value.MinCorner.Y, value.MinCorner.Z,
	                    value.MaxCorner.X, value.MaxCorner.Y, value.MaxCorner.Z};
	assignFloats(v, 6);
}

// The normal takes elements 0 to 2 and D takes element 3, as getPlane reads them.
void CNumbersAttribute::setPlane(const core::plane3df& value)
{
	const float v[4] = {value.Normal.X, value.Normal.Y, value.Normal.Z, value.D};
	assignFloats(v, 4);
}

// Returns a converted copy, so changing the array does not touch the attribute.
core::array<float> CNumbersAttribute::getFloatArray() const
{
	core::array<float> out;
	for (unsigned int i = 0; i < ElementCount; ++i)
		out.push_back(elementF(i));
	return out;
}

core::array<int> CNumbersAttribute::getIntArray() const
{
	core::array<int> out;
	for (unsigned int i = 0; i < ElementCount; ++i)
		out.push_back(elementI(i));
	return out;
}

// Does not resize the attribute: ElementCount stays, so a longer array is cut and a shorter one is
// filled up with zeros.
void CNumbersAttribute::setFloatArray(const core::array<float>& values)
{
	assignFloats(values.const_pointer(), values.size());
}

void CNumbersAttribute::setIntArray(const core::array<int>& values)
{
	assignInts(values.const_pointer(), values.size());
}

} // end namespace io
} // end namespace engine
