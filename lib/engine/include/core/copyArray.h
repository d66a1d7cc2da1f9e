#ifndef ENGINE_CORE_COPY_ARRAY_H_INCLUDED
#define ENGINE_CORE_COPY_ARRAY_H_INCLUDED

#include <cstddef>
#include <cstring>

namespace engine
{
namespace core
{

//! Copies count elements between interleaved streams; both strides are in
//! bytes. Returns dst advanced by count strides.
template <class T>
inline T* copyArray(T* dst, int dstStride, const T* src, int srcStride, int count)
{
	unsigned char* d = reinterpret_cast<unsigned char*>(dst);
	const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
	for (int i = 0; i < count; ++i) {
		std::memcpy(d, s, sizeof(T));
		d += dstStride;
		s += srcStride;
	}
	return reinterpret_cast<T*>(d);
}

} // end namespace core
} // end namespace engine

#endif
