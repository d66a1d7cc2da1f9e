/*
 * Keeps an ordered list of named attributes of mixed kinds and moves it to and from XML. A lookup
 * by name scans from the front, so the first of several equal names is found; a lookup by index
 * goes straight to the slot. The typed getters and setters, mostly produced by macros, rest on
 * these two lookups and leave conversion to the attribute object. Reading adds an attribute with a
 * default value for each recognised element and then hands it the element's text, while writing
 * asks each attribute for its text. The list owns one reference to each attribute and drops it on
 * removal, clearing or destruction.
 */
#include "io/CAttributes.h"

#include <cstring>

#include "attributeText.h"
#include "io/CBBoxAttribute.h"
#include "io/CBinaryAttribute.h"
#include "io/CBoolAttribute.h"
#include "io/CColorAttribute.h"
#include "io/CColorfAttribute.h"
#include "io/CEnumAttribute.h"
#include "io/CFloatAttribute.h"
#include "io/CIntAttribute.h"
#include "io/CLine2dAttribute.h"
#include "io/CLine3dAttribute.h"
#include "io/CMatrixAttribute.h"
#include "io/CPlaneAttribute.h"
#include "io/CPosition2DAttribute.h"
#include "io/CQuaternionAttribute.h"
#include "io/CRectAttribute.h"
#include "io/CStringAttribute.h"
#include "io/CStringWArrayAttribute.h"
#include "io/CTextureAttribute.h"
#include "io/CTriangleAttribute.h"
#include "io/CUserPointerAttribute.h"
#include "io/CVector3DAttribute.h"
#include "io/IXMLWriter.h"
#include "os/Printer.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace io
{

namespace
{

// A "stringwarray" element's count comes from the file. The element's own
// attributes can fill at most as many strings as it has attributes; beyond
// that only this many empty strings are made, so a short element cannot ask
// for a large array.
const unsigned int kSpareEmptyStrings = 8;

//! The index n of an attribute named "value<n>" (n in plain decimal, no
//! leading zeros), or -1.
int stringArrayIndex(const char16_t* name)
{
	// The array also holds a terminating zero, which the loop leaves out, so the name may go on
	// after the prefix.
	static const char16_t prefix[] = u"value";
	// A name shorter than five characters fails at its own terminating zero, so nothing beyond its
	// end is read.
	for (int i = 0; i < 5; ++i)
		if (name[i] != prefix[i])
			return -1;
	// Five non-zero characters have matched by now, so this points at worst to the terminating
	// zero.
	const char16_t* digits = name + 5;
	// Refuses "value" alone and "value07" but accepts "value0", so each index has just one
	// spelling.
	if (!digits[0] || (digits[0] == u'0' && digits[1]))
		return -1;
	long index = 0;
	for (const char16_t* d = digits; *d; ++d) {
		// The bound is tested before the next digit goes in. The largest index that may still grow
		// is 100000000, which gives at most 1000000009 and so fits a 32-bit long and int.
		if (*d < u'0' || *d > u'9' || index > 100000000)
			return -1;
		// For "value12" the index goes from 0 to 1 and then to 1 * 10 + 2 = 12.
		index = index * 10 + (*d - u'0');
	}
	return static_cast<int>(index);
}

//! The strings of a "stringwarray" element: value0 .. value<count - 1>, the
//! first attribute of a name winning, absent ones empty.
core::array<core::stringw> readStringArray(IXMLReader* reader, const core::stringc& name)
{
	// A stated count of zero or below gives an empty array, whatever values the element carries.
	const int stated = reader->getAttributeValueAsInt(u"count");
	const int attributes = reader->getAttributeCount();
	unsigned int count = stated > 0 ? static_cast<unsigned int>(stated) : 0;
	// An element with a name, a count and one value has 3 attributes, so the limit is 11: a count
	// of 5 stands, a count of 1000 is cut to 11.
	const unsigned int limit = static_cast<unsigned int>(attributes) + kSpareEmptyStrings;
	if (count > limit) {
		core::stringc text("stringwarray count larger than its values, cut: ");
		text += name;
		os::Printer::log(text.c_str(), ELL_WARNING);
		count = limit;
	}
	core::array<core::stringw> strings;
	// The array gets its full size first, because the loop below assigns by index and meets the
	// values in any order.
	strings.set_used(count);
	// From the last attribute to the first, so the first of a name wins.
	for (int a = attributes - 1; a >= 0; --a) {
		// Attributes such as "name" and "count" give -1 here and are passed over.
		const int index = stringArrayIndex(reader->getAttributeName(a));
		// A value at or past the count is ignored: with a count of 2, "value5" has no slot.
		if (index >= 0 && static_cast<unsigned int>(index) < strings.size())
			strings[static_cast<unsigned int>(index)] = reader->getAttributeValue(a);
	}
	return strings;
}

} // namespace

CAttributes::CAttributes(video::IVideoDriver* driver) : VideoDriver(driver)
{
	// The driver is optional. When there is one, the reference taken here keeps it alive until the
	// destructor gives it back.
	if (VideoDriver)
		VideoDriver->grab();
}

CAttributes::~CAttributes()
{
	// The attributes go before the driver, since texture attributes were built with the driver
	// pointer.
	clear();
	if (VideoDriver)
		VideoDriver->drop();
}

// --- general ----------------------------------------------------------------

IAttribute* CAttributes::getAttributeP(const char* attributeName) const
{
	// A null name matches nothing, so the getters by name give their absent value for it.
	if (!attributeName)
		return 0;
	for (unsigned int i = 0; i < Items.size(); ++i)
		if (Items[i]->AttrName == attributeName)
			return Items[i];
	return 0;
}

IAttribute* CAttributes::getAttributeP(int index) const
{
	// The cast turns a negative index into a very large one, so this single comparison rejects
	// both ends of the range.
	if (static_cast<unsigned int>(index) >= Items.size())
		return 0;
	return Items[static_cast<unsigned int>(index)];
}

// Takes over the reference a new attribute is created with; there is no grab, and the drop in
// remove or clear balances it. Names are not checked for duplicates, so adding a name twice leaves
// two entries, of which only the first can be reached by name.
void CAttributes::append(IAttribute* attribute, bool flag)
{
	attribute->AddFlag = flag;
	// New entries must go to the end: readAttributeFromXML and the addEnum that takes a number
	// fetch what they just added with getLast.
	Items.push_back(attribute);
}

// Takes out only the first attribute of that name. A later duplicate stays and is the one found
// from then on.
void CAttributes::remove(const char* attributeName)
{
	const int index = findAttribute(attributeName);
	if (index < 0)
		return;
	// The reference is dropped while the list still holds the pointer. Erasing then moves later
	// attributes down by one, so indices a caller has kept past this point no longer fit.
	Items[static_cast<unsigned int>(index)]->drop();
	Items.erase(static_cast<unsigned int>(index));
}

int CAttributes::getAttributeCount() const { return static_cast<int>(Items.size()); }

// The pointer leads into the attribute's own name, so it must not be used after the attribute is
// removed or the list is cleared. An index out of range gives null.
const char* CAttributes::getAttributeName(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->AttrName.c_str() : 0;
}

E_ATTRIBUTE_TYPE CAttributes::getAttributeType(const char* attributeName)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? att->getType() : EAT_UNKNOWN;
}

