/*
 * Forwards reads, seeks and size queries to the wrapped file; a read of zero or fewer bytes
 * returns 0 without touching it.
 */
#include "collada/CResFileReader.h"

#include "io/IReadFile.h"

namespace engine
{
namespace collada
{

int CResFileReader::read(void* buffer, int size) { return size <= 0 ? 0 : File->read(buffer, unsigned(size)); }

bool CResFileReader::seek(long position, bool relative) { return File->seek(position, relative); }

long CResFileReader::getSize() { return File->getSize(); }

} // namespace collada
} // namespace engine
