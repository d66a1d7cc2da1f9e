// Result codes of the platform layer. Every platform call that can fail answers a
// `result`; E_SUCCESS is 0 and every error keeps non-zero low 16 bits, so an error
// never turns into 0 when a caller narrows it.
#pragma once

typedef unsigned int result;

#define E_SUCCESS               0x00000000u
#define E_FAILURE               0xA0000001u
#define E_INVALID_ARG           0xA0000002u
#define E_OUT_OF_MEMORY         0xA0000003u
#define E_OUT_OF_RANGE          0xA0000004u
#define E_OBJ_ALREADY_EXIST     0xA0000005u
#define E_UNSUPPORTED_OPERATION 0xA0000006u
#define E_UNSUPPORTED_FORMAT    0xA0000007u
#define E_UNSUPPORTED_TYPE      0xA0000008u
#define E_DEVICE_UNAVAILABLE    0xA0000009u
#define E_DEVICE_BUSY           0xA000000Au
#define E_OVERFLOW              0xA000000Bu
#define E_UNDERFLOW             0xA0000011u
#define E_INIT_FAILED           0xA000000Cu
#define E_FILE_NOT_FOUND        0xA000000Du
#define E_ILLEGAL_ACCESS        0xA000000Eu
#define E_END_OF_FILE           0xA000000Fu
#define E_IO                    0xA0000010u
#define E_INVALID_STATE         0xA0000786u
#define E_OBJ_NOT_FOUND         0xA00009C5u
#define E_PRIVILEGE_DENIED      0xA0000A2Au
#define E_SYSTEM                0xA0000B61u

inline bool IsFailed(result r) { return r != E_SUCCESS; }

// The result of the last platform call that reports through it (reads of files and
// the like answer a count and leave their result here).
result GetLastResult();
void SetLastResult(result r);

// A short name for a result ("E_INVALID_STATE"), for log lines and tests.
const char* GetErrorMessage(result r);
