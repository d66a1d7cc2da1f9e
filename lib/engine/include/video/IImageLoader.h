#pragma once
// A decoder of one image file format. The driver tries its loaders first by
// the file's name, then by its content.
// A loader reads from the file it is given and never closes it.
#include "IReferenceCounted.h"

namespace engine
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

class IImage;

class IImageLoader : public virtual IReferenceCounted
{
public:
	//! Whether the name looks like a file of this format.
	virtual bool isALoadableFileExtension(const char* fileName) const = 0;
	//! Whether the content looks like a file of this format; reads from the
	//! current position.
	virtual bool isALoadableFileFormat(io::IReadFile* file) const = 0;
	//! A new image owned by the caller, or null (after one log line) when the
	//! file cannot be decoded. Reads from the current position.
	virtual IImage* loadImage(io::IReadFile* file) const = 0;

	virtual ~IImageLoader() {}
};

} // namespace video
} // namespace engine
