#pragma once
#include <cstdint>

// Milliseconds since the platform layer started, 32 bits, wrapping.
uint32_t tickCount();
