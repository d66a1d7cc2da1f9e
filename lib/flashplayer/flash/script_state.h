#pragma once
// The limits of the script that is running (one at a time: the player runs on one
// thread). An outermost execute starts a script; everything it calls belongs to
// it. Stopping a script makes every execute of it return at once; the next
// script starts clean.
namespace flash
{
namespace script_state
{

// The running script's counts (inline: every action and call reads them).
struct state
{
	int nesting = 0;       // executes and script calls running
	int calls = 0;         // script-function calls running
	long long actions = 0; // actions and charged work of this script
	long long charged = 0; // the work alone (actions less this: the actions run)
	long long limit = 0;   // the budget, read when the script starts
	int call_limit = 0;    // nested calls allowed, set when the script starts
	bool stopped = false;
};
extern state s;
// Starts a script: counts cleared, the budget read.
void start();
// The slow side of enter_call: a script starting, stopped, or at the depth limit.
bool enter_call_checked();

// Entering and leaving an execute; the outermost entry starts a script (and
// answers true).
inline bool enter_execute()
{
	if (s.nesting++ != 0)
		return false;
	start();
	return true;
}
inline void leave_execute() { --s.nesting; }
// Counts one action; false (the script stopped) past the budget.
bool count_action();
// Charges native work done for the running script (elements walked, copied or
// sorted) to its action budget, so no script can buy unbounded work cheaply.
void charge(int units);
// Charges work (or bytes) about to be spent; false, with the script stopped, when
// the budget cannot cover it, so nothing is allocated for it.
bool afford(long long units);
// Entering a script-function call; false (the script stopped) at the depth limit.
inline bool enter_call()
{
	if (s.nesting == 0 || s.stopped || s.calls >= s.call_limit)
		return enter_call_checked();
	++s.nesting;
	++s.calls;
	return true;
}
inline void leave_call()
{
	--s.calls;
	--s.nesting;
}
// Stops the running script with one warning line.
void stop(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline bool is_stopped() { return s.stopped; }

} // namespace script_state
} // namespace flash
