/*
 * Runs the menus of one movie as a stack of states, each tied by name to a clip if the movie has
 * one. Registering binds and hides the clips, so the movie has to be loaded first; SetMenu then
 * pushes a state or replaces the top one, and PopMenu uncovers the state below. Input goes to the
 * state whose clip holds the target, Update to the top state alone. m_status carries a leaving
 * menu from SetMenu or PopMenu to Update, which hides its clip once the animation has stopped.
 */
#include "menufx/MenuFX.h"

#include "flash/root.h"
#include "flash/sprite_instance.h"

#include "osp/Host.h"
#include "osp/Log.h"

#include <cstdio>
#include <cstring>

namespace
{

// The movie's file name without its folders, naming the menu in log lines.
const char* MovieName(const RenderFX& menu)
{
	const char* path = menu.GetPath();
	const char* name = path;
	for (const char* p = path; *p; ++p)
		if (*p == '/' || *p == '\\')
			name = p + 1;
	return name;
}

// Tells the host which menu this movie shows on top, for a script's wait lines.
void ReportTop(const MenuFX& menu)
{
	const MenuFX::State* top = menu.GetCurrentState();
	osp::host::reportMenu(&menu, MovieName(menu), top ? top->m_name : "");
}

} // namespace

// A name too long for m_name is cut, and the lookups by Find and GetState then work with the cut
// name.
MenuFX::State::State(const char* name) { std::snprintf(m_name, sizeof(m_name), "%s", name ? name : ""); }

MenuFX::MenuFX() { SetEventListener(this); }

MenuFX::~MenuFX() { MenuFX::Unload(); }

void MenuFX::RegisterStates(State** states, int count)
{
	for (int i = 0; i < count; ++i) {
		states[i]->m_owner = this;
		m_states.push_back(states[i]);
	}
	// A second pass, so that the whole list is already registered when the first Create runs and
	// can be found with GetState.
	for (int i = 0; i < count; ++i) {
		State* state = states[i];
		flash::character* clip = Find(state->m_name);
		state->m_character = clip;
		if (clip) {
			clip->set_visible(false);
			state->Create();
		} else {
			char line[128];
			std::snprintf(line, sizeof(line), "menu %s not found\n", state->m_name);
			message_log(line);
		}
	}
	const flash::array<flash::character*>& buttons = FindCharacters(GetContext(), "btn", 0);
	for (int i = 0; i < buttons.size(); ++i)
		if (flash::sprite_instance* sprite = flash::cast_to<flash::sprite_instance>(buttons[i]))
			sprite->set_member(flash::fl_stringi("enabled"), flash::as_value(true));
}

void MenuFX::RegisterState(State* state, const char* name)
{
	if (!state)
		return;
	if (name)
		std::snprintf(state->m_name, sizeof(state->m_name), "%s", name);
	state->m_owner = this;
	m_states.push_back(state);
	state->m_character = Find(state->m_name);
	if (flash::character* clip = state->m_character.get_ptr()) {
		clip->set_visible(false);
		state->Create();
	}
}

MenuFX::State* MenuFX::GetState(const char* name) const
{
	if (!name)
		return nullptr;
	for (int i = 0; i < m_states.size(); ++i)
		if (std::strcmp(m_states[i]->m_name, name) == 0)
			return m_states[i];
	return nullptr;
}

MenuFX::State* MenuFX::GetStateHandler(flash::character* character) const
{
	// From the top down, the first state whose clip is the target or one of its ancestors wins. A
	// target in no stacked clip, or a null one, falls to the top state.
	for (int i = m_stack.size() - 1; i >= 0; --i) {
		flash::character* clip = m_stack[i]->GetCharacter();
		if (!clip)
			continue;
		for (flash::character* ch = character; ch; ch = ch->get_parent())
			if (ch == clip)
				return m_stack[i];
	}
	return GetCurrentState();
}

bool MenuFX::IsStateInStack(const State* state) const
{
	for (int i = 0; i < m_stack.size(); ++i)
		if (m_stack[i] == state)
			return true;
	return false;
}

void MenuFX::OnEvent(RenderFX::Event& event)
{
	if (State* state = GetStateHandler(event.target))
		state->OnEvent(event);
}

void MenuFX::OnFSCommand(const char* command, const char* argument)
{
	if (State* state = GetCurrentState())
		state->OnFSCommand(command, argument);
}

bool MenuFX::CanHandleEvent(RenderFX::Event& event)
{
	State* state = GetStateHandler(event.target);
	return state ? state->CanHandleEvent(event) : true;
}

void MenuFX::SetFocusDefault()
{
	const flash::array<flash::character*>& buttons = FindCharacters(GetContext(), "btn", 3);
	if (buttons.size())
		SetFocus(buttons[0], 0);
	else
		ResetFocus(0);
}

