/*
 * Gives the platform its millisecond time source from SDL's tick counter.
 */
#include "platform/ticks.h"

#include <SDL.h>

uint32_t tickCount() { return SDL_GetTicks(); }
