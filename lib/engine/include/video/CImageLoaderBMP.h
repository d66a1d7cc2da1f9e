#pragma once
// BMP files: uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel, RLE8 and RLE4.
// Files with lying or truncated headers, images over the size limit of
// CImage and unsupported variants give null and one log line.
#include "video/IImageLoader.h"

namespace engine
{
namespace video
{

class CImageLoaderBMP : public IImageLoader
{
public:
	bool isALoadableFileExtension(const char* fileName) const override;
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderBMP();

} // namespace video
} // namespace engine
