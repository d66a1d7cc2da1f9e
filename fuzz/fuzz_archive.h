#ifndef VYRE_FUZZ_ARCHIVE_H_INCLUDED
#define VYRE_FUZZ_ARCHIVE_H_INCLUDED
// The driver shared by the archive reader targets: the input is taken as an
// archive, opened with and without case folding and path flattening, and every
// member found is looked up, opened, read and seeked.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "io/IReadFile.h"

namespace fuzzarchive
{

// A member is read and seeked within its first kReadLimit bytes: a deflated
// member may state a gibibyte, and inflating all of it on every input would
// only slow the run down (the tests read such members).
const long kReadLimit = 1 << 20;

inline void drain(engine::io::IReadFile* f)
{
	char buffer[512];
	long done = 0;
	int got;
	while (done < kReadLimit && (got = f->read(buffer, sizeof(buffer))) > 0)
		done += got;
	const long span = f->getSize() < kReadLimit ? f->getSize() : kReadLimit;
	f->seek(0);
	f->seek(span / 2);
	f->seek(-1, true);
	f->read(buffer, sizeof(buffer));
	f->seek(span / 3);
	f->read(buffer, 1);
	f->seek(f->getSize() + 1);
	f->read(buffer, 1);
}

template <class Reader>
void exercise(engine::io::IReadFile* archive, bool foldCase, bool flattenPaths)
{
	archive->seek(0);
	Reader* reader = new Reader(archive, foldCase, flattenPaths);
	for (unsigned int i = 0; i < reader->getFileCount(); ++i) {
		const auto* e = reader->getEntry(i);
		reader->findFile(e->fullName.c_str());
		engine::io::IReadFile* f = reader->openFile(static_cast<int>(i));
		if (f) {
			drain(f);
			f->drop();
		}
	}
	if (engine::io::IReadFile* f = reader->openFile("a/b\\c.txt"))
		f->drop();
	reader->drop();
}

//! One fuzz input as an archive named fileName, read by Reader.
template <class Reader>
int run(const uint8_t* data, size_t size, const char* fileName)
{
	engine::io::IReadFile* archive = fuzzinput::file(data, size, fileName);
	exercise<Reader>(archive, true, true);
	exercise<Reader>(archive, false, false);
	archive->drop();
	return 0;
}

} // namespace fuzzarchive

#endif
