#pragma once
// A player with a main timeline that records what scripts ask of it, for tests
// that run assembled byte code. Trace output and warnings are collected from
// the player's log.
#include "ActionAssembler.h"
#include "base/log.h"
#include "flash/action_buffer.h"
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/character.h"
#include "flash/player.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace flashtest
{

// A movie clip stand-in: its own environment, and a record of the timeline,
// display-list and drag operations it was asked for.
class TestClip : public flash::character
{
public:
	TestClip(flash::player* owner, flash::character* parent, const char* name)
	    : flash::character(owner, parent, 0), m_env(owner)
	{
		set_name(name);
		m_env.set_target(this);
	}

	bool is(int n) const override { return n == flash::AS_SPRITE || flash::character::is(n); }
	flash::as_environment* get_environment() override { return &m_env; }
	flash::character* get_root_movie() override { return get_parent() ? get_parent()->get_root_movie() : this; }
	flash::character_def* find_exported_resource(const flash::fl_string& symbol) override
	{
		auto it = m_exports.find(symbol.c_str());
		return it == m_exports.end() ? nullptr : it->second.get_ptr();
	}
	int get_current_frame() const override { return m_frame; }
	void goto_frame(int frame) override
	{
		m_frame = frame;
		m_log.push_back("goto " + std::to_string(frame));
	}
	bool goto_labeled_frame(const char* label) override
	{
		auto it = m_labels.find(label);
		if (it == m_labels.end())
			return false;
		goto_frame(it->second);
		return true;
	}
	void set_play_state(play_state state) override { m_log.push_back(state == PLAY ? "play" : "stop"); }
	void call_frame_actions(const flash::as_value& frame) override
	{
		m_log.push_back(std::string("call ") + frame.to_string());
	}
	flash::character* clone_display_object(const flash::fl_string& name, int depth) override
	{
		m_log.push_back(std::string("clone ") + name.c_str() + " " + std::to_string(depth));
		return nullptr;
	}
	void remove_display_object(flash::character* ch) override
	{
		m_log.push_back(std::string("remove ") + ch->get_name().c_str());
	}
	void clear_display_objects() override { m_log.push_back("clear"); }
	void set_drag_state(const flash::drag_state& state) override
	{
		char text[200];
		std::snprintf(text, sizeof(text), "drag %s %d %d %g %g %g %g", state.m_character->get_name().c_str(),
		              int(state.m_lock_center), int(state.m_bound), double(state.m_bound_x0), double(state.m_bound_y0),
		              double(state.m_bound_x1), double(state.m_bound_y1));
		m_log.push_back(text);
	}
	void stop_drag() override { m_log.push_back("stop drag"); }

	// Ends the clip-environment-clip cycle so the clip can go.
	void release() { m_env.clear_all(); }
	void drop_references() override
	{
		m_env.clear_all();
		flash::character::drop_references();
	}

	flash::as_environment m_env;
	std::vector<std::string> m_log;
	std::map<std::string, int> m_labels;
	std::map<std::string, flash::smart_ptr<flash::character_def>> m_exports;
	int m_frame = 0;

protected:
	void clear_own_refs(flash::as_object* target, flash::array<flash::as_object*>* work) override
	{
		m_env.clear_own_refs(target, work);
		flash::character::clear_own_refs(target, work);
	}
};

class ScriptTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		s_current = this;
		flash::standard_method_map_init();
		flash::register_log_callback(&ScriptTest::capture);
		m_player = new flash::player();
		m_root = new TestClip(m_player.get_ptr(), nullptr, "");
	}

	void TearDown() override
	{
		for (auto& clip : m_clips)
			clip->release();
		m_clips.clear();
		m_root->release();
		m_root = nullptr;
		m_player = nullptr;
		m_buffers.clear();
		flash::clear_standard_method_map();
		flash::register_log_callback(nullptr);
		flash::register_fscommand_callback(nullptr);
		flash::set_action_limit(flash::DEFAULT_ACTION_LIMIT);
		s_current = nullptr;
	}

	flash::as_environment& env() { return m_root->m_env; }

	// A buffer over the bytes, kept for the test's life (constant strings point
	// into it).
	const flash::action_buffer& buffer(const Bytes& bytes)
	{
		m_buffers.emplace_back();
		m_buffers.back().set_bytes(bytes.data(), int(bytes.size()));
		return m_buffers.back();
	}

	// Runs the program on the main timeline; answers the lines it traced.
	std::string run(const Asm& code) { return runOn(env(), code); }

	std::string runOn(flash::as_environment& environment, const Asm& code)
	{
		m_traces.clear();
		buffer(code.program()).execute(&environment);
		return m_traces;
	}

	flash::as_value var(const char* name) { return env().get_variable(name); }
	std::string text(const char* name) { return var(name).to_string(); }

	// A child clip of the main timeline, on its display list (depth 1) and as a
	// member under its name.
	TestClip* child(const char* name, TestClip* parent = nullptr)
	{
		if (!parent)
			parent = m_root.get_ptr();
		TestClip* clip = new TestClip(m_player.get_ptr(), parent, name);
		m_clips.push_back(clip);
		clip->set_depth(1);
		parent->set_member(name, flash::as_value(clip));
		return clip;
	}

	bool warned(const std::string& part) const { return m_warnings.find(part) != std::string::npos; }

	static void capture(bool is_error, const char* line)
	{
		if (!s_current)
			return;
		(is_error ? s_current->m_warnings : s_current->m_traces) += line;
	}

	flash::smart_ptr<flash::player> m_player;
	flash::smart_ptr<TestClip> m_root;
	std::vector<flash::smart_ptr<TestClip>> m_clips;
	std::deque<flash::action_buffer> m_buffers;
	std::string m_traces;
	std::string m_warnings;

	static ScriptTest* s_current;
};

inline ScriptTest* ScriptTest::s_current = nullptr;

} // namespace flashtest
