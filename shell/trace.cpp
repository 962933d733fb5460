/*
 * Prints a stage name to stderr when DEMO_TRACE was set at first call.
 */
#include "shell/trace.h"

#include <cstdio>
#include <cstdlib>

void shellTrace(const char* stage)
{
    static const bool enabled = std::getenv("DEMO_TRACE") != nullptr;
    if (enabled) std::fprintf(stderr, "demo: %s\n", stage);
}
