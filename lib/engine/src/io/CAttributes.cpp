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
#include "video/IVideoDriver.h"

namespace engine
{
namespace io
{

namespace
{

// More strings than this in one "stringwarray" element are not read: the
// count comes from the file, and a huge one would only add empty strings.
const int kMaxStringArrayCount = 65536;

} // namespace

CAttributes::CAttributes(video::IVideoDriver* driver)
	: VideoDriver(driver)
{
	if (VideoDriver)
		VideoDriver->grab();
}

CAttributes::~CAttributes()
{
	clear();
	if (VideoDriver)
		VideoDriver->drop();
}

// --- general ----------------------------------------------------------------

IAttribute* CAttributes::getAttributeP(const char* attributeName) const
{
	if (!attributeName)
		return 0;
	for (unsigned int i = 0; i < Items.size(); ++i)
		if (Items[i]->AttrName == attributeName)
			return Items[i];
	return 0;
}

IAttribute* CAttributes::getAttributeP(int index) const
{
	if (static_cast<unsigned int>(index) >= Items.size())
		return 0;
	return Items[static_cast<unsigned int>(index)];
}

void CAttributes::append(IAttribute* attribute, bool flag)
{
	attribute->AddFlag = flag;
	Items.push_back(attribute);
}

void CAttributes::remove(const char* attributeName)
{
	const int index = findAttribute(attributeName);
	if (index < 0)
		return;
	Items[static_cast<unsigned int>(index)]->drop();
	Items.erase(static_cast<unsigned int>(index));
}

int CAttributes::getAttributeCount() const
{
	return static_cast<int>(Items.size());
}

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

bool CAttributes::existsAttribute(const char* attributeName)
{
	return getAttributeP(attributeName) != 0;
}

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
	for (unsigned int i = 0; i < Items.size(); ++i)
		Items[i]->drop();
	Items.clear();
}

// --- XML --------------------------------------------------------------------

bool CAttributes::read(IXMLReader* reader, bool readCurrentElementOnly, const char16_t* tagName)
{
	if (!reader)
		return false;
	clear();

	const core::stringw elementName(tagName ? tagName : u"attributes");
	if (readCurrentElementOnly && !(elementName == reader->getNodeName()))
		return false;

	while (reader->read()) {
		switch (reader->getNodeType()) {
		case XML_NODE_ELEMENT:
			readAttributeFromXML(reader);
			break;
		case XML_NODE_ELEMENT_END:
			if (elementName == reader->getNodeName())
				return true;
			break;
		default:
			break;
		}
	}
	return true;
}

void CAttributes::readAttributeFromXML(IXMLReader* reader)
{
	const core::stringw element(reader->getNodeName());
	const core::stringc name(reader->getAttributeValueSafe(u"name"));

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
		int count = reader->getAttributeValueAsInt(u"count");
		if (count > kMaxStringArrayCount)
			count = kMaxStringArrayCount;
		core::array<core::stringw> strings;
		for (int i = 0; i < count; ++i) {
			core::stringw valueName(u"value");
			valueName.append(core::stringw(i));
			strings.push_back(core::stringw(reader->getAttributeValueSafe(valueName.c_str())));
		}
		addArray(name.c_str(), strings, false);
		return;
	} else if (element == u"binary")
		addBinary(name.c_str(), 0, 0, false);
	else
		return; // not a kind read from XML

	Items.getLast()->setString(reader->getAttributeValueSafe(u"value"));
}

