#include "io/CUnzipReadFile.h"

namespace engine
{
namespace io
{

CUnzipReadFile::CUnzipReadFile(const char* diskPath, const char* askedName) : CReadFile(diskPath), AskedName(askedName)
{
}

const char* CUnzipReadFile::getFileName() const { return AskedName.c_str(); }

} // end namespace io
} // end namespace engine
