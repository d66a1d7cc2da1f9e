#pragma once
// The 3D scene wrapper: draws the scene through the post-effect pass.
// PENDING(gameplay): the scene wrapper; this stand-in keeps the flag the
// loading state clears.
#include "game/CSingleton.h"

class Scene3d : public CSingleton<Scene3d>
{
public:
    // While clear, the next render loads the post-effect textures.
    bool m_postEffectTexturesLoaded = false;
};