E_ATTRIBUTE_TYPE CAttributes::getAttributeType(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->getType() : EAT_UNKNOWN;
}

const char16_t* CAttributes::getAttributeTypeString(const char* attributeName)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? att->getTypeString() : u"unknown";
}

const char16_t* CAttributes::getAttributeTypeString(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->getTypeString() : u"unknown";
}

bool CAttributes::existsAttribute(const char* attributeName) { return getAttributeP(attributeName) != 0; }

// Same search as getAttributeP, but it yields the position, which remove needs in order to erase
// the entry.
int CAttributes::findAttribute(const char* attributeName)
{
	if (!attributeName)
		return -1;
	for (unsigned int i = 0; i < Items.size(); ++i)
		if (Items[i]->AttrName == attributeName)
			return static_cast<int>(i);
	return -1;
}

void CAttributes::clear()
{
	// Each reference has to be dropped before the list is emptied, as the pointers are gone
	// afterwards.
	for (unsigned int i = 0; i < Items.size(); ++i)
		Items[i]->drop();
	Items.clear();
}

// --- XML --------------------------------------------------------------------

bool CAttributes::read(IXMLReader* reader, bool readCurrentElementOnly, const char16_t* tagName)
{
	if (!reader)
		return false;
	// Old content goes before the element name is checked, so a mismatch returns false with an
	// empty list. Only a null reader leaves the attributes as they were.
	clear();

	const core::stringw elementName(tagName ? tagName : u"attributes");
	// With readCurrentElementOnly the reader must already stand on the named element. Without it,
	// reading starts wherever the reader is, and the named element's opening tag is passed over as
	// an unknown kind, unless its name is one of the kinds.
	if (readCurrentElementOnly && !(elementName == reader->getNodeName()))
		return false;

	// Ends at the closing tag of the named element or at the end of the input, and both return
	// true. Depth is not tracked, so recognised elements nested deeper land in the same flat list.
	while (reader->read()) {
		switch (reader->getNodeType()) {
		case XML_NODE_ELEMENT: readAttributeFromXML(reader); break;
		case XML_NODE_ELEMENT_END:
			if (elementName == reader->getNodeName())
				return true;
			break;
		default: break;
		}
	}
	return true;
}

