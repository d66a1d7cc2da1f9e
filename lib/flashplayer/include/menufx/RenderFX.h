#pragma once
// The game's handle on one Flash player and the movie it plays: it starts and
// stops the Flash layer (file opener, fscommand callback, the render handler
// over the engine's driver, the one player context every movie shares), loads,
// advances and draws a movie, turns up to four touch pointers into button
// events for its listener (playing the button frame labels and calling script
// handlers the listener leaves unhandled), and finds and changes characters by
// dotted instance path.
//
// Ownership: a RenderFX owns its player and root (counted); the context
// character, the event listener and the focused characters are not owned (the
// focus and the context are weak and read null once their character is gone).
// Each RenderFX that loaded a movie also counts the context its player uses, so
// Finalize never frees a context under a living player. Everything runs on the
// application thread; nothing here locks.
#include "base/array.h"
#include "base/fl_string.h"
#include "base/smart_ptr.h"
#include "flash/character.h"
#include "menufx/PathIndex.h"

#include <cstdint>
#include <vector>

namespace engine
{
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace engine

namespace flash
{
class player;
class player_context;
class root;
} // namespace flash

class RenderFX
{
public:
	// A pointer sample: screen pixels, rotation in degrees (cursor sprite only),
	// pressed non-zero while the finger is down.
	struct Cursor
	{
		float x = 0.0f;
		float y = 0.0f;
		float rotation = 0.0f;
		int pressed = 0;
	};

	// Event type numbers are the contract with the listeners.
	enum EventType : unsigned char
	{
		EVENT_FOCUS_IN = 0,
		EVENT_FOCUS_OUT = 1,
		EVENT_CLICKED = 2,
		EVENT_KEY = 3,
		EVENT_PRESS = 4,
		EVENT_DRAG = 5,
		EVENT_RELEASE = 6,
		EVENT_RELEASE_OUTSIDE = 7,
		EVENT_ROLL_OVER = 8,
		EVENT_ROLL_OUT = 9,
	};

	struct Event
	{
		Event(EventType type, flash::character* target, int controller);
		// The dotted instance path of the target (names of the target and its
		// ancestors, outermost first; unnamed ones left out), made once.
		const char* GetCharacterPath();

		flash::character* target;
		const char* name;
		EventType type;
		Cursor cursor;
		int keys = 0;
		int controller;
		bool handled = false;
		char path[259] = {};
	};

	class EventListener
	{
	public:
		virtual ~EventListener() {}
		virtual void OnEvent(Event& event) = 0;
		virtual void OnFSCommand(const char* command, const char* argument) = 0;
		virtual bool CanHandleEvent(Event& event) = 0;
	};

	struct Controller
	{
		// Clears the five characters; keeps the last cursor and the enabled flag.
		void Reset();

		Cursor lastCursor;
		flash::weak_ptr<flash::character> focused;
		flash::smart_ptr<flash::character> underCursor;
		flash::smart_ptr<flash::character> cursorSprite;
		flash::smart_ptr<flash::character> deferredClick;
		flash::smart_ptr<flash::character> dragged;
		bool enabled = true;
	};

	typedef engine::video::ITexture* (*TextureLoader)(const char* name, int, int);

	struct InitializationParameters
	{
		engine::video::IVideoDriver* driver = nullptr;
		TextureLoader textureLoader = nullptr;
		int glyphTextureWidth = 0;
		int glyphTextureHeight = 0;
		int bitmapGlyphWidth = 0;
		int bitmapGlyphHeight = 0;
		bool flag = false;
	};

	static const int CONTROLLER_COUNT = 4;
	static const int kWalkBeforeIndex = 256;

	RenderFX();
	virtual ~RenderFX();
	RenderFX(const RenderFX&) = delete;
	RenderFX& operator=(const RenderFX&) = delete;

	// Starts the Flash layer once; while it is up, answers the shared context.
	static flash::player_context* Initialize(InitializationParameters& parameters);
	static flash::player_context* CreateContext(InitializationParameters& parameters);
	static void DestroyContext(flash::player_context* context);
	// Stops the Flash layer. Movies still loaded keep their context alive and draw
	// nothing until the layer is started again.
	static void Finalize();
	static bool IsInitialized() { return s_default_context != nullptr; }
	static flash::player_context* GetDefaultContext() { return s_default_context; }

	// Null context: the shared one. True when the movie loaded; false when the
	// file could not be opened or is no movie (the player's warnings say why).
	virtual bool Load(const char* path, flash::player_context* context = nullptr);
	virtual void Unload();
	virtual void Update(int ms, bool catchUp = false);
	void Render();
	void SetViewport(int x, int y, int width, int height);

	void SetEventListener(EventListener* listener) { m_listener = listener; }
	EventListener* GetEventListener() const { return m_listener; }
	Controller& GetController(int index) { return m_controllers[index]; }
	void SetContext(flash::character* context) { m_context = context; }
	flash::character* GetContext() const { return m_context.get_ptr(); }
	flash::player* GetPlayer() const { return m_player.get_ptr(); }
	flash::root* GetRoot() const { return m_root.get_ptr(); }
	// Whether the loaded movie's file ended before its stated length.
	bool IsCut() const;
	// The loaded movie's main timeline, or null.
	flash::character* GetFlashRoot() const;
	const char* GetPath() const { return m_path.c_str(); }

