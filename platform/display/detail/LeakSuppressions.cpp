// Leaks of the libraries under SDL's video that a sanitized build cannot mend: libdbus keeps an
// allocation of its own set-up for the process (SDL never shuts it down). Linked into every program built
// with the platform layer, so the client and the tests alike run clean under LeakSanitizer, and quietly:
// the client's stderr stays the same as in other builds.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