bool CAttributes::write(IXMLWriter* writer, bool writeXMLHeader, const char16_t* tagName)
{
	if (!writer)
		return false;
	if (writeXMLHeader)
		writer->putHeader();

	const char16_t* elementName = tagName ? tagName : u"attributes";
	writer->putElement(elementName, false);
	writer->putLineBreak();

	for (unsigned int i = 0; i < Items.size(); ++i) {
		IAttribute* att = Items[i];
		const core::stringw name = attrtext::widen(att->AttrName);
		if (att->getType() == EAT_STRINGWARRAY) {
			const core::array<core::stringw> strings = att->getArray();
			core::array<core::stringw> names;
			core::array<core::stringw> values;
			names.push_back(core::stringw(u"name"));
			values.push_back(name);
			names.push_back(core::stringw(u"count"));
			values.push_back(core::stringw(static_cast<int>(strings.size())));
			for (unsigned int s = 0; s < strings.size(); ++s) {
				core::stringw valueName(u"value");
				valueName.append(core::stringw(static_cast<int>(s)));
				names.push_back(valueName);
				values.push_back(strings[s]);
			}
			writer->putElementLists(att->getTypeString(), true, names, values);
		} else {
			const core::stringw value = att->getStringW();
			writer->putElement(att->getTypeString(), true, u"name", name.c_str(), u"value", value.c_str());
		}
		writer->putLineBreak();
	}

	writer->putClosingTag(elementName);
	writer->putLineBreak();
	return true;
}

// --- int --------------------------------------------------------------------

void CAttributes::addInt(const char* attributeName, int value, bool flag)
{
	append(new CIntAttribute(attributeName, value), flag);
}

void CAttributes::setAttribute(const char* attributeName, int value)
{
	if (IAttribute* att = getAttributeP(attributeName))
		att->setInt(value);
	else
		addInt(attributeName, value, false);
}

int CAttributes::getAttributeAsInt(const char* attributeName)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? att->getInt() : 0;
}

int CAttributes::getAttributeAsInt(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->getInt() : 0;
}

void CAttributes::setAttribute(int index, int value)
{
	if (IAttribute* att = getAttributeP(index))
		att->setInt(value);
}

// --- float ------------------------------------------------------------------

void CAttributes::addFloat(const char* attributeName, float value, bool flag)
{
	append(new CFloatAttribute(attributeName, value), flag);
}

void CAttributes::setAttribute(const char* attributeName, float value)
{
	if (IAttribute* att = getAttributeP(attributeName))
		att->setFloat(value);
	else
		addFloat(attributeName, value, false);
}

float CAttributes::getAttributeAsFloat(const char* attributeName)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? att->getFloat() : 0.0f;
}

float CAttributes::getAttributeAsFloat(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->getFloat() : 0.0f;
}

void CAttributes::setAttribute(int index, float value)
{
	if (IAttribute* att = getAttributeP(index))
		att->setFloat(value);
}

// --- 8-bit text -------------------------------------------------------------

void CAttributes::addString(const char* attributeName, const char* value, bool flag)
{
	append(new CStringAttribute(attributeName, value), flag);
}

void CAttributes::setAttribute(const char* attributeName, const char* value)
{
	IAttribute* att = getAttributeP(attributeName);
	if (!value)
		remove(attributeName);
	else if (att)
		att->setString(value);
	else
		addString(attributeName, value, false);
}

core::stringc CAttributes::getAttributeAsString(const char* attributeName)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? att->getString() : core::stringc();
}

void CAttributes::getAttributeAsString(const char* attributeName, char* target)
{
	if (!target)
		return;
	const core::stringc text = getAttributeAsString(attributeName);
	std::memcpy(target, text.c_str(), text.size() + 1);
}

core::stringc CAttributes::getAttributeAsString(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->getString() : core::stringc();
}

void CAttributes::setAttribute(int index, const char* value)
{
	if (IAttribute* att = getAttributeP(index))
		att->setString(value);
}

// --- 16-bit text ------------------------------------------------------------

void CAttributes::addString(const char* attributeName, const char16_t* value, bool flag)
{
	append(new CStringAttribute(attributeName, value), flag);
}

void CAttributes::setAttribute(const char* attributeName, const char16_t* value)
{
	IAttribute* att = getAttributeP(attributeName);
	if (!value)
		remove(attributeName);
	else if (att)
		att->setString(value);
	else
		addString(attributeName, value, false);
}

core::stringw CAttributes::getAttributeAsStringW(const char* attributeName)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? att->getStringW() : core::stringw();
}

