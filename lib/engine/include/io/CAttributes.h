/*
 * Keeps an ordered list of named, typed values and moves it to and from XML. Entries are
 * IAttribute objects, reached either by name or by position, with the two private getAttributeP
 * lookups as the common way in. Most value types repeat one pattern: an add call that appends,
 * then a setter and a getter by name and the same pair by index. Setters share the name
 * setAttribute, so the static types of the arguments alone decide which kind of value is written.
 * Positions follow insertion order, so an index held by a caller is good only until an entry is
 * removed or the list is cleared.
 */
#ifndef ENGINE_IO_CATTRIBUTES_H_INCLUDED
#define ENGINE_IO_CATTRIBUTES_H_INCLUDED
// The one attribute list implementation. It holds one reference to each
// attribute and to the video driver it was given (for texture names, may be
// null). Counts read from XML are cut to what the element can fill.

#include "core/array.h"
#include "engineMemory.h"
#include "io/IAttributes.h"

namespace engine
{
namespace video
{
// A forward declaration is enough, since this header only passes and stores pointers to the
// driver.
class IVideoDriver;
} // end namespace video

namespace io
{

//! The attribute list: attributes in the order they were added, one
//! reference held to each.
class CAttributes : public IAttributes
{
public:
	//! Holds a reference to the driver (may be null), used to look texture
	//! names up.
	explicit CAttributes(video::IVideoDriver* driver = 0);
	// The override compiles only because a base destructor is virtual, so deleting through a base
	// pointer ends up here. Items stores plain pointers whose destruction runs no code, so the
	// references to the attributes and the driver have to be given back explicitly.
	~CAttributes() override;

	int getAttributeCount() const override;
	const char* getAttributeName(int index) override;
	E_ATTRIBUTE_TYPE getAttributeType(const char* attributeName) override;
	// A literal 0 selects this index overload: it is an exact match for int, while the name
	// overload would need a null pointer conversion. The same holds for the other name and index
	// pairs.
	E_ATTRIBUTE_TYPE getAttributeType(int index) override;
	const char16_t* getAttributeTypeString(const char* attributeName) override;
	const char16_t* getAttributeTypeString(int index) override;
	bool existsAttribute(const char* attributeName) override;
	// The position can feed the index overloads, which spares a second name search, but it must be
	// looked up again after a removal: taking out entry 0 makes the former entry 1 the new entry
	// 0.
	int findAttribute(const char* attributeName) override;
	// Each stored pointer stands for one held reference, which must be dropped before the pointer
	// leaves Items, or nothing remains to release it through.
	void clear() override;
	// Default arguments are bound by the static type of the caller's pointer, not by the override
	// that runs. The defaults here therefore need to agree with those in IAttributes, or the same
	// call would behave differently through the interface.
	bool read(IXMLReader* reader, bool readCurrentElementOnly = false, const char16_t* tagName = 0) override;
	bool write(IXMLWriter* writer, bool writeXMLHeader = false, const char16_t* tagName = 0) override;

	void addInt(const char* attributeName, int value, bool flag = false) override;
	// A plain 0 as the value lands here, not on a pointer overload, so a null text or texture
	// needs a typed null. A double or unsigned value is ambiguous between int, float and bool and
	// has to be cast.
	void setAttribute(const char* attributeName, int value) override;
	int getAttributeAsInt(const char* attributeName) override;
	// The index is checked as unsigned by getAttributeP, so one comparison covers both ends: -1
	// becomes 4294967295 and is out of range like any index past the last entry.
	int getAttributeAsInt(int index) override;
	// Returns nothing, so a caller that needs to know whether the index exists has to compare it
	// with getAttributeCount first.
	void setAttribute(int index, int value) override;

	void addFloat(const char* attributeName, float value, bool flag = false) override;
	void setAttribute(const char* attributeName, float value) override;
	float getAttributeAsFloat(const char* attributeName) override;
	float getAttributeAsFloat(int index) override;
	void setAttribute(int index, float value) override;

	void addString(const char* attributeName, const char* value, bool flag = false) override;
	// A null value removes the entry instead of storing an empty text, which also shifts the
	// positions of later entries.
	void setAttribute(const char* attributeName, const char* value) override;
	core::stringc getAttributeAsString(const char* attributeName) override;
	// No size travels with target, so the caller must make sure beforehand that the whole text
	// fits.
	void getAttributeAsString(const char* attributeName, char* target) override;
	core::stringc getAttributeAsString(int index) override;
	void setAttribute(int index, const char* value) override;

