/*
 * Defines the shell's globals; as statics they start at zero.
 */
#include "kit/globals.h"

int screenWidth;
int screenHeight;
float elapsedMs;