void CAttributes::readAttributeFromXML(IXMLReader* reader)
{
	const core::stringw element(reader->getNodeName());
	const core::stringc name(reader->getAttributeValueSafe(u"name"));

	// These names are matched exactly. Since write uses each attribute's type string as its
	// element name, a kind can be read back only if its type string appears here; user pointers
	// have no branch. The values given are placeholders until setString replaces them at the end.
	if (element == u"enum")
		addEnum(name.c_str(), "", 0, false);
	else if (element == u"color")
		addColor(name.c_str(), video::SColor(), false);
	else if (element == u"colorf")
		addColorf(name.c_str(), video::SColorf(), false);
	else if (element == u"float")
		addFloat(name.c_str(), 0.0f, false);
	else if (element == u"int")
		addInt(name.c_str(), 0, false);
	else if (element == u"bool")
		addBool(name.c_str(), false, false);
	else if (element == u"string")
		addString(name.c_str(), "", false);
	else if (element == u"texture")
		addTexture(name.c_str(), 0, false);
	else if (element == u"vector3d")
		addVector3d(name.c_str(), core::vector3df(), false);
	else if (element == u"position")
		addPosition2d(name.c_str(), core::position2di(), false);
	else if (element == u"rect")
		addRect(name.c_str(), core::recti(), false);
	else if (element == u"matrix")
		addMatrix(name.c_str(), core::matrix4(), false);
	else if (element == u"quaternion")
		addQuaternion(name.c_str(), core::quaternion(), false);
	else if (element == u"box3d")
		addBox(name.c_str(), core::aabbox3df(), false);
	else if (element == u"plane")
		addPlane(name.c_str(), core::plane3df(), false);
	else if (element == u"triangle")
		addTriangle(name.c_str(), core::triangle3df(), false);
	else if (element == u"line2d")
		addLine2d(name.c_str(), core::line2df(), false);
	else if (element == u"line3d")
		addLine3d(name.c_str(), core::line3df(), false);
	else if (element == u"stringwarray") {
		// The strings sit in several XML attributes instead of one "value", so they are collected
		// up front and the shared setString below is skipped.
		addArray(name.c_str(), readStringArray(reader, name), false);
		return;
	} else if (element == u"binary")
		addBinary(name.c_str(), 0, 0, false);
	else
		return; // not a kind read from XML

	// Relies on the chosen branch having just appended its attribute. Unknown elements must return
	// before this point, or their text would overwrite the previous attribute. Looking up by name
	// instead could hit an earlier duplicate.
	Items.getLast()->setString(reader->getAttributeValueSafe(u"value"));
}

