#include "flash/event_id.h"

namespace flash
{

const fl_stringi& event_id::get_function_name() const
{
	static const fl_stringi names[EVENT_COUNT] = {
		"INVALID", "onPress", "onRelease", "onRelease_Outside", "onRoll_Over", "onRoll_Out", "onDrag_Over",
		"onDrag_Out", "onKeyPress", "onInitialize", "onLoad", "onUnload", "onEnterFrame", "onMouseDown",
		"onMouseUp", "onMouseMove", "onKeyDown", "onKeyUp", "onData", "onConstruct", "onSetFocus",
		"onKillFocus", "onLoadComplete", "onLoadError", "onLoadInit", "onLoadProgress", "onLoadStart",
	};
	return m_id < EVENT_COUNT ? names[m_id] : names[0];
}

} // namespace flash
