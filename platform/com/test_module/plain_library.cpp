// A shared library that is not a module: it exports no entry points.
extern "C" __attribute__((visibility("default"))) int PlainLibraryAnswer() { return 42; }
