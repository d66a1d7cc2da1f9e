#pragma once
// PNG files, decoded by libpng into R8G8B8 or A8R8G8B8 images.
// Files with lying or truncated headers, images over the size limit of
// CImage and unsupported variants give null and one log line.
#include "video/IImageLoader.h"

namespace engine
{
namespace video
{

class CImageLoaderPng : public IImageLoader
{
public:
	bool isALoadableFileExtension(const char* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderPNG();

} // namespace video
} // namespace engine
