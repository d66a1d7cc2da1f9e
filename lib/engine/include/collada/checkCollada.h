#pragma once
// The one check a compiled scene file passes before anything uses it: every
// vector, link and text lies inside the image, every index and source number
// names an existing record, every vertex index a vertex, every url starts
// with '#', every animation record passes its own check (CAnimationRecord),
// node trees are finite, and no controller's source or base leads back to
// it (nor through more controllers than a build may nest). Code after the
// check may follow the records without range tests of its own.
#include <string>

#include "res/File.h"

namespace engine
{
namespace collada
{

//! True when the image's records hold together; otherwise false and, when
//! `why` is given, a short reason.
bool checkCollada(const res::File& image, std::string* why = nullptr);

} // namespace collada
} // namespace engine
