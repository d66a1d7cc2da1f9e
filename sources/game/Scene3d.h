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

    // Material type numbers of the game's own renderers, set when they are
    // registered with the driver (0, solid, until then).
    inline static int m_customMaterialType_Detail = 0;
    inline static int m_customMaterialType_Lighting = 0;
};
