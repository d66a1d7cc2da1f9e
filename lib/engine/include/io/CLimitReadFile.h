#ifndef ENGINE_IO_CLIMITREADFILE_H_INCLUDED
#define ENGINE_IO_CLIMITREADFILE_H_INCLUDED

#include "io/IReadFile.h"
#include "core/string.h"

namespace engine
{
namespace io
{

//! A window of a fixed size onto another file, starting where that file stood
//! when the window was made. The window has no position of its own: it reads
//! and seeks its source at the source's current position, so windows over
//! one source move each other.
class CLimitReadFile : public IReadFile
{
public:
	CLimitReadFile(IReadFile* source, long windowSize, const char* name);
	~CLimitReadFile() override;

	int read(void* buffer, unsigned int count) override;
	bool seek(long position, bool relative = false) override;
	long getSize() const override;
	long getPos() const override;
	const char* getFileName() const override;

private:
	core::stringc RequestName;
	long WindowSize;
	long WindowStart;
	long WindowEnd;
	IReadFile* Source;
};

} // end namespace io
} // end namespace engine

#endif
