#pragma once

// The shell's globals that every scene reads.
extern int screenWidth;  // passed to setProjection
extern int screenHeight;
extern float elapsedMs;  // milliseconds since loading ended: every scene's animation clock