	void UpdateCursor(const Cursor& cursor, int index);
	void UpdateInput(int keys, int index);
	void SetFocus(flash::character* character, int index);
	void SetFocus(const char* path, int index);
	void ResetFocus(int index) { SetFocus(static_cast<flash::character*>(nullptr), index); }
	void SendEvent(Event& event);
	// The fscommand of this movie's player, handed to the listener.
	void FSCommand(const char* command, const char* argument);
	bool InvokeASCallback(flash::character* character, const char* method, const flash::as_value* arguments = nullptr,
	                      int count = 0);
	bool InvokeASCallback(const char* path, const char* method, const flash::as_value* arguments = nullptr,
	                      int count = 0);
	// Movie pixels into the character's local pixels.
	void GetLocalPosition(flash::character* character, float x, float y, float* localX, float* localY);

	// Character operations. Path forms look the character up first and do
	// nothing (false, null) when nothing is found.
	flash::character* Find(const char* path);
	// The shallowest match below start (start included), the earlier in
	// display-list order among equally deep ones. Lookups over an unchanged tree
	// are answered from a list of the loaded movie's tree (PathIndex), made once
	// the walks since the tree last changed have looked at as many characters as
	// the last list held (kWalkBeforeIndex at least).
	flash::character* Find(const char* path, flash::character* start);
	// Characters looked at by every lookup so far (walked, listed or checked),
	// in all menus: the work of lookups, whatever the machine's load.
	static int64_t GetFindSteps() { return s_findSteps; }
	// Bits: 1 visible only, 2 enabled sprites only, 4 named only. The list is
	// reused by the next call.
	const flash::array<flash::character*>& FindCharacters(flash::character* start, const char* pattern, int flags);
	// Null for anything but a text field; valid until the next GetText.
	const char* GetText(flash::character* character);
	const char* GetText(const char* path);
	void SetText(flash::character* character, const char* text, bool html = false);
	void SetText(const char* path, const char* text, bool html = false);
	void SetVisible(flash::character* character, bool visible);
	void SetVisible(const char* path, bool visible);
	bool IsVisible(const char* path);
	void SetEnabled(flash::character* character, bool enabled);
	void SetPosition(flash::character* character, float x, float y);
	void SetPosition(const char* path, float x, float y);
	bool PlayAnim(flash::character* character, const char* label, bool unused = true);
	bool PlayAnim(const char* path, const char* label, bool unused = true);
	bool GotoFrame(flash::character* character, const char* label, bool play);
	bool GotoFrame(flash::character* character, int frame, bool play);
	bool IsAnimOver(flash::character* character);
	bool RegisterDisplayCallback(const char* path, flash::display_callback callback, void* user);
	void SetTextBufferingEnabled(bool enabled);
	void SetRenderCachingEnabled(bool enabled) { m_renderCaching = enabled; }
	bool IsRenderCachingEnabled() const { return m_renderCaching; }
	// The next Render decodes every picture it draws, whatever the frame's decode
	// budget (flash::player::take_decode_budget): asked when a new screen shows,
	// so that its first frame holds all of its pictures.
	void DecodeAllNextFrame();
	// Called after each Render's display with the movie just drawn, for test
	// support that records what frames showed; it must change nothing. Null: none.
	typedef void (*DisplayObserver)(RenderFX& movie);
	static void SetDisplayObserver(DisplayObserver observer) { s_displayObserver = observer; }
	// The pictures that the shapes below start (start included) fill with,
	// decoded now whatever a frame's decode budget and made into textures, ahead
	// of the frame that first shows them; answers how many were decoded.
	int PreparePictures(flash::character* start);
	// Glyphs of a UTF-8 text reserved in the context's glyph atlases; answers the
	// code points processed. filterKind -1: no filter.
	int PreloadGlyphs(const char* text, const char* fontName, int size, bool bold, bool italic, int filterKind = -1,
	                  float blurX = 0.0f, float blurY = 0.0f);

	static RenderFX* FromPlayer(flash::player* player);

protected:
	// The level-by-level walk of Find(path, start) over the split path.
	flash::character* Walk(flash::character* start);
	void CollectCharacters(flash::character* character, const char* pattern, int flags);
	bool PlayLabel(flash::character* character, const char* label) { return PlayAnim(character, label); }
	Event MakeEvent(EventType type, flash::character* target, int index, float x, float y, int pressed);

	flash::array<flash::character*> m_found;
	flash::smart_ptr<flash::player_context> m_playerContext;
	flash::smart_ptr<flash::player> m_player;
	flash::smart_ptr<flash::root> m_root;
	flash::weak_ptr<flash::character> m_context;
	flash::fl_string m_path;
	flash::fl_string m_text;
	Controller m_controllers[CONTROLLER_COUNT];
	int m_inputBehaviour = 0;
	EventListener* m_listener = nullptr;
	bool m_renderCaching = false;
	std::vector<PathIndex::Segment> m_segments;
	PathIndex m_pathIndex;
	// Characters walked since the display tree last changed.
	int64_t m_walked = 0;
	uint64_t m_walkedVersion = 0;

	static flash::player_context* s_default_context;
	static int64_t s_findSteps;
	static DisplayObserver s_displayObserver;
};

// The player's log lines, printed only while verbose parsing is on.
void message_log(const char* text);
