/*
 * Both creation calls meet in one path: a name becomes a type through the table filled by the
 * constructor, the type is then ignored, and the scene manager's empty node is hung under the
 * wanted parent. What is reported as creatable is fixed in the code, apart from that table.
 */
#include "game/Levels/CGameNodeFactory.h"

#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"

#include <cstring>

using engine::scene::ESCENE_NODE_TYPE;
using engine::scene::ISceneNode;

CGameNodeFactory::CGameNodeFactory(engine::scene::ISceneManager* manager) : m_manager(manager)
{
    m_types.push_back(SSceneNodeTypePair(kColladaNode, "colladaNode"));
    m_types.push_back(SSceneNodeTypePair(engine::scene::ESNT_CUBE, "cube"));
}

ISceneNode* CGameNodeFactory::addSceneNode(ESCENE_NODE_TYPE, ISceneNode* parent)
{
    if (!m_manager)
        return nullptr;
    if (!parent)
        parent = m_manager->getRootSceneNode();
    // Made without naming a parent, then moved; the move is skipped if the node already hangs in
    // the right place.
    ISceneNode* node = m_manager->addEmptySceneNode(nullptr, -1);
    if (node && parent && node->getParent() != parent)
        parent->addChild(node);
    return node;
}

ISceneNode* CGameNodeFactory::addSceneNode(const char* typeName, ISceneNode* parent)
{
    // A null or unknown name still yields a node, as the overload called here ignores its type.
    return addSceneNode(getTypeFromName(typeName), parent);
}

ESCENE_NODE_TYPE CGameNodeFactory::getTypeFromName(const char* name) const
{
    if (!name)
        return engine::scene::ESNT_UNKNOWN;
    for (unsigned i = 0; i < m_types.size(); ++i)
        if (std::strcmp(m_types[i].TypeName.c_str(), name) == 0)
            return m_types[i].Type;
    return engine::scene::ESNT_UNKNOWN;
}

ESCENE_NODE_TYPE CGameNodeFactory::getCreateableSceneNodeType(unsigned index) const
{
    return index == 0 ? kColladaNode : engine::scene::ESNT_UNKNOWN;
}

const char* CGameNodeFactory::getCreateableSceneNodeTypeName(unsigned index) const
{
    return index == 0 ? "colladaNode" : nullptr;
}

const char* CGameNodeFactory::getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const
{
    return type == kColladaNode ? "colladaNode" : nullptr;
}
