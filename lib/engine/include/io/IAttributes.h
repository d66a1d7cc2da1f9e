#ifndef ENGINE_IO_IATTRIBUTES_H_INCLUDED
#define ENGINE_IO_IATTRIBUTES_H_INCLUDED
// Typed attribute lists: how scene nodes, materials and scene files describe
// and configure objects. Lists hold their attributes; callers only ever get
// values, never attribute objects. Reading from XML never fails once the
// reader is valid, and never makes more than the text can fill.

#include "IReferenceCounted.h"
#include "io/IAttribute.h"
#include "io/IXMLReader.h"

namespace engine
{
namespace video
{
class ITexture;
} // end namespace video

namespace io
{

class IXMLWriter;

//! An ordered list of named, typed values. Any value can be read as any type
//! (the kinds convert); absent names give neutral values, invalid indices are
//! ignored. Names are matched exactly; the first of equal names wins.
class IAttributes : public virtual IReferenceCounted
{
public:
	virtual int getAttributeCount() const = 0;
	//! Null when index is not below the count.
	virtual const char* getAttributeName(int index) = 0;
	//! EAT_UNKNOWN when absent.
	virtual E_ATTRIBUTE_TYPE getAttributeType(const char* attributeName) = 0;
	virtual E_ATTRIBUTE_TYPE getAttributeType(int index) = 0;
	//! "unknown" when absent.
	virtual const char16_t* getAttributeTypeString(const char* attributeName) = 0;
	virtual const char16_t* getAttributeTypeString(int index) = 0;
	virtual bool existsAttribute(const char* attributeName) = 0;
	//! Index or -1.
	virtual int findAttribute(const char* attributeName) = 0;
	//! Drops every attribute.
	virtual void clear() = 0;

	//! Reads the list from an element (named "attributes" unless tagName says
	//! otherwise) and its children; the list is cleared first. With
	//! readCurrentElementOnly the reader must stand on that element.
	virtual bool read(IXMLReader* reader, bool readCurrentElementOnly = false, const char16_t* tagName = 0) = 0;
	//! Writes the list as such an element.
	virtual bool write(IXMLWriter* writer, bool writeXMLHeader = false, const char16_t* tagName = 0) = 0;

	// int
	virtual void addInt(const char* attributeName, int value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, int value) = 0;
	virtual int getAttributeAsInt(const char* attributeName) = 0;
	virtual int getAttributeAsInt(int index) = 0;
	virtual void setAttribute(int index, int value) = 0;

	// float
	virtual void addFloat(const char* attributeName, float value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, float value) = 0;
	virtual float getAttributeAsFloat(const char* attributeName) = 0;
	virtual float getAttributeAsFloat(int index) = 0;
	virtual void setAttribute(int index, float value) = 0;

	// 8-bit text; setting a null text removes the attribute
	virtual void addString(const char* attributeName, const char* value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, const char* value) = 0;
	virtual core::stringc getAttributeAsString(const char* attributeName) = 0;
	//! Copies the text and its terminator; target must have room for it.
	virtual void getAttributeAsString(const char* attributeName, char* target) = 0;
	virtual core::stringc getAttributeAsString(int index) = 0;
	virtual void setAttribute(int index, const char* value) = 0;

	// 16-bit text; setting a null text removes the attribute
	virtual void addString(const char* attributeName, const char16_t* value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, const char16_t* value) = 0;
	virtual core::stringw getAttributeAsStringW(const char* attributeName) = 0;
	virtual void getAttributeAsStringW(const char* attributeName, char16_t* target) = 0;
	virtual core::stringw getAttributeAsStringW(int index) = 0;
	virtual void setAttribute(int index, const char16_t* value) = 0;

	// binary data
	virtual void addBinary(const char* attributeName, void* data, int dataSizeInBytes, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, void* data, int dataSizeInBytes) = 0;
	virtual void getAttributeAsBinaryData(const char* attributeName, void* outData, int maxSizeInBytes) = 0;
	virtual void getAttributeAsBinaryData(int index, void* outData, int maxSizeInBytes) = 0;
	virtual void setAttribute(int index, void* data, int dataSizeInBytes) = 0;

	// array of 16-bit texts
	virtual void addArray(const char* attributeName, const core::array<core::stringw>& value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, const core::array<core::stringw>& value) = 0;
	virtual core::array<core::stringw> getAttributeAsArray(const char* attributeName) = 0;
	virtual core::array<core::stringw> getAttributeAsArray(int index) = 0;
	virtual void setAttribute(int index, const core::array<core::stringw>& value) = 0;

	// bool
	virtual void addBool(const char* attributeName, bool value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, bool value) = 0;
	virtual bool getAttributeAsBool(const char* attributeName) = 0;
	virtual bool getAttributeAsBool(int index) = 0;
	virtual void setAttribute(int index, bool value) = 0;

	// enumeration: a text and its literals (a list ended by a null pointer)
	virtual void addEnum(const char* attributeName, const char* enumValue, const char* const* enumerationLiterals,
	                     bool flag = false) = 0;
	virtual void addEnum(const char* attributeName, int enumValue, const char* const* enumerationLiterals,
	                     bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, const char* enumValue,
	                          const char* const* enumerationLiterals) = 0;
	//! The current literal text; null when absent.
	virtual const char* getAttributeAsEnumeration(const char* attributeName) = 0;
	//! Index of the text in the given literals (exact comparison); -1 otherwise.
	virtual int getAttributeAsEnumeration(const char* attributeName, const char* const* enumerationLiteralsToUse) = 0;
	virtual int getAttributeAsEnumeration(int index, const char* const* enumerationLiteralsToUse) = 0;
	virtual const char* getAttributeAsEnumeration(int index) = 0;
	//! Copies the literals of an enumeration attribute; out is left alone otherwise.
	virtual void getAttributeEnumerationLiteralsOfEnumeration(const char* attributeName,
	                                                          core::array<core::stringc>& outLiterals) = 0;
	virtual void getAttributeEnumerationLiteralsOfEnumeration(int index, core::array<core::stringc>& outLiterals) = 0;
	virtual void setAttribute(int index, const char* enumValue, const char* const* enumerationLiterals) = 0;

