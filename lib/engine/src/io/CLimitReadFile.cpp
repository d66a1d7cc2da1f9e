#include "io/CLimitReadFile.h"

namespace engine
{
namespace io
{

CLimitReadFile::CLimitReadFile(IReadFile* source, long windowSize, const char* name)
	: RequestName(name), WindowSize(windowSize < 0 ? 0 : windowSize), WindowStart(0), WindowEnd(0), Source(source)
{
	if (Source)
	{
		Source->grab();
		WindowStart = Source->getPos();
	}
	WindowEnd = WindowStart + WindowSize;
}

CLimitReadFile::~CLimitReadFile()
{
	if (Source)
		Source->drop();
}

int CLimitReadFile::read(void* buffer, unsigned int count)
{
	if (!Source)
		return 0;
	const long pos = Source->getPos();
	if (pos >= WindowEnd)
		return 0;
	long n = static_cast<long>(count);
	if (pos + n >= WindowEnd)
		n = WindowEnd - pos;
	return Source->read(buffer, static_cast<unsigned int>(n));
}

bool CLimitReadFile::seek(long position, bool relative)
{
	if (!Source)
		return false;
	if (relative)
	{
		const long pos = Source->getPos();
		if (pos + position > WindowEnd)
			position = WindowEnd - pos;
		// Never step back before the window: that would read another member.
		if (pos + position < WindowStart)
			return false;
		return Source->seek(position, true);
	}
	if (position < 0 || position > WindowSize)
		return false;
	return Source->seek(WindowStart + position, false);
}

long CLimitReadFile::getSize() const
{
	return WindowSize;
}

long CLimitReadFile::getPos() const
{
	return Source ? Source->getPos() - WindowStart : 0;
}

const char* CLimitReadFile::getFileName() const
{
	return RequestName.c_str();
}

IReadFile* createLimitReadFile(const char* name, IReadFile* source, long windowSize)
{
	if (!source)
		return nullptr;
	return new CLimitReadFile(source, windowSize, name);
}

} // end namespace io
} // end namespace engine
