#pragma once
// Calls of the built-in classes straight from C++: a global by name, a member
// of an object or of a primitive value, a constructor; arguments go on the
// main timeline's stack as a script would push them.
#include "ScriptCall.h"
#include "ScriptFixture.h"

#include <string>
#include <vector>

namespace flashtest
{

class ClassTest : public ScriptTest
{
protected:
	flash::as_value global(const char* name)
	{
		flash::as_value v;
		m_player->get_global()->get_member(name, &v);
		return v;
	}

	// Calls the function value with this value and the arguments.
	flash::as_value invoke(const flash::as_value& function, const flash::as_value& self,
	                       const std::vector<flash::as_value>& args = {})
	{
		return callFunction(env(), function, self, args);
	}

	// The member of self (a property is read) or, when it is a function, the
	// result of calling it.
	flash::as_value call(const flash::as_value& self, const char* name, const std::vector<flash::as_value>& args = {})
	{
		flash::as_value member;
		if (flash::as_object* o = self.to_object())
			o->get_member(name, &member);
		else
			self.get_member(name, &member);
		if (member.is_property()) {
			flash::as_value read;
			if (self.to_object())
				read = member;
			else
				member.get_property(self, &read);
			return read;
		}
		return invoke(member, self, args);
	}

	// A global constructor or function, called as NewObject calls natives.
	flash::as_value make(const char* name, const std::vector<flash::as_value>& args = {})
	{
		return invoke(global(name), flash::as_value(false), args);
	}

	flash::as_value member(const flash::as_value& object, const char* name)
	{
		flash::as_value v;
		if (flash::as_object* o = object.to_object())
			o->get_member(name, &v);
		return v;
	}

	// The names an object enumerates, in its order.
	std::vector<std::string> enumerated(const flash::as_value& object)
	{
		flash::as_environment e(m_player.get_ptr());
		object.to_object()->enumerate(&e);
		std::vector<std::string> names;
		for (int i = 0; i < e.get_stack_size(); ++i)
			names.push_back(e.bottom(i).to_string());
		return names;
	}

	static std::string str(const flash::as_value& v) { return v.is_undefined() ? "<undefined>" : v.to_string(); }
};

} // namespace flashtest
