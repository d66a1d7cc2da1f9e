/*
 * Plays one movie per object and turns cursor and key input into events on its characters.
 * Initialize sets up the render handler and the context that players share, Load fills an object,
 * and from then on Update advances the movie and Render draws it. UpdateCursor and UpdateInput
 * work on a state per controller, such as its focus, and pass events through SendEvent, first to
 * the listener and then to the movie's script. A click may wait in deferredClick until Update sees
 * its animation stopped. Finalize drops the shared parts, though a context still in use lives on.
 */
#include "menufx/RenderFX.h"

#include "base/log.h"
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/movie_def_impl.h"
#include "flash/player.h"
#include "flash/render.h"
#include "flash/root.h"
#include "flash/sprite_instance.h"
#include "flash/tag_loaders.h"
#include "menufx/player_callbacks.h"
#include "menufx/player_hooks.h"
#include "render/render_handler_engine.h"
#include "text/bitmap_glyph_provider.h"
#include "text/glyph_provider.h"

#include <cstring>

// A plain pointer to the context that s_contextHolder counts; Load falls back to it when given
// none.
flash::player_context* RenderFX::s_default_context = nullptr;
RenderFX::DisplayObserver RenderFX::s_displayObserver = nullptr;

namespace
{
// The shared context's own count: dropped by Finalize, so the context goes with
// the last player that still uses it.
flash::smart_ptr<flash::player_context> s_contextHolder;

// Indexed by EventType in SendEvent, so the order must follow that enum up to EVENT_ROLL_OUT; a
// null entry marks an event with no script method.
const char* const kScriptMethods[] = {"on_focus_in", "on_focus_out", "on_clicked",       nullptr,      "onPress",
                                      nullptr,       "onRelease",    "onReleaseOutside", "onRollOver", "onRollOut"};

flash::sprite_instance* AsSprite(flash::character* character)
{
	return character ? flash::cast_to<flash::sprite_instance>(character) : nullptr;
}

bool IsSpriteEnabled(flash::character* character)
{
	flash::sprite_instance* sprite = AsSprite(character);
	return sprite && sprite->is_enabled();
}
} // namespace

RenderFX::Event::Event(EventType eventType, flash::character* eventTarget, int index)
    : target(eventTarget), name(eventTarget ? eventTarget->get_name().c_str() : ""), type(eventType), controller(index)
{
}

const char* RenderFX::Event::GetCharacterPath()
{
	if (path[0] || !target)
		return path;
	// Collected from the target up and written out backwards: ok inside panel inside menu gives
	// menu.panel.ok. Unnamed characters are skipped, and beyond 32 names the outermost are left
	// out.
	const char* names[32];
	int count = 0;
	for (flash::character* ch = target; ch && count < 32; ch = ch->get_parent())
		if (ch->get_name().length() > 0)
			names[count++] = ch->get_name().c_str();
	size_t length = 0;
	for (int i = count - 1; i >= 0; --i) {
		const char* part = names[i];
		// A dot is written only if a character still fits after it, with the last byte left for
		// the terminator.
		if (i != count - 1 && length + 1 < sizeof(path) - 1)
			path[length++] = '.';
		for (; *part && length < sizeof(path) - 1; ++part)
			path[length++] = *part;
	}
	path[length] = 0;
	return path;
}

void RenderFX::Controller::Reset()
{
	focused = nullptr;
	underCursor = nullptr;
	cursorSprite = nullptr;
	deferredClick = nullptr;
	dragged = nullptr;
}

RenderFX::RenderFX() {}

RenderFX::~RenderFX() { RenderFX::Unload(); }

flash::player_context* RenderFX::Initialize(InitializationParameters& parameters)
{
	// Later calls return the existing context and ignore their parameters until Finalize has run.
	if (s_default_context)
		return s_default_context;
	flash::register_file_opener_callback(file_opener);
	flash::register_fscommand_callback(fs_callback);
	flash::register_fscommand_callback(fscommand_callback_handler);
	if (flash::get_verbose_parse())
		flash::register_log_callback(log_callback);
	delete flash::s_render_handler;
	flash::s_render_handler = flash::create_render_handler_engine(parameters.driver);
	if (flash::s_render_handler) {
		flash::s_render_handler->open();
		flash::s_render_handler->set_antialiased(true);
	}
	if (parameters.textureLoader)
		flash::register_texture_loader_callback(parameters.textureLoader);
	flash::standard_method_map_init();
	s_contextHolder = CreateContext(parameters);
	s_default_context = s_contextHolder.get_ptr();
	return s_default_context;
}

