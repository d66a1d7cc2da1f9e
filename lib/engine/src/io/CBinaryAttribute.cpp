#include "io/CBinaryAttribute.h"

namespace engine
{
namespace io
{

CBinaryAttribute::CBinaryAttribute(const char* name, const void* data, int size)
    : CStringAttribute(name, static_cast<const char*>(0))
{
	setBinary(data, size);
}

} // end namespace io
} // end namespace engine
