/*
 * Defines the slot table; every slot starts at 0, untextured, until loaded.
 */
#include "kit/texture_slots.h"

unsigned int textureSlots[TEXTURE_SLOT_COUNT];
