// A shared object built without the entry point.
extern "C" int hotload_no_entry_answer() {
    return 42;
}
