#pragma once
// An encoder of one image file format. The driver keeps a list of them for
// writeImageToFile; the system registers none.
#include "IReferenceCounted.h"

namespace engine
{
namespace io
{
class IWriteFile;
} // namespace io

namespace video
{

class IImage;

class IImageWriter : public virtual IReferenceCounted
{
public:
	//! Whether the name looks like a file of this format.
	virtual bool isAWriteableFileExtension(const char* fileName) const = 0;
	//! Writes the image; param is format specific. True on success.
	virtual bool writeImage(io::IWriteFile* file, IImage* image, unsigned param = 0) const = 0;

	virtual ~IImageWriter() {}
};

} // namespace video
} // namespace engine
