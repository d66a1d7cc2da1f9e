#pragma once
// The null driver's renderer for every built-in material type: it sets nothing.
#include "video/IMaterialRenderer.h"

namespace engine
{
namespace video
{

class CNullMaterialRenderer : public IMaterialRenderer
{
public:
	unsigned getVertexAttributeMask() const override { return 0; }
};

} // namespace video
} // namespace engine
