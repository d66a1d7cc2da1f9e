/*
 * Turns a node with the active camera, either freely or about its up axis alone. An update takes
 * the parent's world matrix, rotates the record's facing and up directions by it, works out the
 * turn R and applies it about the parent's origin. A recursive update then goes on to the
 * children.
 */
#include "collada/CBillboardSceneNode.h"

#include <cmath>

#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"

namespace engine
{
namespace collada
{

CBillboardSceneNode::CBillboardSceneNode(const CColladaDatabase& db, const SNode* record)
    : CSceneNode(db, record), Billboard(record ? record->Billboard.get(db.image()) : nullptr)
{
}

namespace
{

core::vector3df unit(core::vector3df v) { return v.normalize(); }

// The matrix whose columns (as vectors it maps the axes to) are x, y and z.
core::matrix4 columns(const core::vector3df& x, const core::vector3df& y, const core::vector3df& z)
{
	core::matrix4 m;
	m[0] = x.X, m[1] = x.Y, m[2] = x.Z;
	m[4] = y.X, m[5] = y.Y, m[6] = y.Z;
	m[8] = z.X, m[9] = z.Y, m[10] = z.Z;
	return m;
}

} // namespace

void CBillboardSceneNode::updateAbsolutePosition(bool recursive)
{
	scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (SceneManager && camera && Billboard) {
		core::matrix4 P;
		if (Parent) {
			// Brings the parent's matrix up to date before it is read. Passing false keeps the
			// parent from updating its children, which would lead back here.
			Parent->updateAbsolutePosition(false);
			P = Parent->getAbsoluteTransformation();
		}
		core::matrix4 R0 = P;
		R0.setTranslation(core::vector3df(0, 0, 0));
		const core::vector3df O = P.getTranslation();

		const core::vector3df C = camera->getAbsolutePosition();
		const core::matrix4& V = camera->getViewMatrix();
		// The rows of the view matrix's rotation part are the camera's axes in world space.
		const core::vector3df right(V[0], V[4], V[8]), up(V[1], V[5], V[9]), look(V[2], V[6], V[10]);

		core::vector3df facing(Billboard->Facing[0], Billboard->Facing[1], Billboard->Facing[2]);
		core::vector3df upAxis(Billboard->Up[0], Billboard->Up[1], Billboard->Up[2]);
		R0.rotateVect(facing);
		R0.rotateVect(upAxis);
		const core::vector3df a = unit(facing), b = unit(upAxis);
		const core::vector3df c = unit(a.crossProduct(b));
		const core::vector3df d = unit(c.crossProduct(a));
		const core::vector3df f = Billboard->Target == 2 ? -look : unit(C - O);

		core::matrix4 R;
		if (Billboard->Mode != 2) {
			core::vector3df X, Y, Z = f;
			if (Billboard->Target == 2) {
				X = right;
				Y = up;
			} else {
				X = unit(f.crossProduct(up));
				Y = unit(X.crossProduct(f));
			}
			const core::matrix4 from = columns(c, d, a);
			core::matrix4 inverse;
			if (!from.getInverse(inverse))
				inverse = from;
			R = columns(X, Y, Z) * inverse;
		} else {
			// p and q are the parts of f and a at right angles to b, so the turn by theta about b
			// carries q onto p. With b = (0,1,0), q = (0,0,1) and p = (1,0,0), p x q points along
			// -b and theta stays at +90 degrees.
			const core::vector3df p = unit(b.crossProduct(f.crossProduct(b)));
			const core::vector3df q = unit(b.crossProduct(c));
			float cosine = p.dotProduct(q);
			// Rounding can push the dot product just past 1, where acos returns NaN.
			cosine = cosine > 1.0f ? 1.0f : cosine < -1.0f ? -1.0f : cosine;
			float theta = std::acos(cosine);
			if (b.dotProduct(p.crossProduct(q)) >= 0.0f)
				theta = -theta;
			core::quaternion turn;
			turn.fromAngleAxis(theta, b);
			turn.getMatrix(R);
		}
		core::matrix4 T;
		T.setTranslation(O);
		// R0 carries no translation, so R turns about the origin and T then moves the result to O.
		setAbsoluteTransformation(T * R * R0 * getRelativeTransformation());
	}
	if (recursive)
		for (ISceneNode* child : Children)
			child->updateAbsolutePosition(true);
}

} // namespace collada
} // namespace engine
