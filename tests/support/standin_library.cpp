// A shared library that exports nothing a program asks it for: put under a
// real library's soname in LD_LIBRARY_PATH, it is found and opened, and every
// function looked up in it is missing.
extern "C" int zelkora_standin_library() {
    return 1;
}
