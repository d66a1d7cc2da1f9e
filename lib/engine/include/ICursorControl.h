#pragma once
// Pointer cursor of the device window.
#include "IReferenceCounted.h"
#include "core/position2d.h"
#include "core/rect.h"

namespace engine
{
namespace gui
{

class ICursorControl : public virtual IReferenceCounted
{
public:
	virtual void setVisible(bool visible) = 0;
	virtual bool isVisible() const = 0;

	virtual void setPosition(const core::position2d<float>& position) = 0;
	virtual void setPosition(float x, float y) = 0;
	virtual void setPosition(const core::position2d<int>& position) = 0;
	virtual void setPosition(int x, int y) = 0;

	virtual core::position2d<int> getPosition() = 0;
	// Position relative to the window, or to the reference rectangle when one is set.
	virtual core::position2d<float> getRelativePosition() = 0;

	// Null stops using a reference rectangle.
	virtual void setReferenceRect(core::rect<int>* rect = nullptr) = 0;

	virtual ~ICursorControl() {}
};

} // namespace gui
} // namespace engine
