#ifndef ENGINE_IO_DISKFILE_H_INCLUDED
#define ENGINE_IO_DISKFILE_H_INCLUDED
// Handle work shared by the disk files for reading and for writing.

#include "core/string.h"
#include "io/CFileSystem.h"
#include "osp/Io.h"

namespace engine
{
namespace io
{
namespace diskfile
{

//! Opens the named file with an fopen-style mode and measures it; the handle
//! is left at the start. Null (size untouched) for an empty name or a file
//! that does not open.
inline Osp::Io::File* open(const core::stringc& name, const char* mode, long& size)
{
	if (name.size() == 0)
		return nullptr;
	Osp::Io::File* handle = CFileSystem::open(name.c_str(), mode);
	if (handle) {
		handle->Seek(Osp::Io::FILESEEKPOSITION_END, 0);
		size = handle->Tell();
		handle->Seek(Osp::Io::FILESEEKPOSITION_BEGIN, 0);
	}
	return handle;
}

inline bool seek(Osp::Io::File* handle, long position, bool relative)
{
	if (!handle)
		return false;
	return handle->Seek(relative ? Osp::Io::FILESEEKPOSITION_CURRENT : Osp::Io::FILESEEKPOSITION_BEGIN, position) ==
	       E_SUCCESS;
}

inline long tell(const Osp::Io::File* handle) { return handle ? static_cast<long>(handle->Tell()) : 0; }

//! The new file when it opened, else null (the failed one is dropped).
template <class File>
File* keepIfOpen(File* file)
{
	if (file && file->isOpen())
		return file;
	if (file)
		file->drop();
	return nullptr;
}

} // namespace diskfile
} // end namespace io
} // end namespace engine

#endif
