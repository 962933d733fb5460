#pragma once

// With DEMO_TRACE set in the environment, the shell names its stages on
// stderr (start, loading done, each teardown step), so that tests can see the
// order of things; otherwise it prints nothing, as the demo must.
void shellTrace(const char* stage);
