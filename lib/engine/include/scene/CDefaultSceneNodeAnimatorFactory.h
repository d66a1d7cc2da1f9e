#pragma once
// The animator factory every scene manager registers first: the built-in
// animators by type code and by their names in scene files, made with fixed
// defaults (a scene file then overwrites them with its attributes). It holds
// one reference on the cursor control, none on the manager.
#include "scene/ISceneNodeAnimatorFactory.h"

namespace engine
{
namespace gui
{
class ICursorControl;
} // namespace gui

namespace scene
{

class ISceneManager;

class CDefaultSceneNodeAnimatorFactory : public ISceneNodeAnimatorFactory
{
public:
	CDefaultSceneNodeAnimatorFactory(ISceneManager* manager, gui::ICursorControl* cursorControl);
	~CDefaultSceneNodeAnimatorFactory() override;

	ISceneNodeAnimator* createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type, ISceneNode* target) override;
	//! The name is compared exactly.
	ISceneNodeAnimator* createSceneNodeAnimator(const char* typeName, ISceneNode* target) override;
	unsigned getCreatableSceneNodeAnimatorTypeCount() const override { return ESNAT_COUNT; }
	ESCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(unsigned index) const override;
	const char* getCreateableSceneNodeAnimatorTypeName(unsigned index) const override;
	const char* getCreateableSceneNodeAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const override;

private:
	ISceneManager* Manager;
	gui::ICursorControl* CursorControl;
};

} // namespace scene
} // namespace engine
