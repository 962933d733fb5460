#pragma once
#include <cstddef>
#include <cstdio>

// Seams for tests and the fuzzer: where archives come from and where the
// member buffer is allocated (the fuzzer places it against a guard page).
// Callers free a delivered buffer with the matching release.
struct ExtractorHooks {
    FILE* (*openArchive)(const char* archiveName);  // default: fopen(name, "rb")
    void* (*allocate)(size_t size);                 // default: malloc
    void (*release)(void* block);                   // default: free
};

// Null restores the defaults.
void setExtractorHooks(const ExtractorHooks* hooks);

// True when the copy of the last call's password is all zeros again.
bool extractorPasswordWiped();