bool CAttributes::write(IXMLWriter* writer, bool writeXMLHeader, const char16_t* tagName)
{
	if (!writer)
		return false;
	if (writeXMLHeader)
		writer->putHeader();

	const char16_t* elementName = tagName ? tagName : u"attributes";
	// The false leaves the element open for the entries, which is why a closing tag follows the
	// loop; the entries themselves pass true and get none.
	writer->putElement(elementName, false);
	writer->putLineBreak();

	for (unsigned int i = 0; i < Items.size(); ++i) {
		IAttribute* att = Items[i];
		const core::stringw name = attrtext::widen(att->AttrName);
		// The number of XML attributes depends on the array, so they are gathered in two parallel
		// lists, where names[n] belongs to values[n]. An array of "a" and "b" yields name, count
		// with 2, value0 with "a" and value1 with "b".
		if (att->getType() == EAT_STRINGWARRAY) {
			const core::array<core::stringw> strings = att->getArray();
			core::array<core::stringw> names;
			core::array<core::stringw> values;
			names.push_back(core::stringw(u"name"));
			values.push_back(name);
			names.push_back(core::stringw(u"count"));
			// Three strings are written as five XML attributes, so readStringArray allows up to 13
			// and the count comes back uncut.
			values.push_back(core::stringw(static_cast<int>(strings.size())));
			for (unsigned int s = 0; s < strings.size(); ++s) {
				core::stringw valueName(u"value");
				// The number is appended in the form stringArrayIndex accepts; changing one side
				// means changing the other.
				valueName.append(core::stringw(static_cast<int>(s)));
				names.push_back(valueName);
				values.push_back(strings[s]);
			}
			writer->putElementLists(att->getTypeString(), true, names, values);
		} else {
			// The text is held in a local so that the pointer from c_str stays valid during the
			// call.
			const core::stringw value = att->getStringW();
			writer->putElement(att->getTypeString(), true, u"name", name.c_str(), u"value", value.c_str());
		}
		writer->putLineBreak();
	}

	// read stops at this name, so the same tagName has to be passed when the data is loaded again.
	writer->putClosingTag(elementName);
	writer->putLineBreak();
	return true;
}

// --- accessors shared by the value kinds ------------------------------------

// Each kind has an add, a set by name that adds where the name is absent, a
// set by index that does nothing where the index is out of range, and a get
// by name or index that gives ABSENT where there is no such attribute.

#define ENGINE_ATTRIBUTE_ADD(ADD, PARAM, CLASS)                                                                        \
	void CAttributes::ADD(const char* attributeName, PARAM value, bool flag)                                           \
	{                                                                                                                  \
		append(new CLASS(attributeName, value), flag);                                                                 \
	}

// An existing attribute keeps its kind and its flag: the setter is called on whatever object bears
// the name, so an int set on a string attribute goes through that attribute's setInt. Only an
// absent name creates the kind that ADD makes, with the flag false.
#define ENGINE_ATTRIBUTE_SETTERS(ADD, PARAM, SETTER)                                                                   \
	void CAttributes::setAttribute(const char* attributeName, PARAM value)                                             \
	{                                                                                                                  \
		if (IAttribute* att = getAttributeP(attributeName))                                                            \
			att->SETTER(value);                                                                                        \
		else                                                                                                           \
			ADD(attributeName, value, false);                                                                          \
	}                                                                                                                  \
	void CAttributes::setAttribute(int index, PARAM value)                                                             \
	{                                                                                                                  \
		if (IAttribute* att = getAttributeP(index))                                                                    \
			att->SETTER(value);                                                                                        \
	}

// The getter is called on an attribute of any kind, so asking for another type than the stored one
// is left to the attribute to answer. ABSENT is evaluated only when the lookup fails.
#define ENGINE_ATTRIBUTE_GETTERS(GET, TYPE, GETTER, ABSENT)                                                            \
	TYPE CAttributes::GET(const char* attributeName)                                                                   \
	{                                                                                                                  \
		IAttribute* att = getAttributeP(attributeName);                                                                \
		return att ? att->GETTER() : ABSENT;                                                                           \
	}                                                                                                                  \
	TYPE CAttributes::GET(int index)                                                                                   \
	{                                                                                                                  \
		IAttribute* att = getAttributeP(index);                                                                        \
		return att ? att->GETTER() : ABSENT;                                                                           \
	}

