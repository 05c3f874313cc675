// Leak-check settings for this test program. Under an X server the GL stack starts D-Bus,
// whose connection cache lives until exit by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
