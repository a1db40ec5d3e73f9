// The target that owns the test binaries' shared precompiled header; it
// has no code of its own.
