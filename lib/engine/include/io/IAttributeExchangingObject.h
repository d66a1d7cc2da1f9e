#ifndef ENGINE_IO_IATTRIBUTEEXCHANGINGOBJECT_H_INCLUDED
#define ENGINE_IO_IATTRIBUTEEXCHANGINGOBJECT_H_INCLUDED

#include "IReferenceCounted.h"

namespace engine
{
namespace io
{

class IAttributes;

//! Options handed to attribute exchanges: a flags word.
struct SAttributeReadWriteOptions
{
	SAttributeReadWriteOptions() : Flags(0) {}
	int Flags;
};

//! An object that describes itself through an attribute list and can be
//! configured from one. Both operations do nothing by default.
class IAttributeExchangingObject : public virtual IReferenceCounted
{
public:
	virtual void serializeAttributes(IAttributes* out, SAttributeReadWriteOptions* options = 0) const {}
	virtual void deserializeAttributes(IAttributes* in, SAttributeReadWriteOptions* options = 0) {}
};

} // end namespace io
} // end namespace engine

#endif
