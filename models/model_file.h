#pragma once

struct Lib3dsFile;

// The 3DS file at path, read in full, or null when it is missing, unreadable,
// cut short or inconsistent. lib3ds sees only bytes whose chunk tree fits
// (chunk_check.h) and reads them from memory; a read or seek past their end
// refuses the file too. Free with lib3ds_file_free.
Lib3dsFile* readModelFile(const char* path);