void CAttributes::getAttributeAsStringW(const char* attributeName, char16_t* target)
{
	if (!target)
		return;
	const core::stringw text = getAttributeAsStringW(attributeName);
	std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

core::stringw CAttributes::getAttributeAsStringW(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->getStringW() : core::stringw();
}

void CAttributes::setAttribute(int index, const char16_t* value)
{
	if (IAttribute* att = getAttributeP(index))
		att->setString(value);
}

// --- binary -----------------------------------------------------------------

void CAttributes::addBinary(const char* attributeName, void* data, int dataSizeInBytes, bool flag)
{
	append(new CBinaryAttribute(attributeName, data, dataSizeInBytes), flag);
}

void CAttributes::setAttribute(const char* attributeName, void* data, int dataSizeInBytes)
{
	if (IAttribute* att = getAttributeP(attributeName))
		att->setBinary(data, dataSizeInBytes);
	else
		addBinary(attributeName, data, dataSizeInBytes, false);
}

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

// --- array of 16-bit texts --------------------------------------------------

void CAttributes::addArray(const char* attributeName, const core::array<core::stringw>& value, bool flag)
{
	append(new CStringWArrayAttribute(attributeName, value), flag);
}

void CAttributes::setAttribute(const char* attributeName, const core::array<core::stringw>& value)
{
	if (IAttribute* att = getAttributeP(attributeName))
		att->setArray(value);
	else
		addArray(attributeName, value, false);
}

core::array<core::stringw> CAttributes::getAttributeAsArray(const char* attributeName)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? att->getArray() : core::array<core::stringw>();
}

core::array<core::stringw> CAttributes::getAttributeAsArray(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->getArray() : core::array<core::stringw>();
}

void CAttributes::setAttribute(int index, const core::array<core::stringw>& value)
{
	if (IAttribute* att = getAttributeP(index))
		att->setArray(value);
}

// --- bool -------------------------------------------------------------------

void CAttributes::addBool(const char* attributeName, bool value, bool flag)
{
	append(new CBoolAttribute(attributeName, value), flag);
}

void CAttributes::setAttribute(const char* attributeName, bool value)
{
	if (IAttribute* att = getAttributeP(attributeName))
		att->setBool(value);
	else
		addBool(attributeName, value, false);
}

bool CAttributes::getAttributeAsBool(const char* attributeName)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? att->getBool() : false;
}

bool CAttributes::getAttributeAsBool(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->getBool() : false;
}

void CAttributes::setAttribute(int index, bool value)
{
	if (IAttribute* att = getAttributeP(index))
		att->setBool(value);
}

// --- enumeration ------------------------------------------------------------

void CAttributes::addEnum(const char* attributeName, const char* enumValue, const char* const* enumerationLiterals,
                          bool flag)
{
	append(new CEnumAttribute(attributeName, enumValue, enumerationLiterals), flag);
}

void CAttributes::addEnum(const char* attributeName, int enumValue, const char* const* enumerationLiterals, bool flag)
{
	addEnum(attributeName, "", enumerationLiterals, flag);
	Items.getLast()->setInt(enumValue);
}

void CAttributes::setAttribute(const char* attributeName, const char* enumValue,
                               const char* const* enumerationLiterals)
{
	if (IAttribute* att = getAttributeP(attributeName))
		att->setEnum(enumValue, enumerationLiterals);
	else
		addEnum(attributeName, enumValue, enumerationLiterals, false);
}

const char* CAttributes::getAttributeAsEnumeration(const char* attributeName)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? att->getEnum() : 0;
}

namespace
{

int literalIndex(const char* text, const char* const* literals)
{
	if (!text || !literals)
		return -1;
	for (int i = 0; literals[i]; ++i)
		if (std::strcmp(text, literals[i]) == 0)
			return i;
	return -1;
}

} // namespace

int CAttributes::getAttributeAsEnumeration(const char* attributeName, const char* const* enumerationLiteralsToUse)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? literalIndex(att->getEnum(), enumerationLiteralsToUse) : -1;
}