flash::player_context* RenderFX::CreateContext(InitializationParameters& parameters)
{
	flash::player_context* context = new flash::player_context();
	context->m_glyph_provider =
	    new flash::glyph_provider(parameters.glyphTextureWidth, parameters.glyphTextureHeight, parameters.flag);
	// Both sides must be positive to use the bitmap cache: 512 by 0 is passed on as 0 by 0.
	const bool bitmapCache = parameters.bitmapGlyphWidth > 0 && parameters.bitmapGlyphHeight > 0;
	context->m_bitmap_glyph_provider = new flash::default_bitmap_glyph_provider(
	    bitmapCache ? parameters.bitmapGlyphWidth : 0, bitmapCache ? parameters.bitmapGlyphHeight : 0, parameters.flag);
	return context;
}

void RenderFX::DestroyContext(flash::player_context* context)
{
	if (!context)
		return;
	// Counted from 0: holding and dropping it once deletes it unless someone
	// else (a player's RenderFX) still counts it.
	flash::smart_ptr<flash::player_context> last(context);
}

void RenderFX::Finalize()
{
	s_default_context = nullptr;
	s_contextHolder = nullptr;
	delete flash::s_render_handler;
	flash::s_render_handler = nullptr;
	flash::register_texture_loader_callback(nullptr);
	flash::clears_tag_loaders();
	flash::clear_standard_method_map();
	flash::clear_standard_property_map();
	SetPlayerFileSystem(nullptr);
}

bool RenderFX::Load(const char* path, flash::player_context* context)
{
	Unload();
	if (!context)
		context = s_default_context;
	m_path = path ? path : "";
	m_playerContext = context;
	m_player = new flash::player(context);
	m_player->m_user_ptr = this;
	const char* slash = nullptr;
	for (const char* p = m_path.c_str(); *p; ++p)
		if (*p == '/' || *p == '\\')
			slash = p;
	if (slash) {
		// The + 1 keeps the separator: data/ui/menu.swf has its last slash at index 7, and the
		// first 8 characters give data/ui/.
		flash::fl_string dir(m_path.c_str(), int(slash - m_path.c_str()) + 1);
		m_player->set_workdir(dir.c_str());
	}
	m_root = m_player->load_file(m_path.c_str());
	m_context = m_root ? m_root->get_root_movie() : nullptr;
	// A file that is no movie gives an empty root: nothing was read.
	return m_root != nullptr && m_root->get_movie_definition() && m_root->get_movie_definition()->is_loaded();
}

bool RenderFX::IsCut() const
{
	return m_root && m_root->get_movie_definition() && m_root->get_movie_definition()->is_cut();
}

void RenderFX::Unload()
{
	if (flash::s_render_handler)
		flash::s_render_handler->reset();
	m_root = nullptr;
	// Another holder may keep the player alive, and FromPlayer must not return an object that is
	// gone.
	if (m_player)
		m_player->m_user_ptr = nullptr;
	m_player = nullptr;
	m_playerContext = nullptr;
	m_context = nullptr;
	// The index describes characters of the movie just released, so it must not answer another
	// lookup.
	m_pathIndex.Clear();
	m_walked = 0;
	for (Controller& controller : m_controllers)
		controller.Reset();
}

void RenderFX::Update(int ms, bool catchUp)
{
	if (!m_root)
		return;
	m_root->advance(float(ms) / 1000.0f, catchUp);
	for (int i = 0; i < CONTROLLER_COUNT; ++i) {
		Controller& controller = m_controllers[i];
		// Held by a counted copy and taken off the controller before the event is sent, so the
		// handler may drop the clip or set a new click.
		flash::smart_ptr<flash::character> clicked = controller.deferredClick;
		if (clicked && clicked->get_play_state() == flash::character::STOP) {
			controller.deferredClick = nullptr;
			Event event(EVENT_CLICKED, clicked.get_ptr(), i);
			SendEvent(event);
		}
	}
}

