#pragma once
// Frames per second and primitives per second, measured over windows of at
// least 1500 ms of real time, and the counts of the last frame.

namespace engine
{
namespace video
{

class CFPSCounter
{
public:
	CFPSCounter();

	//! One frame ended at now (milliseconds) with these counts.
	void registerFrame(unsigned now, unsigned primitives, unsigned drawCalls, unsigned drawCalls2D,
	                   unsigned textureBindings);

	//! 60 until the first window closes.
	int getFPS() const { return FPS; }
	unsigned getPrimitive() const { return Primitive; }
	//! Per second, over the last window.
	unsigned getPrimitiveAverage() const { return PrimitiveAverage; }
	unsigned getPrimitiveTotal() const { return PrimitiveTotal; }
	unsigned getDrawCalls() const { return DrawCalls; }
	unsigned getDrawCalls2D() const { return DrawCalls2D; }
	unsigned getTextureBindings() const { return TextureBindings; }

private:
	int FPS;
	unsigned Primitive;
	unsigned StartTime;
	unsigned FramesCounted;
	unsigned PrimitivesCounted;
	unsigned PrimitiveAverage;
	unsigned PrimitiveTotal;
	unsigned DrawCalls;
	unsigned DrawCalls2D;
	unsigned TextureBindings;
};

} // namespace video
} // namespace engine
