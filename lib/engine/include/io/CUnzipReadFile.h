#ifndef ENGINE_IO_CUNZIPREADFILE_H_INCLUDED
#define ENGINE_IO_CUNZIPREADFILE_H_INCLUDED
// A disk file handed out by a folder archive: it reads the file under the
// folder's path but reports the name it was asked for.

#include "io/CReadFile.h"

namespace engine
{
namespace io
{

//! A disk file handed out by a folder archive: opened under the folder's
//! path, reporting the name it was asked for.
class CUnzipReadFile : public CReadFile
{
public:
	CUnzipReadFile(const char* diskPath, const char* askedName);

	const char* getFileName() const override;

private:
	core::stringc AskedName;
};

} // end namespace io
} // end namespace engine

#endif
