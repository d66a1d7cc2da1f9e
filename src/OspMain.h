#pragma once
// The entry function the platform calls: runs the application and answers the
// platform's result in 16 bits (0 for a normal run).

extern "C" int OspMain(int argc, char** argv);
