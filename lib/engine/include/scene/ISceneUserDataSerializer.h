#pragma once
// The game's side of scene files: told of every node a file creates and
// handed the user data of each. Not reference counted; owned by the caller
// of loadScene or saveScene.
namespace engine
{
namespace io
{
class IAttributes;
} // namespace io

namespace scene
{

class ISceneNode;

class ISceneUserDataSerializer
{
public:
	virtual ~ISceneUserDataSerializer() {}

	//! At the node's end tag, after all its descendants.
	virtual void OnCreateNode(ISceneNode* node) = 0;
	//! The list is released after the call: copy what is kept.
	virtual void OnReadUserData(ISceneNode* forSceneNode, io::IAttributes* userData) = 0;
	//! For writing: the node's user data with one reference for the writer,
	//! or null for none.
	virtual io::IAttributes* createUserData(ISceneNode* forSceneNode) = 0;
};

} // namespace scene
} // namespace engine