// For kinds whose add, set and get all work on a single value. Kinds that need more, such as
// texture, text, binary and enumeration, use the parts they can and write the rest by hand.
#define ENGINE_ATTRIBUTE_GROUP(ADD, GET, TYPE, PARAM, CLASS, SETTER, GETTER, ABSENT)                                   \
	ENGINE_ATTRIBUTE_ADD(ADD, PARAM, CLASS)                                                                            \
	ENGINE_ATTRIBUTE_SETTERS(ADD, PARAM, SETTER)                                                                       \
	ENGINE_ATTRIBUTE_GETTERS(GET, TYPE, GETTER, ABSENT)

// --- the value kinds with one setter and one getter each ----------------------

ENGINE_ATTRIBUTE_GROUP(addInt, getAttributeAsInt, int, int, CIntAttribute, setInt, getInt, 0)
ENGINE_ATTRIBUTE_GROUP(addFloat, getAttributeAsFloat, float, float, CFloatAttribute, setFloat, getFloat, 0.0f)
ENGINE_ATTRIBUTE_GROUP(addArray, getAttributeAsArray, core::array<core::stringw>, const core::array<core::stringw>&,
                       CStringWArrayAttribute, setArray, getArray, core::array<core::stringw>())
ENGINE_ATTRIBUTE_GROUP(addBool, getAttributeAsBool, bool, bool, CBoolAttribute, setBool, getBool, false)
ENGINE_ATTRIBUTE_GROUP(addColor, getAttributeAsColor, video::SColor, video::SColor, CColorAttribute, setColor, getColor,
                       video::SColor(0, 0, 0, 0))
ENGINE_ATTRIBUTE_GROUP(addColorf, getAttributeAsColorf, video::SColorf, video::SColorf, CColorfAttribute, setColor,
                       getColorf, video::SColorf(0.0f, 0.0f, 0.0f, 1.0f))
ENGINE_ATTRIBUTE_GROUP(addVector3d, getAttributeAsVector3d, core::vector3df, core::vector3df, CVector3DAttribute,
                       setVector, getVector, core::vector3df(0.0f, 0.0f, 0.0f))
ENGINE_ATTRIBUTE_GROUP(addPosition2d, getAttributeAsPosition2d, core::position2di, core::position2di,
                       CPosition2DAttribute, setPosition, getPosition, core::position2di(0, 0))
ENGINE_ATTRIBUTE_GROUP(addRect, getAttributeAsRect, core::recti, core::recti, CRectAttribute, setRect, getRect,
                       core::recti())
ENGINE_ATTRIBUTE_GROUP(addMatrix, getAttributeAsMatrix, core::matrix4, const core::matrix4&, CMatrixAttribute,
                       setMatrix, getMatrix, core::matrix4())
ENGINE_ATTRIBUTE_GROUP(addQuaternion, getAttributeAsQuaternion, core::quaternion, core::quaternion,
                       CQuaternionAttribute, setQuaternion, getQuaternion, core::quaternion(0.0f, 1.0f, 0.0f, 0.0f))
ENGINE_ATTRIBUTE_GROUP(addBox, getAttributeAsBox, core::aabbox3df, core::aabbox3df, CBBoxAttribute, setBBox, getBBox,
                       core::aabbox3df(core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 0.0f, 0.0f)))
ENGINE_ATTRIBUTE_GROUP(addPlane, getAttributeAsPlane, core::plane3df, core::plane3df, CPlaneAttribute, setPlane,
                       getPlane, core::plane3df())
ENGINE_ATTRIBUTE_GROUP(addTriangle, getAttributeAsTriangle, core::triangle3df, core::triangle3df, CTriangleAttribute,
                       setTriangle, getTriangle, core::triangle3df())
ENGINE_ATTRIBUTE_GROUP(addLine2d, getAttributeAsLine2d, core::line2df, core::line2df, CLine2dAttribute, setLine2d,
                       getLine2d, core::line2df(0.0f, 0.0f, 0.0f, 0.0f))
ENGINE_ATTRIBUTE_GROUP(addLine3d, getAttributeAsLine3d, core::line3df, core::line3df, CLine3dAttribute, setLine3d,
                       getLine3d, core::line3df(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f))
