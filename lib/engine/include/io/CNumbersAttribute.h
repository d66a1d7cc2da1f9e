#ifndef ENGINE_IO_CNUMBERSATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CNUMBERSATTRIBUTE_H_INCLUDED

#include "io/IAttribute.h"

namespace engine
{
namespace io
{

//! A fixed-length list of floats or integers: the base of the colour and
//! geometric kinds, which differ only in length, element type and a few
//! conversions. Its text form is the elements joined by ", ".
class CNumbersAttribute : public IAttribute
{
public:
	//! count elements, all 0.
	CNumbersAttribute(const char* name, unsigned int count, bool usesFloats);

	int getInt() const override;
	float getFloat() const override;
	bool getBool() const override;
	core::stringc getString() const override;
	core::stringw getStringW() const override;
	video::SColorf getColorf() const override;
	video::SColor getColor() const override;
	core::vector3df getVector() const override;
	core::position2di getPosition() const override;
	core::recti getRect() const override;
	core::quaternion getQuaternion() const override;
	core::matrix4 getMatrix() const override;
	core::triangle3df getTriangle() const override;
	core::line2df getLine2d() const override;
	core::line3df getLine3d() const override;
	core::aabbox3df getBBox() const override;
	core::plane3df getPlane() const override;

	void setInt(int value) override;
	void setFloat(float value) override;
	void setBool(bool value) override { setInt(value ? 1 : 0); }
	//! Reads numbers from the text one after another; elements not reached are 0.
	void setString(const char* text) override;
	using IAttribute::setString;
	void setColor(video::SColorf color) override;
	void setColor(video::SColor color) override;
	void setVector(const core::vector3df& value) override;
	void setPosition(const core::position2di& value) override;
	void setRect(const core::recti& value) override;
	void setQuaternion(const core::quaternion& value) override;
	void setMatrix(const core::matrix4& value) override;
	void setTriangle(const core::triangle3df& value) override;
	void setVector2d(const core::vector2df& value) override;
	void setVector2d(const core::vector2di& value) override;
	void setLine2d(const core::line2df& value) override;
	void setLine2d(const core::line2d<int>& value) override;
	void setLine3d(const core::line3df& value) override;
	void setLine3d(const core::line3d<int>& value) override;
	void setDimension2d(const core::dimension2di& value) override;
	void setBBox(const core::aabbox3df& value) override;
	void setPlane(const core::plane3df& value) override;

	virtual core::array<float> getFloatArray() const;
	virtual core::array<int> getIntArray() const;
	virtual void setBoundingBox(const core::aabbox3df& value) { setBBox(value); }
	virtual void setTriangle3d(const core::triangle3df& value) { setTriangle(value); }
	virtual void setFloatArray(const core::array<float>& values);
	virtual void setIntArray(const core::array<int>& values);
	virtual bool isNumberList() const { return true; }
	virtual bool isFloat() const { return UsesFloats; }

	E_ATTRIBUTE_TYPE getType() const override { return UsesFloats ? EAT_FLOATARRAY : EAT_INTARRAY; }
	const char16_t* getTypeString() const override { return UsesFloats ? u"floatlist" : u"intlist"; }

	core::array<int> Ints;
	core::array<float> Floats;
	unsigned int ElementCount;
	bool UsesFloats;

protected:
	//! Element i as float or integer; 0 beyond the list.
	float elementF(unsigned int i) const;
	int elementI(unsigned int i) const;
	//! Stores v in element i, converted to the list's element type.
	void setElementF(unsigned int i, float v);
	void setElementI(unsigned int i, int v);
	//! All elements 0, then the first min(count, n) from values.
	void assignFloats(const float* values, unsigned int n);
	void assignInts(const int* values, unsigned int n);
};

} // end namespace io
} // end namespace engine

#endif
