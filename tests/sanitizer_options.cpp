// The undefined-behaviour checker's settings for every test executable: a report comes with
// its stack and ends the test. The checker asks for them when it starts.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
