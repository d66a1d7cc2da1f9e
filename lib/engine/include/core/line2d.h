/*
 * Plain value type for a 2D segment: two public end points kept exactly as given, with no ordering
 * or length check, so Start may equal End.
 */
#ifndef ENGINE_CORE_LINE2D_H_INCLUDED
#define ENGINE_CORE_LINE2D_H_INCLUDED

#include "core/vector2d.h"

namespace engine
{
namespace core
{

//! 2D segment; default (0, 0)-(1, 1).
template <class T>
class line2d
{
public:
	line2d() : Start(0, 0), End(1, 1) {}
	line2d(T xa, T ya, T xb, T yb) : Start(xa, ya), End(xb, yb) {}
	line2d(const vector2d<T>& start, const vector2d<T>& end) : Start(start), End(end) {}

	vector2d<T> Start;
	vector2d<T> End;
};

typedef line2d<float> line2df;

} // end namespace core
} // end namespace engine

#endif
