#ifndef ENGINE_IO_IFILEREADCALLBACK_H_INCLUDED
#define ENGINE_IO_IFILEREADCALLBACK_H_INCLUDED

namespace engine
{
namespace io
{

//! Source of an XML reader's text.
class IFileReadCallBack
{
public:
	virtual ~IFileReadCallBack() {}

	//! Reads up to count bytes; answers the number read.
	virtual int read(void* buffer, int count) = 0;

	//! Size of the source in bytes; negative when it cannot be told.
	virtual int getSize() const = 0;
};

} // end namespace io
} // end namespace engine

#endif
