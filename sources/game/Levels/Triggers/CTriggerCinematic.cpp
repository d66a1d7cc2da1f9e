/*
 * Plays an in-game cinematic from the scene node it is given, which stays hidden and frozen until
 * the start action arrives. Start looks up the dummies, loads the actors and hands the trigger to
 * the level; update then advances the animation, moves the actors after their dummies and fades
 * out near the end. A skip only jumps the animation to its end, so the natural end and the skipped
 * one share the same clean-up in update. The checkpoint copy shares the animation pointer with the
 * live trigger, and for that reason the destructor, saveState and loadState treat the shared
 * pointers with care.
 */
#include "game/Levels/Triggers/CTriggerCinematic.h"

#include "game/Animations/AnimationNode.h"
#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/Scene3d.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"

#include "collada/CSceneNode.h"
#include "core/array.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ITimelineController.h"

#include <osp/Log.h>

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// The ".bdae" file a dummy's user property names: the word around the first
// ".bdae" (words end at blanks, '=', ';' and ','); empty without one.
std::string ActorFile(const char* property)
{
    if (!property)
        return std::string();
    // In "actor=jet.bdae;loop" the search stops at the dot, begin walks back to the "j" after "=",
    // and end stops at ";", which gives "jet.bdae".
    const char* at = std::strstr(property, ".bdae");
    if (!at)
        return std::string();
    auto separator = [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '=' || c == ';' || c == ',';
    };
    const char* begin = at;
    while (begin > property && !separator(begin[-1]))
        --begin;
    const char* end = at + 5;
    while (*end && !separator(*end))
        ++end;
    return std::string(begin, end);
}

// Actors hang below the scene root, so they take the dummy's absolute position; the last call
// makes the move count at once.
void FollowDummy(engine::scene::ISceneNode* actor, engine::scene::ISceneNode* dummy)
{
    actor->setPosition(dummy->getAbsolutePosition());
    actor->setRotation(dummy->getRotation());
    actor->updateAbsolutePosition();
}
} // namespace

CTriggerCinematic::CTriggerCinematic(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
    : CTrigger(node, attributes)
{
    if (!node)
        return;
    m_position = node->getPosition();
    m_cinematicNode = node;
    // Poses the scene at time 0; updates stay off and the node hidden until Start.
    node->OnAnimate(0);
    m_animation = new AnimationNode();
    m_animation->SetSceneNode(node);
    m_animation->SetTimeController(node);
    m_animation->m_updatesEnabled = false;
    node->setVisible(false);
}

CTriggerCinematic::~CTriggerCinematic()
{
    // The checkpoint copy shares what the live trigger owns.
    if (m_backup) {
        // The base class deletes the copy after this body, and the copy's own destructor runs this
        // same code. Detached here, it cannot delete the animation or drop the actors a second
        // time.
        m_backup->m_animation = nullptr;
        m_backup->m_actors.clear();
        m_backup->m_actorDummies.clear();
    }
    ReleaseActors();
    delete m_animation;
}

void CTriggerCinematic::ReleaseActors()
{
    for (engine::scene::ISceneNode* actor : m_actors) {
        // The trigger's reference keeps the actor alive while it leaves its parent, so the drop
        // comes last.
        actor->remove();
        actor->drop();
    }
    m_actors.clear();
    m_actorDummies.clear();
}

void CTriggerCinematic::AddActor(const char* file, engine::scene::ISceneNode* dummy)
{
    engine::scene::ISceneNode* actor = nullptr;
    Scene3d::GetInstance()->LoadMeshSceneNode(file, actor);
    if (!actor)
        return;
    if (!actor->getAnimators().empty()) {
        engine::scene::ISceneNodeAnimator* animator = *actor->getAnimators().begin();
        if (engine::scene::ITimelineController* timeline = animator ? animator->getTimelineCtrl() : nullptr)
            timeline->setLoop(true);
    }
    if (CEngine::s_scene)
        CEngine::s_scene->getRootSceneNode()->addChild(actor);
    FollowDummy(actor, dummy);
    // The creation reference is the trigger's until the cinematic ends.
    m_actors.push_back(actor);
    // Both lists grow together, and a model that fails to load enters neither, so one index serves
    // for both.
    m_actorDummies.push_back(dummy);
}

std::vector<engine::scene::ISceneNode*> CTriggerCinematic::NamedNodes() const
{
    engine::core::array<engine::scene::ISceneNode*> nodes;
    std::vector<engine::scene::ISceneNode*> named;
    if (!m_cinematicNode)
        return named;
    m_cinematicNode->getSceneNodesFromType(
        static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_NODE), nodes);
    // Unnamed nodes are left out, so callers may use getName without a null check.
    for (unsigned i = 0; i < nodes.size(); ++i)
        if (nodes[i]->getName())
            named.push_back(nodes[i]);
    return named;
}

