#ifndef ENGINE_CORE_LITTLEENDIAN_H_INCLUDED
#define ENGINE_CORE_LITTLEENDIAN_H_INCLUDED
// Integer fields of files read from bytes in little-endian order (archive
// records, resource images), whatever the host's order and the buffer's
// alignment. The caller makes sure the bytes are there.

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace engine
{
namespace core
{

//! The integer of type T held in the sizeof(T) bytes at p, lowest byte first;
//! signed types take the bits as they are.
template <class T>
T readLittleEndian(const unsigned char* p)
{
	static_assert(std::is_integral<T>::value, "integer fields only");
	typedef typename std::make_unsigned<T>::type Bits;
	Bits bits = 0;
	for (size_t i = 0; i < sizeof(T); ++i)
		bits = static_cast<Bits>(bits | (static_cast<Bits>(p[i]) << (8 * i)));
	T value;
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}

} // end namespace core
} // end namespace engine

#endif