void RenderFX::Render()
{
	if (!m_root)
		return;
	m_root->display();
	if (s_displayObserver)
		s_displayObserver(*this);
}

void RenderFX::DecodeAllNextFrame()
{
	if (m_player)
		m_player->decode_all_next_frame();
}

void RenderFX::SetViewport(int x, int y, int width, int height)
{
	if (m_root)
		m_root->set_display_viewport(x, y, width, height);
}

flash::character* RenderFX::GetFlashRoot() const { return m_root ? m_root->get_root_movie() : nullptr; }

RenderFX* RenderFX::FromPlayer(flash::player* player)
{
	return player ? static_cast<RenderFX*>(player->m_user_ptr) : nullptr;
}

void RenderFX::FSCommand(const char* command, const char* argument)
{
	if (m_listener)
		m_listener->OnFSCommand(command ? command : "", argument ? argument : "");
}

void RenderFX::GetLocalPosition(flash::character* character, float x, float y, float* localX, float* localY)
{
	// Pixels become twips for the matrix and pixels again at the end: x 130 on an unscaled
	// character at 100 gives 2600 - 2000 = 600 twips, or 30. Without a character the point comes
	// back unchanged.
	flash::point local(x * 20.0f, y * 20.0f);
	if (character)
		character->get_world_matrix().transform_by_inverse(&local, flash::point(x * 20.0f, y * 20.0f));
	*localX = local.m_x / 20.0f;
	*localY = local.m_y / 20.0f;
}

RenderFX::Event RenderFX::MakeEvent(EventType type, flash::character* target, int index, float x, float y, int pressed)
{
	Event event(type, target, index);
	GetLocalPosition(target, x, y, &event.cursor.x, &event.cursor.y);
	event.cursor.pressed = pressed;
	return event;
}

