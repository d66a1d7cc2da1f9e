#pragma once
// The engine clock as an object (see os::Timer for the behaviour).
#include "IReferenceCounted.h"

namespace engine
{

class ITimer : public virtual IReferenceCounted
{
public:
	virtual ~ITimer() {}

	// Milliseconds since the game started.
	virtual unsigned getRealTime() const = 0;
	// Virtual time: stoppable, settable, scalable; moves only at ticks.
	virtual unsigned getTime() const = 0;
	virtual void setTime(unsigned time) = 0;
	virtual void stop() = 0;
	virtual void start() = 0;
	virtual void setSpeed(float speed = 1.0f) = 0;
	virtual float getSpeed() const = 0;
	virtual bool isStopped() const = 0;
	virtual void tick() = 0;
};

} // namespace engine