// An unknown name returns null and leaves the stack as it was. With A, B stacked, pushing C gives
// A, B, C and switching to C gives A, C.
MenuFX::State* MenuFX::SetMenu(const char* name, bool push)
{
	State* state = GetState(name);
	if (!state)
		return nullptr;
	State* covered = GetCurrentState();
	if (!covered)
		__App_info("VYRE", __LINE__, "menu %s: push %s", MovieName(*this), state->m_name);
	else
		__App_info("VYRE", __LINE__, "menu %s: %s %s %s %s", MovieName(*this), push ? "push" : "switch",
		           push ? state->m_name : covered->m_name, push ? "over" : "to",
		           push ? covered->m_name : state->m_name);
	if (State* top = covered) {
		top->LostFocus();
		flash::character* clip = top->GetCharacter();
		// A menu that is pushed over stays visible after focus_out as STATUS_COVERED; only when
		// that animation does not play is hide tried, whose status lets Update take the clip away.
		if (!push) {
			top->Hide();
			if (PlayAnim(clip, "hide"))
				top->m_status = STATUS_HIDING;
		} else if (PlayAnim(clip, "focus_out"))
			top->m_status = STATUS_COVERED;
		else if (PlayAnim(clip, "hide"))
			top->m_status = STATUS_HIDING;
		// Kept before SetFocusDefault moves the focus, so that PopMenu can give it back.
		top->m_focus = GetController(0).focused.get_ptr();
		if (!push)
			m_stack.pop_back();
	}
	m_stack.push_back(state);
	if (flash::character* clip = state->GetCharacter()) {
		clip->set_visible(true);
		// The context must be this clip before SetFocusDefault runs, which looks for buttons in
		// the context.
		SetContext(clip);
		PlayAnim(clip, "show");
	}
	if (m_inputBehaviour & 1)
		SetFocusDefault();
	state->Show();
	state->GotFocus();
	state->m_status = STATUS_SHOWN;
	// The screen's first frame shows all of its pictures, none left for a later one.
	DecodeAllNextFrame();
	ReportTop(*this);
	return state;
}

void MenuFX::PopMenu()
{
	State* top = GetCurrentState();
	if (!top)
		return;
	if (m_stack.size() > 1)
		__App_info("VYRE", __LINE__, "menu %s: pop %s, back to %s", MovieName(*this), top->m_name,
		           m_stack[m_stack.size() - 2]->m_name);
	else
		__App_info("VYRE", __LINE__, "menu %s: pop %s, none left", MovieName(*this), top->m_name);
	top->LostFocus();
	top->Hide();
	PlayAnim(top->GetCharacter(), "hide");
	top->m_status = STATUS_HIDING;
	// The root stays the context when the stack runs empty; a state below that has a clip replaces
	// it.
	SetContext(GetFlashRoot());
	m_stack.pop_back();
	ReportTop(*this);
	State* below = GetCurrentState();
	if (!below)
		return;
	if (flash::character* clip = below->GetCharacter()) {
		clip->set_visible(true);
		SetContext(clip);
		if (!PlayAnim(clip, "focus_in"))
			PlayAnim(clip, "show");
	}
	if ((m_inputBehaviour & 1) && below->m_focus.get_ptr()) {
		// SetFocus ignores a character that already has the focus, so clearing it first makes the
		// focus events run again.
		ResetFocus(0);
		SetFocus(below->m_focus.get_ptr(), 0);
	}
	below->GotFocus();
	below->m_status = STATUS_REFOCUSED;
	DecodeAllNextFrame();
}

void MenuFX::PopAll()
{
	if (m_stack.size())
		__App_info("VYRE", __LINE__, "menu %s: pop all %d states", MovieName(*this), m_stack.size());
	// No hide animation plays and LostFocus is not called here; Update later hides the clips that
	// stand still.
	while (State* top = GetCurrentState()) {
		top->Hide();
		top->m_status = STATUS_HIDING;
		m_stack.pop_back();
	}
	SetContext(GetFlashRoot());
	ReportTop(*this);
}

void MenuFX::Unload()
{
	RenderFX::Unload();
	m_states.clear();
	m_stack.clear();
	osp::host::reportMenu(this, "", "");
}

void MenuFX::Update(int ms, bool catchUp)
{
	// The base runs first: it delivers a deferred click whose clip has stopped, so the click comes
	// before its menu is hidden below.
	RenderFX::Update(ms, catchUp);
	if (State* top = GetCurrentState())
		top->Update(ms);
	// While a click still waits for its animation, no menu clip is hidden.
	for (int i = 0; i < CONTROLLER_COUNT; ++i)
		if (GetController(i).deferredClick)
			return;
	for (int i = 0; i < m_states.size(); ++i) {
		State* state = m_states[i];
		flash::character* clip = state->GetCharacter();
		if (state->m_status == STATUS_HIDING && clip && clip->get_visible() &&
		    clip->get_play_state() == flash::character::STOP)
			clip->set_visible(false);
	}
}