ENGINE_ATTRIBUTE_GROUP(addUserPointer, getAttributeAsUserPointer, void*, void*, CUserPointerAttribute, setUserPointer,
                       getUserPointer, 0)

// --- texture ----------------------------------------------------------------

void CAttributes::addTexture(const char* attributeName, video::ITexture* texture, bool flag)
{
	// Written out because the constructor also takes the driver, which the add macro has no place
	// for. The driver may be null here.
	append(new CTextureAttribute(attributeName, texture, VideoDriver), flag);
}

ENGINE_ATTRIBUTE_SETTERS(addTexture, video::ITexture*, setTexture)
ENGINE_ATTRIBUTE_GETTERS(getAttributeAsTexture, video::ITexture*, getTexture, 0)

// --- text, 8-bit and 16-bit ---------------------------------------------------

namespace
{

// Copies the text with its terminating zero.
template <class Char>
void copyText(const core::string<Char>& text, Char* target)
{
	// size() leaves out the terminating zero, hence the + 1, and memcpy counts bytes: "abc" in
	// 16-bit text copies 4 * 2 = 8 bytes.
	std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(Char));
}

} // namespace

// Serves both character widths, with overloads of setString and addString chosen by Char. A null
// value removes the attribute, so att must not be used on that path.
template <class Char>
void CAttributes::setText(const char* attributeName, const Char* value)
{
	IAttribute* att = getAttributeP(attributeName);
	if (!value)
		remove(attributeName);
	else if (att)
		att->setString(value);
	else
		addString(attributeName, value, false);
}

// The setter macro is not used for text, because setting a null value by name has to remove the
// attribute, which setText takes care of.
ENGINE_ATTRIBUTE_ADD(addString, const char*, CStringAttribute)
ENGINE_ATTRIBUTE_GETTERS(getAttributeAsString, core::stringc, getString, core::stringc())

void CAttributes::setAttribute(const char* attributeName, const char* value) { setText(attributeName, value); }

// No size is passed, so the caller must provide room for the whole text and its terminating zero.
// An absent attribute writes just the zero, and a null target is skipped.
void CAttributes::getAttributeAsString(const char* attributeName, char* target)
{
	if (target)
		copyText(getAttributeAsString(attributeName), target);
}

// Unlike the setter by name, this one never removes the attribute, so the other indices stay as
// they are.
void CAttributes::setAttribute(int index, const char* value)
{
	if (IAttribute* att = getAttributeP(index))
		att->setString(value);
}

// The same attribute class takes 8-bit and 16-bit text, so either getter can be used whichever
// width was stored.
ENGINE_ATTRIBUTE_ADD(addString, const char16_t*, CStringAttribute)
ENGINE_ATTRIBUTE_GETTERS(getAttributeAsStringW, core::stringw, getStringW, core::stringw())

void CAttributes::setAttribute(const char* attributeName, const char16_t* value) { setText(attributeName, value); }

// Room is counted in char16_t units: the length of the text plus one.
void CAttributes::getAttributeAsStringW(const char* attributeName, char16_t* target)
{
	if (target)
		copyText(getAttributeAsStringW(attributeName), target);
}

void CAttributes::setAttribute(int index, const char16_t* value)
{
	if (IAttribute* att = getAttributeP(index))
		att->setString(value);
}

// --- binary -----------------------------------------------------------------

void CAttributes::addBinary(const char* attributeName, void* data, int dataSizeInBytes, bool flag)
{
	// Reading from XML comes through here with null data and size 0; the content then arrives as
	// text through setString.
	append(new CBinaryAttribute(attributeName, data, dataSizeInBytes), flag);
}

void CAttributes::setAttribute(const char* attributeName, void* data, int dataSizeInBytes)
{
	if (IAttribute* att = getAttributeP(attributeName))
		att->setBinary(data, dataSizeInBytes);
	else
		addBinary(attributeName, data, dataSizeInBytes, false);
}

// Without such an attribute outData stays untouched, and nothing tells the caller so;
// existsAttribute can be asked first.
void CAttributes::getAttributeAsBinaryData(const char* attributeName, void* outData, int maxSizeInBytes)
{
	if (IAttribute* att = getAttributeP(attributeName))
		att->getBinary(outData, maxSizeInBytes);
}

