/*
 * Shows a stretch of another file as a file of its own. It keeps its own position and moves the
 * source before reading, so windows sharing one source can be read in turn.
 */
#include "io/CLimitReadFile.h"

namespace engine
{
namespace io
{

CLimitReadFile::CLimitReadFile(IReadFile* source, long windowSize, const char* name)
    : RequestName(name), WindowSize(windowSize < 0 ? 0 : windowSize), WindowStart(0), Pos(0), Source(source)
{
	if (Source) {
		Source->grab();
		// The window begins where the source stands now, so the caller must seek there before
		// construction.
		WindowStart = Source->getPos();
	}
}

CLimitReadFile::~CLimitReadFile()
{
	if (Source)
		Source->drop();
}

int CLimitReadFile::read(void* buffer, unsigned int count)
{
	if (!Source || Pos >= WindowSize)
		return 0;
	long n = static_cast<long>(count);
	// In a window of 100 at position 90, a request for 50 becomes 10.
	if (n > WindowSize - Pos)
		n = WindowSize - Pos;
	if (n <= 0 || !Source->seek(WindowStart + Pos, false))
		return 0;
	const int got = Source->read(buffer, static_cast<unsigned int>(n));
	// An error or an empty read leaves the position unchanged.
	if (got > 0)
		Pos += got;
	return got;
}

bool CLimitReadFile::seek(long position, bool relative)
{
	if (!Source)
		return false;
	if (relative) {
		// A relative seek past the end stops at the end; before the start it fails.
		if (position > WindowSize - Pos)
			position = WindowSize - Pos;
		if (position < -Pos)
			return false;
		Pos += position;
		return true;
	}
	if (position < 0 || position > WindowSize)
		return false;
	Pos = position;
	return true;
}

long CLimitReadFile::getSize() const { return WindowSize; }

long CLimitReadFile::getPos() const { return Pos; }

const char* CLimitReadFile::getFileName() const { return RequestName.c_str(); }

IReadFile* createLimitReadFile(const char* name, IReadFile* source, long windowSize)
{
	if (!source)
		return nullptr;
	return new CLimitReadFile(source, windowSize, name);
}

} // end namespace io
} // end namespace engine
