#pragma once
// How the scene manager decides that a node is out of view (see
// CSceneManager::isCulled).

namespace engine
{
namespace scene
{

// One byte wide, as a node stores it: every byte value is a mode, so the 255 that
// an unknown literal reads is one too (it never culls).
enum E_CULLING_TYPE : unsigned char
{
	EAC_OFF = 0,
	//! The world box against the frustum's bounding box (the default).
	EAC_BOX = 1,
	//! The world box against the frustum's box and its six planes.
	EAC_FRUSTUM_BOX = 2,
	//! Never culls.
	EAC_FRUSTUM_SPHERE = 4,
	//! The frustum's box, then the left, right and far planes.
	EAC_FRUSTUM_BOX_3 = 8
};

//! The attribute literals, closed by a null entry. A literal is read as its
//! position in this list, so "frustum_sphere" reads 3 and "frustum_box_3"
//! reads 4 (neither culls); a literal not in the list reads 255.
inline const char* const AutomaticCullingNames[] = {"false",          "box",           "frustum_box",
                                                    "frustum_sphere", "frustum_box_3", nullptr};

} // namespace scene
} // namespace engine