	void addString(const char* attributeName, const char16_t* value, bool flag = false) override;
	void setAttribute(const char* attributeName, const char16_t* value) override;
	// The W suffix is needed because C++ cannot overload on the return type alone; the narrow and
	// wide getters take the same argument.
	core::stringw getAttributeAsStringW(const char* attributeName) override;
	void getAttributeAsStringW(const char* attributeName, char16_t* target) override;
	core::stringw getAttributeAsStringW(int index) override;
	void setAttribute(int index, const char16_t* value) override;

	void addBinary(const char* attributeName, void* data, int dataSizeInBytes, bool flag = false) override;
	// The third argument separates this from the enumeration setter: an int size here, an array of
	// literals there.
	void setAttribute(const char* attributeName, void* data, int dataSizeInBytes) override;
	// The limit describes the caller's buffer. The void result does not tell how many bytes were
	// written.
	void getAttributeAsBinaryData(const char* attributeName, void* outData, int maxSizeInBytes) override;
	void getAttributeAsBinaryData(int index, void* outData, int maxSizeInBytes) override;
	void setAttribute(int index, void* data, int dataSizeInBytes) override;

	void addArray(const char* attributeName, const core::array<core::stringw>& value, bool flag = false) override;
	void setAttribute(const char* attributeName, const core::array<core::stringw>& value) override;
	core::array<core::stringw> getAttributeAsArray(const char* attributeName) override;
	core::array<core::stringw> getAttributeAsArray(int index) override;
	void setAttribute(int index, const core::array<core::stringw>& value) override;

	void addBool(const char* attributeName, bool value, bool flag = false) override;
	// Pointers convert to bool when no pointer overload fits: a const int* ends up here, since it
	// cannot become a void*.
	void setAttribute(const char* attributeName, bool value) override;
	bool getAttributeAsBool(const char* attributeName) override;
	bool getAttributeAsBool(int index) override;
	void setAttribute(int index, bool value) override;

	void addEnum(const char* attributeName, const char* enumValue, const char* const* enumerationLiterals,
	             bool flag = false) override;
	// A literal 0 as enumValue picks this overload, not a null text.
	void addEnum(const char* attributeName, int enumValue, const char* const* enumerationLiterals,
	             bool flag = false) override;
	// Takes the value only as text; addEnum has an integer form, the setters have none.
	void setAttribute(const char* attributeName, const char* enumValue,
	                  const char* const* enumerationLiterals) override;
	const char* getAttributeAsEnumeration(const char* attributeName) override;
	// No count comes with the literals, so their end must be recognisable from the array itself.
	// This extra parameter also tells the int getter from the text getter.
	int getAttributeAsEnumeration(const char* attributeName, const char* const* enumerationLiteralsToUse) override;
	int getAttributeAsEnumeration(int index, const char* const* enumerationLiteralsToUse) override;
	const char* getAttributeAsEnumeration(int index) override;
	void getAttributeEnumerationLiteralsOfEnumeration(const char* attributeName,
	                                                  core::array<core::stringc>& outLiterals) override;
	void getAttributeEnumerationLiteralsOfEnumeration(int index, core::array<core::stringc>& outLiterals) override;
	void setAttribute(int index, const char* enumValue, const char* const* enumerationLiterals) override;

	void addColor(const char* attributeName, video::SColor value, bool flag = false) override;
	void setAttribute(const char* attributeName, video::SColor color) override;
	video::SColor getAttributeAsColor(const char* attributeName) override;
	video::SColor getAttributeAsColor(int index) override;
	void setAttribute(int index, video::SColor color) override;

	void addColorf(const char* attributeName, video::SColorf value, bool flag = false) override;
	void setAttribute(const char* attributeName, video::SColorf color) override;
	video::SColorf getAttributeAsColorf(const char* attributeName) override;
	video::SColorf getAttributeAsColorf(int index) override;
	void setAttribute(int index, video::SColorf color) override;

	// The converting constructor of vector3d is explicit, so a packed vector3ds must be turned
	// into a vector3df by the caller.
	void addVector3d(const char* attributeName, core::vector3df value, bool flag = false) override;
	void setAttribute(const char* attributeName, core::vector3df v) override;
	// Gives a copy: changing X on the result leaves the list as it was until the vector is passed
	// back to setAttribute.
	core::vector3df getAttributeAsVector3d(const char* attributeName) override;
	core::vector3df getAttributeAsVector3d(int index) override;
	void setAttribute(int index, core::vector3df v) override;

	void addPosition2d(const char* attributeName, core::position2di value, bool flag = false) override;
	void setAttribute(const char* attributeName, core::position2di v) override;
	core::position2di getAttributeAsPosition2d(const char* attributeName) override;
	core::position2di getAttributeAsPosition2d(int index) override;
	void setAttribute(int index, core::position2di v) override;

	void addRect(const char* attributeName, core::recti value, bool flag = false) override;
	void setAttribute(const char* attributeName, core::recti v) override;
	core::recti getAttributeAsRect(const char* attributeName) override;
	core::recti getAttributeAsRect(int index) override;
	void setAttribute(int index, core::recti v) override;