void RenderFX::UpdateCursor(const Cursor& cursor, int index)
{
	if (index < 0 || index >= CONTROLLER_COUNT || !m_root)
		return;
	Controller& controller = m_controllers[index];
	float frameWidth = float(m_root->get_movie_width());
	float frameHeight = float(m_root->get_movie_height());
	if (flash::s_render_handler) {
		const int orientation = static_cast<flash::render_handler_engine*>(flash::s_render_handler)->get_orientation();
		if (orientation == 1 || orientation == 3)
			std::swap(frameWidth, frameHeight);
	}
	const float viewportWidth = m_root->m_viewport_width > 0 ? float(m_root->m_viewport_width) : frameWidth;
	const float viewportHeight = m_root->m_viewport_height > 0 ? float(m_root->m_viewport_height) : frameHeight;
	// From viewport to movie pixels: with the viewport at 100, 960 wide, and a frame of 480, a
	// cursor at 340 gives (340 - 100) * 480 / 960 = 120. If both widths are 0 the result is 0,
	// with no division.
	const float x =
	    viewportWidth > 0.0f ? (cursor.x - float(m_root->m_viewport_x0)) * frameWidth / viewportWidth : 0.0f;
	const float y =
	    viewportHeight > 0.0f ? (cursor.y - float(m_root->m_viewport_y0)) * frameHeight / viewportHeight : 0.0f;

	// Placed ahead of the enabled check, so the cursor picture follows the pointer even on a
	// disabled controller.
	if (controller.cursorSprite) {
		flash::matrix m;
		m.set_scale_rotation(1.0f, 1.0f, cursor.rotation * 3.14159265f / 180.0f);
		m.m_[0][2] = x * 20.0f;
		m.m_[1][2] = y * 20.0f;
		controller.cursorSprite->set_matrix(m);
	}
	flash::smart_ptr<flash::character> context(m_context.get_ptr());
	if (!controller.enabled || !context)
		return;

	m_root->notify_mouse_state(int(x), int(y), 0);
	// Edges come from comparing with the last call's cursor, stored at the end; calls that return
	// early above do not update it.
	const bool pressEdge = cursor.pressed && !controller.lastCursor.pressed;
	const bool releaseEdge = !cursor.pressed && controller.lastCursor.pressed;
	const bool moved = cursor.pressed && (x != controller.lastCursor.x || y != controller.lastCursor.y);

	// The hit test runs in the context's parent space.
	flash::point probe(x * 20.0f, y * 20.0f);
	if (flash::character* parent = context->get_parent())
		parent->get_world_matrix().transform_by_inverse(&probe, flash::point(x * 20.0f, y * 20.0f));
	flash::smart_ptr<flash::character> hit(context->get_topmost_mouse_entity(probe.m_x, probe.m_y));

	// During a drag the focus stays on the dragged clip, so the lift is reported to it even when
	// it happens elsewhere.
	if (!controller.dragged)
		SetFocus(hit.get_ptr(), index);
	// A new press or a lift with the focus elsewhere cancels a click still waiting for its
	// animation.
	if ((pressEdge || releaseEdge) && controller.deferredClick.get_ptr() != controller.focused.get_ptr())
		controller.deferredClick = nullptr;
	if (controller.dragged && !CanHandleMouseEvent(controller.dragged.get_ptr()))
		controller.dragged = nullptr;

	// Roll events are sent only on a change, the clip left behind first. underCursor moves on even
	// if a clip or the listener refuses the event, so the same change is not offered again on the
	// next call.
	const bool arrived = hit.get_ptr() != controller.underCursor.get_ptr();
	if (arrived) {
		flash::smart_ptr<flash::character> old = controller.underCursor;
		if (old && CanHandleMouseEvent(old.get_ptr())) {
			Event event = MakeEvent(EVENT_ROLL_OUT, old.get_ptr(), index, x, y, cursor.pressed);
			if (!m_listener || m_listener->CanHandleEvent(event))
				SendEvent(event);
		}
		if (hit && CanHandleMouseEvent(hit.get_ptr())) {
			Event event = MakeEvent(EVENT_ROLL_OVER, hit.get_ptr(), index, x, y, cursor.pressed);
			if (!m_listener || m_listener->CanHandleEvent(event))
				SendEvent(event);
		}
		controller.underCursor = hit;
	}

	// Read only after the focus and roll handlers above, which may have moved the focus; the
	// counted copy keeps the clip alive through the calls below.
	flash::smart_ptr<flash::character> focused(controller.focused.get_ptr());
	// A finger that is down arriving on the clip a lift would send (the focus
	// followed it there, or it came back to the one it pressed) shows it pressed,
	// as a press there does: the lit button is always the one a lift sends.
	if (arrived && cursor.pressed && !pressEdge && hit && hit.get_ptr() == focused.get_ptr() &&
	    CanHandleMouseEvent(focused.get_ptr()))
	{
		PlayAnim(focused.get_ptr(), "pressed");
		InvokeASCallback(focused.get_ptr(), "onDragOver");
	}
	if (focused && CanHandleMouseEvent(focused.get_ptr())) {
		if (pressEdge) {
			if (hit) {
				PlayAnim(focused.get_ptr(), "pressed");
				Event event = MakeEvent(EVENT_PRESS, focused.get_ptr(), index, x, y, cursor.pressed);
				SendEvent(event);
			} else
				ResetFocus(index);
		} else if (releaseEdge && hit.get_ptr() == focused.get_ptr()) {
			// A lift on the focused clip sends the release, then the click: at once if neither
			// animation plays, else from Update when the clip stops.
			Event event = MakeEvent(EVENT_RELEASE, focused.get_ptr(), index, x, y, cursor.pressed);
			if (!m_listener || m_listener->CanHandleEvent(event)) {
				const bool animated = PlayAnim(focused.get_ptr(), "released") || PlayAnim(focused.get_ptr(), "clicked");
				SendEvent(event);
				if (animated)
					controller.deferredClick = focused;
				else {
					Event clicked(EVENT_CLICKED, focused.get_ptr(), index);
					SendEvent(clicked);
				}
			}
			controller.dragged = nullptr;
		} else if (releaseEdge) {
			Event event = MakeEvent(EVENT_RELEASE_OUTSIDE, focused.get_ptr(), index, x, y, cursor.pressed);
			SendEvent(event);
			ResetFocus(index);
			controller.dragged = nullptr;
		} else if (moved) {
			Event event = MakeEvent(EVENT_DRAG, focused.get_ptr(), index, x, y, cursor.pressed);
			SendEvent(event);
			// From now on the SetFocus above is skipped, until the lift or until the clip can no
			// longer take mouse events.
			controller.dragged = focused;
		}
	}
	controller.lastCursor = cursor;
}