void CTriggerCinematic::ForEachActor(
    const std::function<void(const char* file, engine::scene::ISceneNode* dummy)>& actor) const
{
    for (engine::scene::ISceneNode* node : NamedNodes()) {
        // Names are compared in lower case, so "Dummy_Actor01" counts as an actor. A name holding
        // both "actor" and "wingman" is reported twice, once for each model.
        std::string lower(node->getName());
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "dummy_camera" || lower == "dummy_target" || lower == "dummy_player")
            continue;
        if (lower.find("actor") != std::string::npos) {
            const std::string file = ActorFile(node->getUserProperty());
            if (!file.empty())
                actor(file.c_str(), node);
        }
        if (lower.find("wingman") != std::string::npos || lower.find("wingmen") != std::string::npos) {
            CLevel* level = CLevel::PeekInstance();
            // Without a level the model of plane 0 is used.
            const engine::core::stringc model = CLevel::GetUnitFilename(level ? level->m_playerPlaneId : 0, true);
            if (model.size() > 0)
                actor(model.c_str(), node);
        }
    }
}

void CTriggerCinematic::InitCinematic()
{
    // Clearing the dummies and releasing old actors first lets a second start begin afresh instead
    // of doubling the actors.
    m_cameraDummy = m_targetDummy = m_playerDummy = nullptr;
    ReleaseActors();
    if (!m_cinematicNode)
        return;
    m_cinematicNode->updateAbsolutePosition();
    for (engine::scene::ISceneNode* node : NamedNodes()) {
        const char* name = node->getName();
        if (!strcasecmp(name, "Dummy_Camera"))
            m_cameraDummy = node;
        else if (!strcasecmp(name, "Dummy_Target"))
            m_targetDummy = node;
        else if (!strcasecmp(name, "Dummy_Player"))
            m_playerDummy = node;
    }
    ForEachActor([this](const char* file, engine::scene::ISceneNode* dummy) { AddActor(file, dummy); });
    // Without this a node that hangs elsewhere would not be drawn with the scene; one already
    // below the root is left alone.
    if (CEngine::s_scene && m_cinematicNode->getParent() != CEngine::s_scene->getRootSceneNode())
        CEngine::s_scene->getRootSceneNode()->addChild(m_cinematicNode);
}

void CTriggerCinematic::LoadActorModels(std::vector<engine::scene::ISceneNode*>& out) const
{
    ForEachActor([&out](const char* file, engine::scene::ISceneNode*) {
        engine::scene::ISceneNode* model = nullptr;
        Scene3d::GetInstance()->LoadMeshSceneNode(file, model);
        if (model)
            out.push_back(model);
    });
}

void CTriggerCinematic::Start()
{
    // Must come before the level's cinematic phase begins, so that the dummies and actors exist
    // when the level receives this trigger.
    InitCinematic();
    m_started = true;
    m_skipRequested = false;
    if (m_animation) {
        m_animation->m_updatesEnabled = true;
        m_animation->StartAnim("cinematic", false);
    }
    if (m_cinematicNode)
        m_cinematicNode->setVisible(true);
    __App_info("CTriggerCinematic", __LINE__, "cinematic \"%s\" starts (%u actors)", m_name.c_str(),
               static_cast<unsigned>(m_actors.size()));
    CLevel::GetInstance()->StartCinematicPhase(this);
}

