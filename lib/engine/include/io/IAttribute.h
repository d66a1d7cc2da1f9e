/*
 * Lets code that holds a value of unknown kind read or write it as any supported type without
 * casting. The value getters default to a fixed neutral result and the setters to doing nothing,
 * so a kind overrides just the conversions it can make. Text is the exception: the 8-bit getter
 * goes through the 16-bit one, and the 16-bit setter goes through the 8-bit one. A kind must still
 * state its type and type name, which have no default.
 */
#ifndef ENGINE_IO_IATTRIBUTE_H_INCLUDED
#define ENGINE_IO_IATTRIBUTE_H_INCLUDED

#include "IReferenceCounted.h"
#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "core/array.h"
#include "core/dimension2d.h"
#include "core/line2d.h"
#include "core/line3d.h"
#include "core/plane3d.h"
#include "core/position2d.h"
#include "core/quaternion.h"
#include "core/rect.h"
#include "core/string.h"
#include "core/triangle3d.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "io/EAttributes.h"
#include "video/SColor.h"

namespace engine
{
namespace video
{
class ITexture;
} // end namespace video

namespace io
{

//! One named, typed value of an attribute list. Every kind converts its value
//! to and from every other representation; what a kind does not convert gives
//! the neutral value of the requested type.
class IAttribute : public virtual IReferenceCounted
{
public:
	// AttrName starts empty here, so a derived constructor has to store the name it is given.
	IAttribute() : AddFlag(false) {}
	// Virtual so that deleting through a base pointer also runs the derived destructor, which
	// CTextureAttribute declares.
	virtual ~IAttribute() {}

	virtual int getInt() const { return 0; }
	virtual float getFloat() const { return 0.0f; }
	// Neutral for colours is opaque white, all four channels at their maximum, not zero;
	// getColor() gives the same in 0 to 255 form.
	virtual video::SColorf getColorf() const { return video::SColorf(1.0f, 1.0f, 1.0f, 1.0f); }
	virtual video::SColor getColor() const { return video::SColor(255, 255, 255, 255); }
	//! The 16-bit text narrowed.
	virtual core::stringc getString() const { return core::stringc(getStringW().c_str()); }
	// Overriding this also serves the default getString(); overriding getString() alone leaves the
	// 16-bit form empty.
	virtual core::stringw getStringW() const { return core::stringw(); }
	virtual core::array<core::stringw> getArray() const { return core::array<core::stringw>(); }
	virtual bool getBool() const { return false; }
	// The default leaves out unwritten, so a caller must not count on the buffer being filled.
	virtual void getBinary(void* out, int maxSize) const {}
	virtual core::vector3df getVector() const { return core::vector3df(); }
	virtual core::position2di getPosition() const { return core::position2di(); }
	virtual core::recti getRect() const { return core::recti(); }
	virtual core::quaternion getQuaternion() const { return core::quaternion(); }
	virtual core::matrix4 getMatrix() const { return core::matrix4(); }
	virtual core::triangle3df getTriangle() const { return core::triangle3df(); }
	virtual core::vector2df getVector2d() const { return core::vector2df(); }
	// Needs its own name because C++ cannot overload on return type alone; the setters share
	// setVector2d.
	virtual core::vector2di getVector2di() const { return core::vector2di(); }
	virtual core::line2df getLine2d() const { return core::line2df(); }
	// Neutral here is the line from (0, 0) to (1, 1), not a zero-length one.
	virtual core::line2d<int> getLine2di() const { return core::line2d<int>(0, 0, 1, 1); }
	virtual core::line3df getLine3d() const { return core::line3df(); }
	virtual core::line3d<int> getLine3di() const { return core::line3d<int>(0, 0, 0, 1, 1, 1); }
	virtual core::dimension2di getDimension2d() const { return core::dimension2di(); }
	virtual core::aabbox3df getBBox() const { return core::aabbox3df(); }
	virtual core::plane3df getPlane() const { return core::plane3df(); }
	virtual video::ITexture* getTexture() const { return 0; }
	virtual const char* getEnum() const { return 0; }
	virtual void* getUserPointer() const { return 0; }

	virtual void setInt(int value) {}
	virtual void setFloat(float value) {}
	// A kind that overrides this hides the 16-bit overload, hence the using declarations in
	// derived classes.
	virtual void setString(const char* text) {}
	//! Narrows the text and hands it to setString(const char*).
	virtual void setString(const char16_t* text);
	virtual void setArray(const core::array<core::stringw>& value) {}
	// Neither colour overload forwards to the other, so a kind that accepts both forms must
	// override both.
	virtual void setColor(video::SColorf color) {}
	virtual void setColor(video::SColor color) {}
	virtual void setBool(bool value) {}
	virtual void setBinary(const void* data, int size) {}
	virtual void setVector(const core::vector3df& value) {}
	virtual void setPosition(const core::position2di& value) {}
	virtual void setRect(const core::recti& value) {}
	virtual void setQuaternion(const core::quaternion& value) {}
	virtual void setMatrix(const core::matrix4& value) {}
	virtual void setTriangle(const core::triangle3df& value) {}
	virtual void setVector2d(const core::vector2df& value) {}
	virtual void setVector2d(const core::vector2di& value) {}
	virtual void setLine2d(const core::line2df& value) {}
	virtual void setLine2d(const core::line2d<int>& value) {}
	virtual void setLine3d(const core::line3df& value) {}
	virtual void setLine3d(const core::line3d<int>& value) {}
	virtual void setDimension2d(const core::dimension2di& value) {}
	virtual void setBBox(const core::aabbox3df& value) {}
	virtual void setPlane(const core::plane3df& value) {}
	virtual void setUserPointer(void* value) {}
	virtual void setEnum(const char* value, const char* const* literals) {}
	virtual void setTexture(video::ITexture* value) {}

	virtual E_ATTRIBUTE_TYPE getType() const = 0;
	//! Type name as used for XML elements ("int", "vector3d" ...).
	virtual const char16_t* getTypeString() const = 0;

	core::stringc AttrName;
	//! The flag given to the list's add operation; kept, read by nothing.
	bool AddFlag;
};

} // end namespace io
} // end namespace engine

#endif
