// Decodes arbitrary bytes with the BMP, TGA or PNG loader, chosen by the
// first bytes ("BM" for BMP, the PNG signature for PNG, anything else TGA),
// and reads back the corners of what comes out. Native texture files
// ("BTEX") go to the reader of their layout, which the GL texture trusts.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/IReadFile.h"
#include "video/CImageLoaderBMP.h"
#include "video/CImageLoaderPng.h"
#include "video/CImageLoaderTGA.h"
#include "video/IImage.h"
#include "video/SPVRTextureLayout.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const video::CImageLoaderBMP bmp;
	static const video::CImageLoaderTGA tga;
	static const video::CImageLoaderPng png;
	static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

	if (size >= 4 && std::memcmp(data, "BTEX", 4) == 0) {
		video::SPVRTextureLayout layout;
		if (video::isNativeTextureHead(data, size) &&
		    video::readPVRTextureLayout(data + video::NATIVE_TEXTURE_HEAD_SIZE, size - video::NATIVE_TEXTURE_HEAD_SIZE,
		                                layout, "fuzz"))
		{
			// Every level lies within the data: touch its last byte.
			volatile unsigned char sink = 0;
			for (unsigned i = 0; i < layout.LevelCount; ++i)
				sink =
				    sink + data[video::NATIVE_TEXTURE_HEAD_SIZE + layout.Levels[i].Offset + layout.Levels[i].Bytes - 1];
			(void)sink;
		}
		return 0;
	}

	const video::IImageLoader* loader = &tga;
	if (size >= 2 && data[0] == 'B' && data[1] == 'M')
		loader = &bmp;
	else if (size >= 8 && std::memcmp(data, pngSignature, 8) == 0)
		loader = &png;

	io::IReadFile* file = io::createMemoryReadFile(const_cast<uint8_t*>(data), long(size), "fuzz", false);
	if (!file)
		return 0;
	loader->isALoadableFileFormat(file);
	file->seek(0);
	video::IImage* image = loader->loadImage(file);
	file->drop();
	if (!image)
		return 0;
	const core::dimension2d<int> d = image->getDimension();
	volatile unsigned sink = image->getPixel(0, 0).toARGB8();
	if (d.Width > 0 && d.Height > 0)
		sink = sink + image->getPixel(unsigned(d.Width - 1), unsigned(d.Height - 1)).toARGB8();
	(void)sink;
	image->drop();
	return 0;
}
