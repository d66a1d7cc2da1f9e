#pragma once
// The vocabulary of the mission's game messages: message types, the sender
// types by which a receiver tells its senders apart, the controller types, and
// the HUD alert kinds carried as the extra value of MSG_HUD_ALERT.
// Numbers are fixed: the HUD and saved tutorial data use them as they stand.
#include "game/Messages/MsgObject.h"

enum EMissionMsg : MsgType
{
    MSG_MISSILE_LOCKED = 2,
    MSG_MISSILE_HIT = 3,
    MSG_WEAPON_FINISHED = 4,
    MSG_MISSILE_EVADED = 5,
    MSG_MISSILE_DECOYED = 6,
    MSG_FLARE = 7,
    MSG_TANK_GUN_HIT = 8,
    MSG_BOMB_HIT = 9,
    MSG_KILL = 10,
    MSG_HUD_ALERT = 11,
    MSG_MISSILE_WARNING_OFF = 12,
    MSG_MISSILE_WARNING_ON = 13,
    MSG_NEW_STAGE = 14,
    MSG_TIME_LEFT = 15,
    MSG_PLAYER_CREATED = 16,
    MSG_TUTORIAL = 17,
    MSG_OPEN_RETRY_MENU = 18,
    MSG_KILLED_BY_MISSILE = 19,
    MSG_KILLED_BY_MULTI_AIR = 20,
    MSG_KILLED_BY_MULTI_GROUND = 21,
    MSG_KILLED_BY_LONG_RANGE = 22,
    MSG_KILLED_BY_BOMB = 23,
};

enum ESenderType
{
    SENDER_TRIGGER_MANAGER = 0,
    SENDER_OBJECT = 1,
    SENDER_CONTROLLER = 2,
    SENDER_LEVEL = 3,
    SENDER_MENU = 4,
};

enum EControllerType
{
    CONTROLLER_PLAYER = 1,
    CONTROLLER_ENEMY = 2,
    CONTROLLER_ALLY = 3,
    CONTROLLER_MISSILE = 4,
    CONTROLLER_BOMB = 5,
};

enum EAlertKind
{
    ALERT_MISSILE_INCOMING = 0,
    ALERT_LOW_ALTITUDE = 3,
    ALERT_OUT_OF_ZONE = 4,
    ALERT_BACK_IN_ZONE = 5,
    ALERT_LOW_ALTITUDE_OVER = 6,
    ALERT_MISSILE_LOST = 8,
    ALERT_MISSILE_EVADED = 9,
    ALERT_TARGET_DESTROYED = 11,
};
