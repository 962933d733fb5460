#pragma once
#include <cstddef>

// True when bytes hold a 3DS chunk tree that lib3ds can read without running
// off its data: a main chunk that fits in the bytes, every chunk of the
// sections, objects, materials and keyframer nodes inside its parent, and
// every triangle mesh's lists inside their chunks, its faces naming only
// points it has and its material groups only faces it has. lib3ds checks
// none of this: on a cut file it can recurse until the stack runs out, and
// it computes face normals from whatever point indices it finds.
bool chunkTreeFits(const unsigned char* bytes, size_t size);
