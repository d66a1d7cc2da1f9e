#pragma once
// The limits of the script that is running (one at a time: the player runs on one
// thread). An outermost execute starts a script; everything it calls belongs to
// it. Stopping a script makes every execute of it return at once; the next
// script starts clean.
namespace flash
{
namespace script_state
{

// Entering and leaving an execute; the outermost entry starts a script (and
// answers true).
bool enter_execute();
void leave_execute();
// Counts one action; false (the script stopped) past the budget.
bool count_action();
// Charges native work done for the running script (elements walked, copied or
// sorted) to its action budget, so no script can buy unbounded work cheaply.
void charge(int units);
// Charges work (or bytes) about to be spent; false, with the script stopped, when
// the budget cannot cover it, so nothing is allocated for it.
bool afford(long long units);
// Entering a script-function call; false (the script stopped) at the depth limit.
bool enter_call();
void leave_call();
// Stops the running script with one warning line.
void stop(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool is_stopped();

} // namespace script_state
} // namespace flash