void CTriggerCinematic::DoAction(ACTION_TYPE action)
{
    if (action == ACTION_START_CINEMATIC)
        Start();
}

void CTriggerCinematic::update(int dt)
{
    if (!m_started || m_done || m_finished)
        return;
    CLevel* level = CLevel::GetInstance();
    engine::scene::ITimelineController* timeline = m_animation ? m_animation->GetTimeline() : nullptr;
    // Without a timeline nothing would ever end it: it ends at once.
    if (!timeline || m_animation->IsCurAnimFinished()) {
        m_finished = true;
        ReleaseActors();
        if (m_cinematicNode)
            m_cinematicNode->setVisible(false);
        __App_info("CTriggerCinematic", __LINE__, "cinematic \"%s\" ends", m_name.c_str());
        // The phase is ended only if it still belongs to this cinematic, so a later one is not cut
        // off.
        if (level->m_cinematicTrigger == this)
            level->EndCinematicPhase();
        return;
    }
    // The animation moves the dummies, so it must run before the actors copy them, or they would
    // trail by one update.
    m_animation->UpdateAnim();
    for (size_t i = 0; i < m_actors.size(); ++i)
        FollowDummy(m_actors[i], m_actorDummies[i]);
    const int now = timeline->getCurrentTime();
    const int end = timeline->getCurrentClipEnd();
    // With a clip end of 10000 this holds from 8501 to 9999. The dialogue delay is added on each
    // update in that span, while the fade is started only if none is running.
    if (end - now < 1500 && end > now && end > 0) {
        VyreGame* game = VyreGame::GetInstance();
        if (game && game->m_hud)
            game->m_hud->AddDialogDelay(1000);
        if (!level->m_fadeActive)
            level->StartFadeOut();
    }
    // From 1000, with a dt of 33, the countdown runs out on the 31st update. The screen is set
    // fully black at the moment of the jump, which hides the cut, and the next update finds the
    // animation finished and ends the cinematic.
    if (m_skipRequested) {
        m_skipCountdown -= dt;
        if (m_skipCountdown <= 0) {
            m_skipRequested = false;
            m_skipCountdown = 0;
            m_animation->SetCurAnimEnd();
            level->m_fadeActive = true;
            level->m_fadeFullyBlack = true;
            level->m_fadeAlpha = 255;
        }
    }
}

// Asking again while a skip is pending sets the countdown back to 1000.
void CTriggerCinematic::EndCinematic()
{
    m_skipRequested = true;
    m_skipCountdown = 1000;
}

bool CTriggerCinematic::wasTriggered()
{
    VyreGame* game = VyreGame::GetInstance();
    const bool dialogActive = game && game->m_hud && game->m_hud->m_dialogActive;
    // Worked out anew at each call: a cinematic with a dialogue holds back while the HUD shows any
    // dialogue, even after the animation has ended.
    m_done = m_finished && !(m_dialogId >= 0 && dialogActive);
    return m_done;
}

void CTriggerCinematic::saveState()
{
    makeBackup();
    // Actors live only while the cinematic plays; a copy never keeps them.
    m_backup->m_actors.clear();
    m_backup->m_actorDummies.clear();
}

void CTriggerCinematic::loadState()
{
    // The copy's actor lists are empty, so restoring would lose the only record of the references
    // held. They are set aside first and put back, then released unless the restored state is in
    // mid-play.
    const std::vector<engine::scene::ISceneNode*> actors = m_actors, dummies = m_actorDummies;
    if (!restoreBackup())
        return;
    m_actors = actors;
    m_actorDummies = dummies;
    // Put back before or after its play, the cinematic has no actors.
    if (!m_started || m_finished) {
        ReleaseActors();
        if (m_cinematicNode && !m_started)
            m_cinematicNode->setVisible(false);
    }
}
