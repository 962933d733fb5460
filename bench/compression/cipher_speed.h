#pragma once

// Decryption alone, in memory, on each path this CPU can take: MB/s, the
// median of interleaved rounds. Prints one line per path.
void measureCipher(int rounds);
