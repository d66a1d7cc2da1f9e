#pragma once
// A menu movie with its screens: each screen (a menu state) is a named clip of
// the movie, hidden while not in use. MenuFX keeps the registered states and a
// stack of the states on screen, shows and hides their clips with the frame
// labels "show", "hide", "focus_in" and "focus_out", routes pointer events to
// the state owning the touched character and fscommands to the top state.
// Each push, switch and pop writes one line to the platform's log, naming the
// movie and the states (shown with --verbose), and tells the host the movie's top
// state (osp/Host.h), which a script's wait line may name.
//
// Ownership: MenuFX owns neither the registered states nor the stack's entries
// (the holder that made the states deletes them, through State's virtual
// destructor). A state's clip is the movie's, kept weakly.
#include "menufx/RenderFX.h"

#include "base/array.h"

class MenuFX : public RenderFX, public RenderFX::EventListener
{
public:
	enum Status : unsigned char
	{
		STATUS_REGISTERED = 0,
		STATUS_SHOWN = 1,
		STATUS_HIDING = 2,
		STATUS_REFOCUSED = 3,
		STATUS_COVERED = 4,
	};

	class State
	{
	public:
		explicit State(const char* name);
		virtual ~State() {}
		State(const State&) = delete;
		State& operator=(const State&) = delete;

		virtual void Create() {}
		virtual void Show() {}
		virtual void Hide() {}
		virtual void GotFocus() {}
		virtual void LostFocus() {}
		virtual void Update() {}
		virtual void Update(int ms) { Update(); }
		virtual void OnEvent(RenderFX::Event& event) {}
		virtual void OnFSCommand(const char* command, const char* argument) {}
		virtual bool CanHandleEvent(RenderFX::Event& event) { return true; }

		const char* GetName() const { return m_name; }
		flash::character* GetCharacter() const { return m_character.get_ptr(); }
		MenuFX* GetOwner() const { return m_owner; }
		unsigned char GetStatus() const { return m_status; }

		MenuFX* m_owner = nullptr;
		char m_name[64];
		flash::weak_ptr<flash::character> m_character;
		flash::weak_ptr<flash::character> m_focus;
		unsigned char m_status = STATUS_REGISTERED;
	};

	MenuFX();
	~MenuFX() override;

	void RegisterStates(State** states, int count);
	void RegisterState(State* state, const char* name = nullptr);
	State* GetState(const char* name) const;
	State* GetCurrentState() const { return m_stack.size() ? m_stack.back() : nullptr; }
	State* GetStateHandler(flash::character* character) const;
	bool IsStateInStack(const State* state) const;
	int GetStackSize() const { return m_stack.size(); }

	void OnEvent(RenderFX::Event& event) override;
	void OnFSCommand(const char* command, const char* argument) override;
	bool CanHandleEvent(RenderFX::Event& event) override;
	virtual void SetFocusDefault();
	virtual State* PushMenu(const char* name) { return SetMenu(name, true); }
	virtual State* SwitchMenu(const char* name) { return SetMenu(name, false); }
	virtual void PopMenu();
	void PopAll();

	void Unload() override;
	void Update(int ms, bool catchUp = false) override;

private:
	State* SetMenu(const char* name, bool push);

	flash::array<State*> m_states;
	flash::array<State*> m_stack;
};
