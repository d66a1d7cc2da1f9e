#ifndef ENGINE_CORE_DIMENSION2D_H_INCLUDED
#define ENGINE_CORE_DIMENSION2D_H_INCLUDED

namespace engine
{
namespace core
{

//! Size of a screen, texture or image.
template <class T>
class dimension2d
{
public:
	dimension2d() : Width(0), Height(0) {}
	dimension2d(T width, T height) : Width(width), Height(height) {}

	bool operator==(const dimension2d<T>& o) const { return Width == o.Width && Height == o.Height; }
	bool operator!=(const dimension2d<T>& o) const { return !(*this == o); }

	T Width;
	T Height;
};

//! Both components made non-negative.
inline dimension2d<int> abs(const dimension2d<int>& d)
{
	return dimension2d<int>(d.Width < 0 ? -d.Width : d.Width, d.Height < 0 ? -d.Height : d.Height);
}

typedef dimension2d<int> dimension2di;
typedef dimension2d<float> dimension2df;

} // end namespace core
} // end namespace engine

#endif
