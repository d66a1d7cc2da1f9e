#pragma once
// TGA files: true colour at 16, 24 and 32 bits, uncompressed or run-length coded.
// Files with lying or truncated headers, images over the size limit of
// CImage and unsupported variants give null and one log line.
#include "video/IImageLoader.h"

namespace engine
{
namespace video
{

class CImageLoaderTGA : public IImageLoader
{
public:
	bool isALoadableFileExtension(const char* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderTGA();

} // namespace video
} // namespace engine
