#pragma once
#include "core/rect.h"

namespace engine
{
namespace video
{

class IImage;

// Something that can show a software image in a window.
class IImagePresenter
{
public:
	virtual ~IImagePresenter() {}

	virtual bool present(IImage* image, void* window = nullptr, core::rect<int>* source = nullptr) = 0;
};

} // namespace video
} // namespace engine
