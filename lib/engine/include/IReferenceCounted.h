#pragma once
// Reference-counted base of every engine object. Counts are plain integers:
// engine objects belong to the application thread and are never shared with another.
#include "engineMemory.h"

namespace engine
{

// Objects start with one reference owned by their creator; drop() releases one
// and, at zero, runs onDelete() and deletes the object.
class IReferenceCounted
{
public:
	// Engine objects come from the game's allocation function, with or without a
	// hint, and go back through the matching release.
	ENGINE_ALLOCATION_OPERATORS

	IReferenceCounted() : ReferenceCounter(1), DebugName(nullptr) {}

	virtual ~IReferenceCounted() {}

	void grab() const { ++ReferenceCounter; }

	// True when this call destroyed the object.
	bool drop() const
	{
		if (ReferenceCounter == 1) {
			IReferenceCounted* self = const_cast<IReferenceCounted*>(this);
			self->onDelete();
			delete self;
			return true;
		}
		--ReferenceCounter;
		return false;
	}

	int getReferenceCount() const { return ReferenceCounter; }

	const char* getDebugName() const { return DebugName; }

protected:
	// Hook run just before the last reference deletes the object.
	virtual void onDelete() {}

	void setDebugName(const char* name) { DebugName = name; }

private:
	mutable int ReferenceCounter;
	const char* DebugName;
};

} // namespace engine
