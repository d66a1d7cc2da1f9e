/*
 * Each log overload flattens its arguments to one narrow string and passes it with its level to
 * add(), which appends to the public Lines that contains() and the tests read. Level is only
 * stored and returned: it filters nothing, so lines below it are kept too.
 */
#pragma once
// A logger that keeps every line it is given, for tests that check messages.
#include "ILogger.h"

#include <string>
#include <utility>
#include <vector>

namespace enginetest
{

class CapturingLogger : public engine::ILogger
{
public:
	engine::ELOG_LEVEL getLogLevel() const override { return Level; }
	void setLogLevel(engine::ELOG_LEVEL level) override { Level = level; }

	void log(const char* text, engine::ELOG_LEVEL level) override { add(text, level); }
	void log(const char* text, const char* hint, engine::ELOG_LEVEL level) override
	{
		add(std::string(text) + ": " + hint, level);
	}
	void log(const char16_t* text, const char16_t* hint, engine::ELOG_LEVEL level) override
	{
		add(narrow(text) + ": " + narrow(hint), level);
	}
	void log(const char16_t* text, engine::ELOG_LEVEL level) override { add(narrow(text), level); }

	bool contains(const std::string& text, engine::ELOG_LEVEL level) const
	{
		for (const auto& line : Lines)
			if (line.first == text && line.second == level)
				return true;
		return false;
	}

	std::vector<std::pair<std::string, engine::ELOG_LEVEL>> Lines;
	engine::ELOG_LEVEL Level = engine::ELL_INFORMATION;

private:
	void add(const std::string& text, engine::ELOG_LEVEL level) { Lines.emplace_back(text, level); }

	static std::string narrow(const char16_t* text)
	{
		std::string out;
		for (; text && *text; ++text)
			out += *text < 0x80 ? char(*text) : '?';
		return out;
	}
};

} // namespace enginetest
