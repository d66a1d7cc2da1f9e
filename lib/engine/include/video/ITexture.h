#pragma once
// Texture base: for now only what attribute lists need (the name). The video
// driver's textures extend it with their pixel and sampling operations.
#include "IReferenceCounted.h"
#include "core/string.h"

namespace engine
{
namespace video
{

class ITexture : public virtual IReferenceCounted
{
public:
	//! The name is kept in lower case.
	explicit ITexture(const char* name) : Name(name) { Name.make_lower(); }
	virtual ~ITexture() {}

	const core::stringc& getName() const { return Name; }

protected:
	core::stringc Name;
};

} // namespace video
} // namespace engine
