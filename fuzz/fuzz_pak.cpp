// Feeds arbitrary bytes to the PAK reader as an archive, then opens, reads and
// seeks every member it found.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/CPakReader.h"
#include "io/IReadFile.h"

using namespace engine;
using namespace engine::io;

namespace
{

void drain(IReadFile* f)
{
	char buffer[512];
	while (f->read(buffer, sizeof(buffer)) > 0)
	{
	}
	f->seek(0);
	f->seek(f->getSize() / 2);
	f->seek(-1, true);
	f->read(buffer, sizeof(buffer));
	f->seek(f->getSize() + 1);
	f->read(buffer, 1);
}

void exercise(IReadFile* archive, bool foldCase, bool flattenPaths)
{
	archive->seek(0);
	CPakReader* reader = new CPakReader(archive, foldCase, flattenPaths);
	for (unsigned int i = 0; i < reader->getFileCount(); ++i)
	{
		const SPakFileEntry* e = reader->getEntry(i);
		reader->findFile(e->fullName.c_str());
		IReadFile* f = reader->openFile(static_cast<int>(i));
		if (f)
		{
			drain(f);
			f->drop();
		}
	}
	if (IReadFile* f = reader->openFile("a/b\\c.txt"))
		f->drop();
	reader->drop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	char* copy = new char[size + 1];
	if (size)
		std::memcpy(copy, data, size);
	IReadFile* archive = createMemoryReadFile(copy, static_cast<long>(size), "fuzz.pak", true);
	exercise(archive, true, true);
	exercise(archive, false, false);
	archive->drop();
	return 0;
}
