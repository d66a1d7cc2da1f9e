/*
 * Keeps a floating-point colour as four numbers; its int and float forms go through a 32-bit ARGB
 * word, so they carry 8 bits per channel.
 */
#include "io/CColorfAttribute.h"

namespace engine
{
namespace io
{

CColorfAttribute::CColorfAttribute(const char* name, video::SColorf value) : CNumbersAttribute(name, 4, true)
{
	setColor(value);
}

int CColorfAttribute::getInt() const { return static_cast<int>(getColor().toARGB8()); }

float CColorfAttribute::getFloat() const { return static_cast<float>(getColor().toARGB8()); }

void CColorfAttribute::setInt(int value) { setColor(video::SColor(static_cast<unsigned>(value))); }

void CColorfAttribute::setFloat(float value) { setInt(core::toS32(value)); }

} // end namespace io
} // end namespace engine
