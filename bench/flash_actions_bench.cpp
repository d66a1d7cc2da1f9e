// The ActionScript interpreter on three assembled scripts: a numeric loop of
// 1,000,000 iterations, recursive fib(25), and a loop that gives an object 10,000
// members and reads them back. Reports actions per second. The same scripts in
// JavaScript run in duktape beside them as a reference.
// The byte-code chains keep one instruction group a line, as laid out by hand.
// clang-format off
#include "flashplayer/support/ActionAssembler.h"
#include "flash/action_buffer.h"
#include "flash/as_environment.h"
#include "flash/as_standard_member.h"
#include "flash/character.h"
#include "flash/player.h"

#include <benchmark/benchmark.h>
#include <duktape.h>

#include <climits>

using namespace flashtest;

namespace
{

// Names come from a constant pool, as compilers emit them.
// i = 0; sum = 0; do { sum = sum + i; i = i + 1 } while (i < 1000000)
Bytes numeric_loop()
{
	const Item i = C(0), sum = C(1);
	return Asm()
	    .pool({"i", "sum"})
	    .push({i, I(0), sum, I(0)}).a(SetVariable).a(SetVariable)
	    .label("top")
	    .push({sum, sum}).a(GetVariable).push({i}).a(GetVariable).a(Add2).a(SetVariable)
	    .push({i, i}).a(GetVariable).a(Increment).a(SetVariable)
	    .push({i}).a(GetVariable).push({I(1000000)}).a(Less).ifTrue("top")
	    .program();
}

// function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(25)
Bytes fibonacci()
{
	const Item n = C(0), fib = C(1);
	const Asm body = Asm()
	                     .push({n}).a(GetVariable).push({I(2)}).a(Less).a(Not).ifTrue("recurse")
	                     .push({n}).a(GetVariable).a(Return)
	                     .label("recurse")
	                     .push({n}).a(GetVariable).push({I(1)}).a(Subtract).push({I(1), fib}).a(CallFunction)
	                     .push({n}).a(GetVariable).push({I(2)}).a(Subtract).push({I(1), fib}).a(CallFunction)
	                     .a(Add2).a(Return);
	return Asm()
	    .pool({"n", "fib", "result"})
	    .function("fib", {"n"}, body)
	    .push({C(2), I(25), I(1), fib}).a(CallFunction).a(SetVariable)
	    .program();
}

// o = {}; for (i = 0; i < 10000; i++) o["m" + i] = i;
// for (i = 0; i < 10000; i++) sum += o["m" + i];
Bytes object_members()
{
	const Item o = C(0), i = C(1), m = C(2), sum = C(3);
	return Asm()
	    .pool({"o", "i", "m", "sum"})
	    .push({o, I(0)}).a(InitObject).a(SetVariable)
	    .push({i, I(0)}).a(SetVariable)
	    .label("fill")
	    .push({o}).a(GetVariable).push({m, i}).a(GetVariable).a(Add2)
	    .push({i}).a(GetVariable).a(SetMember)
	    .push({i, i}).a(GetVariable).a(Increment).a(SetVariable)
	    .push({i}).a(GetVariable).push({I(10000)}).a(Less).ifTrue("fill")
	    .push({i, I(0), sum, I(0)}).a(SetVariable).a(SetVariable)
	    .label("read")
	    .push({sum, sum}).a(GetVariable)
	    .push({o}).a(GetVariable).push({m, i}).a(GetVariable).a(Add2).a(GetMember)
	    .a(Add2).a(SetVariable)
	    .push({i, i}).a(GetVariable).a(Increment).a(SetVariable)
	    .push({i}).a(GetVariable).push({I(10000)}).a(Less).ifTrue("read")
	    .program();
}

// A main timeline with its own environment.
class timeline : public flash::character
{
public:
	explicit timeline(flash::player* owner) : flash::character(owner, nullptr, 0), m_env(owner) { m_env.set_target(this); }
	flash::as_environment* get_environment() override { return &m_env; }
	flash::as_environment m_env;
};

void run_script(benchmark::State& state, const Bytes& bytes)
{
	flash::standard_method_map_init();
	flash::set_action_limit(INT_MAX);
	flash::action_buffer code;
	code.set_bytes(bytes.data(), int(bytes.size()));
	long long actions = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		flash::smart_ptr<flash::player> p(new flash::player());
		flash::smart_ptr<timeline> root(new timeline(p.get_ptr()));
		state.ResumeTiming();
		code.execute(&root->m_env);
		actions += flash::get_script_actions();
		state.PauseTiming();
		root->m_env.clear_all();
		root = nullptr;
		p = nullptr;
		state.ResumeTiming();
	}
	state.counters["actions"] = benchmark::Counter(double(actions) / double(state.iterations()));
	state.counters["actions/s"] = benchmark::Counter(double(actions), benchmark::Counter::kIsRate);
	flash::set_action_limit(flash::DEFAULT_ACTION_LIMIT);
	flash::clear_standard_method_map();
}

void BM_NumericLoop(benchmark::State& state)
{
	run_script(state, numeric_loop());
}

void BM_Fibonacci25(benchmark::State& state)
{
	run_script(state, fibonacci());
}

void BM_ObjectMembers(benchmark::State& state)
{
	run_script(state, object_members());
}

// The reference: the same script, written as the actions above are, in a fresh
// duktape heap each time (made outside the timing, as the player is).
void run_duktape(benchmark::State& state, const char* source)
{
	for (auto _ : state)
	{
		state.PauseTiming();
		duk_context* ctx = duk_create_heap_default();
		if (duk_pcompile_string(ctx, 0, source) != 0)
		{
			state.SkipWithError(duk_safe_to_string(ctx, -1));
			duk_destroy_heap(ctx);
			break;
		}
		state.ResumeTiming();
		if (duk_pcall(ctx, 0) != 0)
			state.SkipWithError(duk_safe_to_string(ctx, -1));
		state.PauseTiming();
		duk_destroy_heap(ctx);
		state.ResumeTiming();
	}
}

// Global variables, not locals, as the actions use.
void BM_DuktapeNumericLoop(benchmark::State& state)
{
	run_duktape(state, "i = 0; sum = 0; do { sum = sum + i; i = i + 1; } while (i < 1000000);");
}

void BM_DuktapeFibonacci25(benchmark::State& state)
{
	run_duktape(state, "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } result = fib(25);");
}

void BM_DuktapeObjectMembers(benchmark::State& state)
{
	run_duktape(state, "o = {}; for (i = 0; i < 10000; i++) o['m' + i] = i;"
	                   " i = 0; sum = 0; for (; i < 10000; i++) sum = sum + o['m' + i];");
}

} // namespace

BENCHMARK(BM_NumericLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuktapeNumericLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fibonacci25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuktapeFibonacci25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectMembers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuktapeObjectMembers)->Unit(benchmark::kMillisecond);