void CAttributes::getAttributeAsBinaryData(int index, void* outData, int maxSizeInBytes)
{
	if (IAttribute* att = getAttributeP(index))
		att->getBinary(outData, maxSizeInBytes);
}

void CAttributes::setAttribute(int index, void* data, int dataSizeInBytes)
{
	if (IAttribute* att = getAttributeP(index))
		att->setBinary(data, dataSizeInBytes);
}

// --- enumeration ------------------------------------------------------------

void CAttributes::addEnum(const char* attributeName, const char* enumValue, const char* const* enumerationLiterals,
                          bool flag)
{
	append(new CEnumAttribute(attributeName, enumValue, enumerationLiterals), flag);
}

void CAttributes::addEnum(const char* attributeName, int enumValue, const char* const* enumerationLiterals, bool flag)
{
	// The attribute must have its literals before setInt is called, as the number is handed to the
	// attribute to interpret. getLast is used because a lookup by name could find an older
	// attribute of the same name.
	addEnum(attributeName, "", enumerationLiterals, flag);
	Items.getLast()->setInt(enumValue);
}

// Value and literals are handed over together, so an existing attribute is given the new list
// along with the new value.
void CAttributes::setAttribute(const char* attributeName, const char* enumValue, const char* const* enumerationLiterals)
{
	if (IAttribute* att = getAttributeP(attributeName))
		att->setEnum(enumValue, enumerationLiterals);
	else
		addEnum(attributeName, enumValue, enumerationLiterals, false);
}

void CAttributes::setAttribute(int index, const char* enumValue, const char* const* enumerationLiterals)
{
	if (IAttribute* att = getAttributeP(index))
		att->setEnum(enumValue, enumerationLiterals);
}

// Null stands for a missing attribute, which sets it apart from one whose value is an empty text.
ENGINE_ATTRIBUTE_GETTERS(getAttributeAsEnumeration, const char*, getEnum, 0)

namespace
{

// Index of the attribute's value among the literals; -1 where there is no
// attribute, no value, no literals or no match.
int literalIndex(const IAttribute* att, const char* const* literals)
{
	const char* text = att ? att->getEnum() : 0;
	if (!text || !literals)
		return -1;
	// The list must end with a null pointer, as no length is passed. The comparison is exact,
	// including case, and the first match wins: "b" among "a", "b", null gives 1.
	for (int i = 0; literals[i]; ++i)
		if (std::strcmp(text, literals[i]) == 0)
			return i;
	return -1;
}

// The literals of an enumeration attribute; other kinds leave out as it was.
void copyLiterals(IAttribute* att, core::array<core::stringc>& outLiterals)
{
	// getLiterals is reached through CEnumAttribute, and the type check is what makes the
	// static_cast valid.
	if (att && att->getType() == EAT_ENUM)
		outLiterals = static_cast<CEnumAttribute*>(att)->getLiterals();
}

} // namespace

// The index refers to the list passed in, not to the literals stored in the attribute, so the same
// value can give different numbers with different lists.
int CAttributes::getAttributeAsEnumeration(const char* attributeName, const char* const* enumerationLiteralsToUse)
{
	return literalIndex(getAttributeP(attributeName), enumerationLiteralsToUse);
}

int CAttributes::getAttributeAsEnumeration(int index, const char* const* enumerationLiteralsToUse)
{
	return literalIndex(getAttributeP(index), enumerationLiteralsToUse);
}

// An absent attribute also leaves outLiterals unchanged, so an array reused between calls still
// holds the earlier result.
void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(const char* attributeName,
                                                               core::array<core::stringc>& outLiterals)
{
	copyLiterals(getAttributeP(attributeName), outLiterals);
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(int index, core::array<core::stringc>& outLiterals)
{
	copyLiterals(getAttributeP(index), outLiterals);
}

#undef ENGINE_ATTRIBUTE_GROUP
#undef ENGINE_ATTRIBUTE_GETTERS
#undef ENGINE_ATTRIBUTE_SETTERS
#undef ENGINE_ATTRIBUTE_ADD

} // end namespace io
} // end namespace engine
