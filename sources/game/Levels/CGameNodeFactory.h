#pragma once
// The scene-node factory the game registers with the scene manager, so that
// mission scenes naming the game's node type "colladaNode" can be read. Every
// request, whatever its type, is answered with an empty node under the parent
// (the root when null): the loader then applies the node's attributes and the
// level reads its user data. It does not hold the scene manager (the manager
// holds it).
#include "core/array.h"
#include "core/string.h"
#include "scene/ISceneNodeFactory.h"

namespace engine
{
namespace scene
{
class ISceneManager;
} // namespace scene
} // namespace engine

class CGameNodeFactory : public engine::scene::ISceneNodeFactory
{
public:
    static constexpr engine::scene::ESCENE_NODE_TYPE kColladaNode =
        static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::scene::makeSceneNodeType('d', 'o', 'b', 'j'));

    explicit CGameNodeFactory(engine::scene::ISceneManager* manager);

    engine::scene::ISceneNode* addSceneNode(engine::scene::ESCENE_NODE_TYPE type,
                                            engine::scene::ISceneNode* parent = nullptr) override;
    engine::scene::ISceneNode* addSceneNode(const char* typeName, engine::scene::ISceneNode* parent = nullptr) override;
    unsigned getCreatableSceneNodeTypeCount() const override { return 1; }
    engine::scene::ESCENE_NODE_TYPE getCreateableSceneNodeType(unsigned index) const override;
    const char* getCreateableSceneNodeTypeName(unsigned index) const override;
    const char* getCreateableSceneNodeTypeName(engine::scene::ESCENE_NODE_TYPE type) const override;
    // Exact, case-sensitive; ESNT_UNKNOWN for a null or unknown name ("cube" is known
    // but not reported as creatable).
    engine::scene::ESCENE_NODE_TYPE getTypeFromName(const char* name) const;

    struct SSceneNodeTypePair
    {
        SSceneNodeTypePair() = default;
        SSceneNodeTypePair(engine::scene::ESCENE_NODE_TYPE type, const char* name) : Type(type), TypeName(name) {}
        engine::scene::ESCENE_NODE_TYPE Type = engine::scene::ESNT_UNKNOWN;
        engine::core::stringc TypeName;
    };

private:
    engine::core::array<SSceneNodeTypePair> m_types;
    engine::scene::ISceneManager* m_manager;
};
