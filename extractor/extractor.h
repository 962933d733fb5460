#pragma once
#include <cstdint>

// Extracts one named member of a RAR 2.x archive into a new heap buffer
// (malloc'd, exactly the member's unpacked size, owned by the caller: free()).
// password may be null or empty for none. Returns 1 on success; on failure 0,
// *outBuffer null and *outSize 0, with nothing left allocated.
int extractMember(unsigned char** outBuffer, uint32_t* outSize, const char* memberName, const char* archiveName,
                  const char* password);

// Decodes one named member and checks its CRC-32 without keeping its bytes:
// no buffer of the member's size is allocated, whatever its header claims.
// Same results, failure reasons and log lines as extractMember; *outSize is
// the member's size on success, 0 on failure.
int checkMember(uint32_t* outSize, const char* memberName, const char* archiveName, const char* password);

// The same two for the member at a position in the archive: 0 for its first file
// block, counted as listArchive() lists them. Tools address members this way,
// since names that match alike (case, '/' and '\') cannot tell them apart.
int extractMemberAt(unsigned char** outBuffer, uint32_t* outSize, uint32_t position, const char* archiveName,
                    const char* password);
int checkMemberAt(uint32_t* outSize, uint32_t position, const char* archiveName, const char* password);
