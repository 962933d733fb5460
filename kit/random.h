#pragma once

// The demo's one random sequence: never seeded, so every run draws the same
// numbers (0..32767) in the same order.
int demoRand();

// Back to the first number of the sequence (tests and offline rendering).
void demoRandReset();
