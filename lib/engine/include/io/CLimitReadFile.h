#ifndef ENGINE_IO_CLIMITREADFILE_H_INCLUDED
#define ENGINE_IO_CLIMITREADFILE_H_INCLUDED

#include "io/IReadFile.h"
#include "core/string.h"

namespace engine
{
namespace io
{

//! A window of a fixed size onto another file, starting where that file stood
//! when the window was made. The window keeps its own position and seeks its
//! source to it before every read, so windows over one source (the members of
//! one archive) never read each other's bytes and never read outside their
//! own range. It holds a reference to its source.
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
	long Pos;
	IReadFile* Source;
};

} // end namespace io
} // end namespace engine

#endif
