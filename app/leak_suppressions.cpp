// In the sanitized build only: the leak checker leaves alone what fontconfig keeps for the life
// of the process (its caches, which cairo's text fills when the template's PDF is drawn).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
