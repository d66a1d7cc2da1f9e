/*
 * Turns per-frame reports into frame and primitive rates, measured over windows of at least 1500
 * milliseconds. Between window ends the last rates stand, while the latest frame's own counts are
 * replaced on every call.
 */
#include "video/CFPSCounter.h"

#include "core/engineMath.h"

namespace engine
{
namespace video
{

CFPSCounter::CFPSCounter()
    : FPS(60),
      Primitive(0),
      StartTime(0),
      FramesCounted(0),
      PrimitivesCounted(0),
      PrimitiveAverage(0),
      PrimitiveTotal(0),
      DrawCalls(0),
      DrawCalls2D(0),
      TextureBindings(0)
{
}

void CFPSCounter::registerFrame(unsigned now, unsigned primitives, unsigned drawCalls, unsigned drawCalls2D,
                                unsigned textureBindings)
{
	++FramesCounted;
	PrimitiveTotal += primitives;
	PrimitivesCounted += primitives;
	Primitive = primitives;
	DrawCalls = drawCalls;
	DrawCalls2D = drawCalls2D;
	TextureBindings = textureBindings;

	// Unsigned difference: a clock that wraps still measures forward.
	const unsigned elapsed = now - StartTime;
	if (elapsed < 1500)
		return;
	// elapsed is at least 1500 here, so never zero. 100 frames in 1600 ms are 62.5 a second, which
	// ceil32 makes 63.
	const float invMilli = 1.0f / static_cast<float>(elapsed);
	FPS = core::ceil32(static_cast<float>(FramesCounted) * 1000.0f * invMilli);
	PrimitiveAverage = static_cast<unsigned>(core::ceil32(static_cast<float>(PrimitivesCounted) * 1000.0f * invMilli));
	StartTime = now;
	FramesCounted = 0;
	PrimitivesCounted = 0;
}

} // namespace video
} // namespace engine
