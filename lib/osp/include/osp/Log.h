// The platform's information log. Lines go to stderr when the host runs with
// --verbose, and to the capture of a test run (HostControl.h).
#pragma once

extern "C" void __App_info(const char* pTag, int line, const char* pFormat, ...) __attribute__((format(printf, 3, 4)));