int CAttributes::getAttributeAsEnumeration(int index, const char* const* enumerationLiteralsToUse)
{
	IAttribute* att = getAttributeP(index);
	return att ? literalIndex(att->getEnum(), enumerationLiteralsToUse) : -1;
}

const char* CAttributes::getAttributeAsEnumeration(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->getEnum() : 0;
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(const char* attributeName,
                                                               core::array<core::stringc>& outLiterals)
{
	IAttribute* att = getAttributeP(attributeName);
	if (att && att->getType() == EAT_ENUM)
		outLiterals = static_cast<CEnumAttribute*>(att)->getLiterals();
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(int index, core::array<core::stringc>& outLiterals)
{
	IAttribute* att = getAttributeP(index);
	if (att && att->getType() == EAT_ENUM)
		outLiterals = static_cast<CEnumAttribute*>(att)->getLiterals();
}

void CAttributes::setAttribute(int index, const char* enumValue, const char* const* enumerationLiterals)
{
	if (IAttribute* att = getAttributeP(index))
		att->setEnum(enumValue, enumerationLiterals);
}

// --- the value kinds with one setter and one getter each ----------------------

#define ENGINE_ATTRIBUTE_GROUP(ADD, GET, TYPE, PARAM, CLASS, SETTER, GETTER, ABSENT)                    \
	void CAttributes::ADD(const char* attributeName, PARAM value, bool flag)                              \
	{                                                                                                     \
		append(new CLASS(attributeName, value), flag);                                                    \
	}                                                                                                     \
	void CAttributes::setAttribute(const char* attributeName, PARAM value)                                \
	{                                                                                                     \
		if (IAttribute* att = getAttributeP(attributeName))                                               \
			att->SETTER(value);                                                                           \
		else                                                                                              \
			ADD(attributeName, value, false);                                                             \
	}                                                                                                     \
	TYPE CAttributes::GET(const char* attributeName)                                                      \
	{                                                                                                     \
		IAttribute* att = getAttributeP(attributeName);                                                   \
		return att ? att->GETTER() : ABSENT;                                                              \
	}                                                                                                     \
	TYPE CAttributes::GET(int index)                                                                      \
	{                                                                                                     \
		IAttribute* att = getAttributeP(index);                                                           \
		return att ? att->GETTER() : ABSENT;                                                              \
	}                                                                                                     \
	void CAttributes::setAttribute(int index, PARAM value)                                                \
	{                                                                                                     \
		if (IAttribute* att = getAttributeP(index))                                                       \
			att->SETTER(value);                                                                           \
	}

ENGINE_ATTRIBUTE_GROUP(addColor, getAttributeAsColor, video::SColor, video::SColor, CColorAttribute, setColor,
                       getColor, video::SColor(0, 0, 0, 0))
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
ENGINE_ATTRIBUTE_GROUP(addUserPointer, getAttributeAsUserPointer, void*, void*, CUserPointerAttribute,
                       setUserPointer, getUserPointer, 0)

#undef ENGINE_ATTRIBUTE_GROUP

// --- texture ----------------------------------------------------------------

void CAttributes::addTexture(const char* attributeName, video::ITexture* texture, bool flag)
{
	append(new CTextureAttribute(attributeName, texture, VideoDriver), flag);
}

void CAttributes::setAttribute(const char* attributeName, video::ITexture* texture)
{
	if (IAttribute* att = getAttributeP(attributeName))
		att->setTexture(texture);
	else
		addTexture(attributeName, texture, false);
}

video::ITexture* CAttributes::getAttributeAsTexture(const char* attributeName)
{
	IAttribute* att = getAttributeP(attributeName);
	return att ? att->getTexture() : 0;
}

video::ITexture* CAttributes::getAttributeAsTexture(int index)
{
	IAttribute* att = getAttributeP(index);
	return att ? att->getTexture() : 0;
}

void CAttributes::setAttribute(int index, video::ITexture* texture)
{
	if (IAttribute* att = getAttributeP(index))
		att->setTexture(texture);
}

} // end namespace io
} // end namespace engine