void RenderFX::UpdateInput(int keys, int index)
{
	if (keys == 0 || index < 0 || index >= CONTROLLER_COUNT)
		return;
	Controller& controller = m_controllers[index];
	// Keys are ignored while a click waits, so one animation cannot yield two clicks.
	if (controller.deferredClick)
		return;
	// Key navigation: the game never passes key bits, so only the key event and
	// the click key are kept.
	flash::smart_ptr<flash::character> focused(controller.focused.get_ptr());
	if (focused) {
		Event event(EVENT_KEY, focused.get_ptr(), index);
		event.keys = keys;
		SendEvent(event);
		if (event.handled)
			return;
		if (keys & 16) {
			PlayAnim(focused.get_ptr(), "clicked");
			controller.deferredClick = focused;
		}
	}
}

void RenderFX::SetFocus(flash::character* character, int index)
{
	if (index < 0 || index >= CONTROLLER_COUNT)
		return;
	Controller& controller = m_controllers[index];
	if (controller.focused.get_ptr() == character)
		return;
	flash::smart_ptr<flash::character> old(controller.focused.get_ptr());
	if (old && IsSpriteEnabled(old.get_ptr())) {
		PlayAnim(old.get_ptr(), "focus_out");
		Event event(EVENT_FOCUS_OUT, old.get_ptr(), index);
		SendEvent(event);
	}
	// Set before the event goes out, so handlers already see the new focus; a listener that
	// refuses it leaves the controller with no focus, not with the old one.
	controller.focused = character;
	if (!character)
		return;
	flash::smart_ptr<flash::character> held(character);
	Event event(EVENT_FOCUS_IN, character, index);
	if (!m_listener || m_listener->CanHandleEvent(event)) {
		PlayAnim(character, "focus_in");
		SendEvent(event);
	} else
		controller.focused = nullptr;
}

void RenderFX::SetFocus(const char* path, int index) { SetFocus(Find(path), index); }

void RenderFX::SendEvent(Event& event)
{
	if (m_listener) {
		// The listener comes first and can keep the event from the script by setting handled.
		m_listener->OnEvent(event);
		if (event.handled)
			return;
	}
	// Types after EVENT_ROLL_OUT lie beyond the table and go to the listener alone.
	const char* method = event.type <= EVENT_ROLL_OUT ? kScriptMethods[event.type] : nullptr;
	if (method)
		InvokeASCallback(event.target, method);
}

bool RenderFX::InvokeASCallback(flash::character* character, const char* method, const flash::as_value* arguments,
                                int count)
{
	if (!character || !method)
		return false;
	flash::smart_ptr<flash::character> held(character);
	// A character that is no sprite, such as a text field, borrows its parent's environment; the
	// method is still looked up on the character itself.
	flash::sprite_instance* sprite = AsSprite(character);
	if (!sprite)
		sprite = AsSprite(character->get_parent());
	if (!sprite)
		return false;
	flash::as_environment* env = sprite->get_environment();
	if (!env)
		return false;
	flash::as_value func;
	// A missing method still returns true: the answer tells that the script could be reached, not
	// that a function ran.
	if (!character->get_member(flash::fl_stringi(method), &func) || !func.is_function())
		return true;
	// Pushed last to first, so the first argument ends on top, where get_top_index points; drop
	// then takes the same count off again.
	for (int i = count - 1; i >= 0; --i)
		env->push(arguments[i]);
	flash::call_method(func, env, flash::as_value(static_cast<flash::as_object*>(character)), count,
	                   env->get_top_index());
	env->drop(count);
	return true;
}

bool RenderFX::InvokeASCallback(const char* path, const char* method, const flash::as_value* arguments, int count)
{
	return InvokeASCallback(Find(path), method, arguments, count);
}

void message_log(const char* text)
{
	// Text is printed only with verbose parsing on; otherwise lines such as a menu not found do
	// not appear.
	if (!text || !flash::get_verbose_parse())
		return;
	std::fputs(text, stdout);
	std::fflush(stdout);
}