	// SColor
	virtual void addColor(const char* attributeName, video::SColor value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, video::SColor color) = 0;
	virtual video::SColor getAttributeAsColor(const char* attributeName) = 0;
	virtual video::SColor getAttributeAsColor(int index) = 0;
	virtual void setAttribute(int index, video::SColor color) = 0;

	// SColorf
	virtual void addColorf(const char* attributeName, video::SColorf value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, video::SColorf color) = 0;
	virtual video::SColorf getAttributeAsColorf(const char* attributeName) = 0;
	virtual video::SColorf getAttributeAsColorf(int index) = 0;
	virtual void setAttribute(int index, video::SColorf color) = 0;

	// vector3d
	virtual void addVector3d(const char* attributeName, core::vector3df value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, core::vector3df v) = 0;
	virtual core::vector3df getAttributeAsVector3d(const char* attributeName) = 0;
	virtual core::vector3df getAttributeAsVector3d(int index) = 0;
	virtual void setAttribute(int index, core::vector3df v) = 0;

	// position2d
	virtual void addPosition2d(const char* attributeName, core::position2di value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, core::position2di v) = 0;
	virtual core::position2di getAttributeAsPosition2d(const char* attributeName) = 0;
	virtual core::position2di getAttributeAsPosition2d(int index) = 0;
	virtual void setAttribute(int index, core::position2di v) = 0;

	// rect
	virtual void addRect(const char* attributeName, core::recti value, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, core::recti v) = 0;
	virtual core::recti getAttributeAsRect(const char* attributeName) = 0;
	virtual core::recti getAttributeAsRect(int index) = 0;
	virtual void setAttribute(int index, core::recti v) = 0;

	// matrix
	virtual void addMatrix(const char* attributeName, const core::matrix4& v, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, const core::matrix4& v) = 0;
	virtual core::matrix4 getAttributeAsMatrix(const char* attributeName) = 0;
	virtual core::matrix4 getAttributeAsMatrix(int index) = 0;
	virtual void setAttribute(int index, const core::matrix4& v) = 0;

	// quaternion
	virtual void addQuaternion(const char* attributeName, core::quaternion v, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, core::quaternion v) = 0;
	virtual core::quaternion getAttributeAsQuaternion(const char* attributeName) = 0;
	virtual core::quaternion getAttributeAsQuaternion(int index) = 0;
	virtual void setAttribute(int index, core::quaternion v) = 0;

	// box3d
	virtual void addBox(const char* attributeName, core::aabbox3df v, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, core::aabbox3df v) = 0;
	virtual core::aabbox3df getAttributeAsBox(const char* attributeName) = 0;
	virtual core::aabbox3df getAttributeAsBox(int index) = 0;
	virtual void setAttribute(int index, core::aabbox3df v) = 0;

	// plane
	virtual void addPlane(const char* attributeName, core::plane3df v, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, core::plane3df v) = 0;
	virtual core::plane3df getAttributeAsPlane(const char* attributeName) = 0;
	virtual core::plane3df getAttributeAsPlane(int index) = 0;
	virtual void setAttribute(int index, core::plane3df v) = 0;

	// triangle
	virtual void addTriangle(const char* attributeName, core::triangle3df v, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, core::triangle3df v) = 0;
	virtual core::triangle3df getAttributeAsTriangle(const char* attributeName) = 0;
	virtual core::triangle3df getAttributeAsTriangle(int index) = 0;
	virtual void setAttribute(int index, core::triangle3df v) = 0;

	// line2d
	virtual void addLine2d(const char* attributeName, core::line2df v, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, core::line2df v) = 0;
	virtual core::line2df getAttributeAsLine2d(const char* attributeName) = 0;
	virtual core::line2df getAttributeAsLine2d(int index) = 0;
	virtual void setAttribute(int index, core::line2df v) = 0;

	// line3d
	virtual void addLine3d(const char* attributeName, core::line3df v, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, core::line3df v) = 0;
	virtual core::line3df getAttributeAsLine3d(const char* attributeName) = 0;
	virtual core::line3df getAttributeAsLine3d(int index) = 0;
	virtual void setAttribute(int index, core::line3df v) = 0;

	// texture
	virtual void addTexture(const char* attributeName, video::ITexture* texture, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, video::ITexture* texture) = 0;
	virtual video::ITexture* getAttributeAsTexture(const char* attributeName) = 0;
	virtual video::ITexture* getAttributeAsTexture(int index) = 0;
	virtual void setAttribute(int index, video::ITexture* texture) = 0;

	// user pointer
	virtual void addUserPointer(const char* attributeName, void* userPointer, bool flag = false) = 0;
	virtual void setAttribute(const char* attributeName, void* userPointer) = 0;
	virtual void* getAttributeAsUserPointer(const char* attributeName) = 0;
	virtual void* getAttributeAsUserPointer(int index) = 0;
	virtual void setAttribute(int index, void* userPointer) = 0;

	virtual ~IAttributes() {}
};

} // end namespace io
} // end namespace engine

#endif
