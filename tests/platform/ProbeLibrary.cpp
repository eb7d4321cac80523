// A tiny loadable library for the loader tests; built twice with different
// answers to show that each library's symbols stay its own.
extern "C" __attribute__((visibility("default"))) int ProbeValue() { return PROBE_VALUE; }
