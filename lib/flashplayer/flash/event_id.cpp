#include "flash/event_id.h"

namespace flash
{

const fl_stringi& event_id::get_function_name() const
{
	// The button events carry the names scripts and the menu layer use
	// (onRollOver, not onRoll_Over): a handler under any other spelling would
	// never be called.
	static const fl_stringi names[EVENT_COUNT] = {
	    "INVALID",      "onPress",        "onRelease",   "onReleaseOutside", "onRollOver",     "onRollOut",
	    "onDragOver",   "onDragOut",      "onKeyPress",  "onInitialize",     "onLoad",         "onUnload",
	    "onEnterFrame", "onMouseDown",    "onMouseUp",   "onMouseMove",      "onKeyDown",      "onKeyUp",
	    "onData",       "onConstruct",    "onSetFocus",  "onKillFocus",      "onLoadComplete", "onLoadError",
	    "onLoadInit",   "onLoadProgress", "onLoadStart",
	};
	return m_id < EVENT_COUNT ? names[m_id] : names[0];
}

} // namespace flash
