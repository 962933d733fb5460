#pragma once

struct Lib3dsFile;

#include <cstddef>

// The 3DS file at path, read in full, or null when it is missing, unreadable,
// cut short or inconsistent (readModelBytes). Free with lib3ds_file_free.
Lib3dsFile* readModelFile(const char* path);

// Why readModelBytes gave no file.
enum class ModelRefusal {
    NONE,
    CHUNK_TREE,  // the chunk tree does not fit (chunk_check.h)
    CUT_SHORT,   // lib3ds read or sought past the end
    READER,      // lib3ds itself refused what the chunk check let through
};

// The 3DS file held in bytes, or null when they are cut short or
// inconsistent. lib3ds sees only bytes whose chunk tree fits (chunk_check.h)
// and reads them from memory; a read or seek past their end refuses the file
// too. Free with lib3ds_file_free.
Lib3dsFile* readModelBytes(const unsigned char* bytes, size_t size, ModelRefusal* refusal = nullptr);
