// Every test executable's allocator answers nothing to a request above 1 GB, as the
// fuzz targets' limit refuses one: a reader that takes a file's claimed length for
// the memory to ask is caught by a test that hands it such a claim, however the
// executable is started (ctest, a shard by hand, a debugger). It is compiled into
// the test executables and into the game's executable built under the sanitizers
// (which the tests start: their runs hold the same cap); the fuzz targets keep
// libFuzzer's own report of such a request, which a null answer would hide.
// ASAN_OPTIONS given at run time still override each value.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYRE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VYRE_ADDRESS_SANITIZER 1
#endif

#ifdef VYRE_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=1024:allocator_may_return_null=1"; }
#endif
