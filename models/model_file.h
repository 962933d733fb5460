#pragma once
#include <cstddef>

struct Lib3dsFile;

// The 3DS file at path, read in full, or null when it is missing, unreadable,
// cut short or inconsistent (a chunk that runs past its parent, a face naming
// a point the mesh lacks). The reader never sees a file whose chunk tree does
// not fit, since it can loop without end on one. Free with lib3ds_file_free.
Lib3dsFile* readModelFile(const char* path);

// True when bytes start with a main chunk that fits in them and every chunk
// of the containers the model uses lies inside its parent.
bool chunkTreeFits(const unsigned char* bytes, size_t size);
