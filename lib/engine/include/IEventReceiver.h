#pragma once
// Input and log events handed through the engine, and their receiver.
#include "ILogger.h"

namespace engine
{

enum EEVENT_TYPE
{
	EET_GUI_EVENT = 0,
	EET_MOUSE_INPUT_EVENT = 1,
	EET_KEY_INPUT_EVENT = 2,
	EET_LOG_TEXT_EVENT = 3,
	EET_USER_EVENT = 4
};

struct SEvent
{
	struct SMouseInput
	{
		int X;
		int Y;
		float Wheel;
		int Event; // the pointer event kind
	};

	struct SKeyInput
	{
		char16_t Char;
		int Key;
		bool PressedDown;
		bool Shift;
		bool Control;
	};

	struct SLogEvent
	{
		const char* Text;
		ELOG_LEVEL Level;
	};

	struct SUserEvent
	{
		int UserData1;
		int UserData2;
	};

	EEVENT_TYPE EventType;
	union
	{
		SMouseInput MouseInput;
		SKeyInput KeyInput;
		SLogEvent LogEvent;
		SUserEvent UserEvent;
	};
};

class IEventReceiver
{
public:
	virtual ~IEventReceiver() {}

	// True when the event was absorbed.
	virtual bool OnEvent(const SEvent& event) = 0;
};

} // namespace engine