	// Passed by const reference, unlike the vector and box values, so the call itself copies no
	// matrix.
	void addMatrix(const char* attributeName, const core::matrix4& v, bool flag = false) override;
	void setAttribute(const char* attributeName, const core::matrix4& v) override;
	core::matrix4 getAttributeAsMatrix(const char* attributeName) override;
	core::matrix4 getAttributeAsMatrix(int index) override;
	void setAttribute(int index, const core::matrix4& v) override;

	void addQuaternion(const char* attributeName, core::quaternion v, bool flag = false) override;
	void setAttribute(const char* attributeName, core::quaternion v) override;
	core::quaternion getAttributeAsQuaternion(const char* attributeName) override;
	core::quaternion getAttributeAsQuaternion(int index) override;
	void setAttribute(int index, core::quaternion v) override;

	void addBox(const char* attributeName, core::aabbox3df v, bool flag = false) override;
	void setAttribute(const char* attributeName, core::aabbox3df v) override;
	core::aabbox3df getAttributeAsBox(const char* attributeName) override;
	core::aabbox3df getAttributeAsBox(int index) override;
	void setAttribute(int index, core::aabbox3df v) override;

	void addPlane(const char* attributeName, core::plane3df v, bool flag = false) override;
	void setAttribute(const char* attributeName, core::plane3df v) override;
	core::plane3df getAttributeAsPlane(const char* attributeName) override;
	core::plane3df getAttributeAsPlane(int index) override;
	void setAttribute(int index, core::plane3df v) override;

	// Corner order is part of the value. Corners (0,0,0), (1,0,0), (0,1,0) give the engine-order
	// normal (0,0,-1); swapping the last two gives (0,0,1) and reverses what isFrontFacing sees
	// along Z.
	void addTriangle(const char* attributeName, core::triangle3df v, bool flag = false) override;
	void setAttribute(const char* attributeName, core::triangle3df v) override;
	core::triangle3df getAttributeAsTriangle(const char* attributeName) override;
	core::triangle3df getAttributeAsTriangle(int index) override;
	void setAttribute(int index, core::triangle3df v) override;

	void addLine2d(const char* attributeName, core::line2df v, bool flag = false) override;
	void setAttribute(const char* attributeName, core::line2df v) override;
	core::line2df getAttributeAsLine2d(const char* attributeName) override;
	core::line2df getAttributeAsLine2d(int index) override;
	void setAttribute(int index, core::line2df v) override;

	void addLine3d(const char* attributeName, core::line3df v, bool flag = false) override;
	void setAttribute(const char* attributeName, core::line3df v) override;
	core::line3df getAttributeAsLine3d(const char* attributeName) override;
	core::line3df getAttributeAsLine3d(int index) override;
	void setAttribute(int index, core::line3df v) override;

	void addTexture(const char* attributeName, video::ITexture* texture, bool flag = false) override;
	// An ITexture pointer matches this exactly and so does not fall through to the void* overload.
	void setAttribute(const char* attributeName, video::ITexture* texture) override;
	video::ITexture* getAttributeAsTexture(const char* attributeName) override;
	video::ITexture* getAttributeAsTexture(int index) override;
	void setAttribute(int index, video::ITexture* texture) override;

	void addUserPointer(const char* attributeName, void* userPointer, bool flag = false) override;
	// Takes non-const object pointers that have no closer overload, such as an int*. A char* goes
	// to the text setter instead.
	void setAttribute(const char* attributeName, void* userPointer) override;
	void* getAttributeAsUserPointer(const char* attributeName) override;
	void* getAttributeAsUserPointer(int index) override;
	void setAttribute(int index, void* userPointer) override;

private:
	//! First attribute of that name, or null.
	IAttribute* getAttributeP(const char* attributeName) const;
	//! Attribute at index (as unsigned), or null.
	IAttribute* getAttributeP(int index) const;
	//! Appends a new attribute with the add flag set as given.
	void append(IAttribute* attribute, bool flag);
	//! Removes and drops the first attribute of that name.
	void remove(const char* attributeName);
	//! Sets a text attribute, adding it where absent; a null text removes it.
	template <class Char>
	void setText(const char* attributeName, const Char* value);
	//! One child element of an attribute list.
	void readAttributeFromXML(IXMLReader* reader);

	// Array position is the public index. When a name occurs twice, lookups by name stop at the
	// first entry; the later one is reachable by index, or by name once the first is removed.
	core::array<IAttribute*> Items;
	// Check for null before looking up a texture name, as the constructor allows a list without a
	// driver.
	video::IVideoDriver* VideoDriver;
};

} // end namespace io
} // end namespace engine

#endif
