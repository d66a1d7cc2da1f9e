/*
 * Hands samples over by reference, so forward-declaring the vector suffices until code reads one.
 */
#pragma once
// Receiver of acceleration samples.

namespace engine {
namespace core {
template <class T>
class vector3d;
}
}

class IAccelerometerListener
{
public:
    virtual void OnAccelerate(const engine::core::vector3d<float>& acceleration) = 0;
    virtual ~IAccelerometerListener() {}
};
