#include "extractor/extractor.h"

#include "extractor/archive_headers.h"
#include "extractor/debug_log.h"
#include "extractor/decoder.h"
#include "extractor/extractor_hooks.h"
#include "extractor/extractor_status.h"
#include "extractor/header_cache.h"
#include "extractor/packed_input.h"

#include <sys/mman.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t MEMBER_NAME_SIZE = 260;
constexpr size_t ARCHIVE_NAME_SIZE = 256;
constexpr size_t PASSWORD_SIZE = 255;

// One step consumes at least one bit and writes at most 260 bytes, so no
// stream yields more than this many bytes per packed byte.
constexpr uint64_t MAX_BYTES_PER_PACKED_BYTE = 8 * MAX_STEP_OUTPUT;

FILE* openArchiveFile(const char* name) { return fopen(name, "rb"); }
constexpr ExtractorHooks DEFAULT_HOOKS = {openArchiveFile, malloc, free};

// The cipher as keyed from the last password used: keying costs as much as
// decrypting a hundred kilobytes, every member of a solid walk is keyed
// afresh, and a program reads most of its members with one password. Kept
// for the process like the window; it opens the archives as well as the
// password does, so the password is kept beside it to recognise it, while
// the call's own copy of the password is still wiped.
struct KeyedPassword {
    bool valid = false;
    char password[PASSWORD_SIZE];
    Rar20Cipher cipher;
};

const Rar20Cipher& keyedCipherFor(KeyedPassword& keyed, const char* password)
{
    if (!keyed.valid || strcmp(keyed.password, password) != 0) {
        keyed.cipher.setPassword(password);
        strcpy(keyed.password, password);
        keyed.valid = true;
    }
    return keyed.cipher;
}

// One extraction at a time: the walk, the cipher and the decoder share it.
struct ExtractorState {
    ExtractorHooks hooks = DEFAULT_HOOKS;
    char memberName[MEMBER_NAME_SIZE];
    int64_t memberPosition;  // the wanted member's position, or -1 to find it by name
    char archiveName[ARCHIVE_NAME_SIZE];
    char password[PASSWORD_SIZE];
    ArchiveReader reader;
    HeaderCache headers;
    MainHeader mainHeader;
    FileHeader fileHeader;
    PackedInput packed;
    DecoderState decoder;
    KeyedPassword keyed;
    MemberOutput output;  // the wanted member's
    bool keepOutput;      // false: the member is checked, not kept
};

ExtractorState state;
char failureReason[256];

// AddressSanitizer watches heap blocks but not pages mapped directly, so
// its builds (and the fuzzer) take the window from the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool WINDOW_FROM_HEAP = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool WINDOW_FROM_HEAP = true;
#else
constexpr bool WINDOW_FROM_HEAP = false;
#endif
#else
constexpr bool WINDOW_FROM_HEAP = false;
#endif

// Fresh pages straight from the system read as zero without being written,
// so a small member touches only the pages it uses. The heap may hand out a
// block this large from reused memory, and calloc then clears all of it.
uint8_t* allocateWindow()
{
    if (WINDOW_FROM_HEAP) return static_cast<uint8_t*>(calloc(WINDOW_SIZE, 1));
    void* pages = mmap(nullptr, WINDOW_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<uint8_t*>(pages);
}

bool copyName(char* buffer, size_t size, const char* text, const char* what)
{
    if (!text || strlen(text) >= size) {
        EXTRACTOR_LOG("Error - %s missing or longer than %zu bytes.", what, size - 1);
        return false;
    }
    strcpy(buffer, text);
    return true;
}

bool openArchive(ExtractorState& st)
{
    FILE* file = st.hooks.openArchive(st.archiveName);
    if (!file) {
        EXTRACTOR_LOG("Error opening file.");
        return false;
    }
    reopenReader(st.reader, file);
    st.packed.reader = &st.reader;

    switch (startWalk(st.headers, st.reader, st.mainHeader)) {
    case ARCHIVE_OK: return true;
    case ARCHIVE_OLD_FORMAT: EXTRACTOR_LOG("Attention: format as OLD detected! Can't handel archive!"); break;
    case ARCHIVE_UNKNOWN_TYPE:
        EXTRACTOR_LOG(
            "unknown archive type (only plain RAR supported (normal and solid archives), "
            "SFX and Volumes are NOT supported!)");
        break;
    case ARCHIVE_TOO_SHORT:
    case ARCHIVE_BAD_MAIN_HEADER: break;
    }
    EXTRACTOR_LOG("Not a RAR file");
    return false;
}

// A tiny archive must not make us allocate gigabytes: the unpacked size has
// to be within what the packed bytes present in the file can yield.
uint32_t packedBytesPresent(const ExtractorState& st)
{
    const FileHeader& h = st.fileHeader;
    int64_t inFile = st.reader.size - h.dataStart;
    return uint32_t(std::clamp<int64_t>(inFile, 0, h.packedSize));
}

uint64_t maxYield(uint8_t method, uint32_t packedBytes)
{
    return method == METHOD_STORED ? packedBytes : packedBytes * MAX_BYTES_PER_PACKED_BYTE;
}

bool allocateOutput(ExtractorState& st)
{
    uint32_t size = st.fileHeader.unpackedSize;
    uint32_t present = packedBytesPresent(st);
    if (size > maxYield(st.fileHeader.method, present)) {
        EXTRACTOR_LOG("Error - unpacked size %u is more than %u packed bytes can yield.", size, present);
        return false;
    }
    st.output.wanted = true;
    st.output.size = size;
    if (!st.keepOutput) return true;
    // Never null for an empty member. Not cleared: a header may claim far
    // more than decodes, and only a buffer written to its end is handed over,
    // so memory follows what is decoded.
    st.output.buffer = static_cast<uint8_t*>(st.hooks.allocate(size ? size : 1));
    if (!st.output.buffer) {
        EXTRACTOR_LOG("can't allocate memory for the file decompression");
        return false;
    }
    st.output.count = 0;
    st.output.crc = 0;
    return true;
}

// Whole 16-byte blocks are read and decrypted; exactly the unpacked size is kept.
void copyStoredMember(PackedInput& packed, MemberOutput& out)
{
    uint8_t chunk[INPUT_BUFFER_SIZE];
    while (out.count < out.size) {
        size_t got = readPackedData(packed, chunk, sizeof chunk);
        if (got == 0) break;
        size_t take = std::min<size_t>(got, out.size - out.count);
        deliverOutput(out, chunk, uint32_t(take));
    }
}

bool processMember(ExtractorState& st, bool found)
{
    const FileHeader& h = st.fileHeader;
    if (h.unpackVersion < MIN_UNPACK_VERSION || h.unpackVersion > MAX_UNPACK_VERSION) {
        EXTRACTOR_LOG("unknown compression method");
        return false;
    }
    st.packed.encryptionVersion = 0;
    if (st.password[0] != '\0' && (h.flags & FLAG_ENCRYPTED)) {
        st.packed.encryptionVersion = h.unpackVersion;
        st.packed.cipher = &keyedCipherFor(st.keyed, st.password);
        memcpy(st.packed.key, st.packed.cipher->key, sizeof st.packed.key);
    }
    st.packed.packedRemaining = h.packedSize;

    MemberOutput discard = {false, nullptr, h.unpackedSize, 0, 0};
    MemberOutput& out = found ? st.output : discard;
    if (h.method == METHOD_STORED) {
        if (found) copyStoredMember(st.packed, out);
    } else if (h.unpackedSize > 0) {  // empty members (directories) carry no stream
        decompressMember(st.decoder, st.packed, out, h.flags);
    }

    if (!found) return true;
    // Bytes never decoded are no part of the member, whatever the CRC says.
    if (out.count != out.size) {
        EXTRACTOR_LOG("Error - only %u of %u bytes could be decoded.", out.count, out.size);
        return false;
    }
    if (out.crc != h.fileCrc) {
        EXTRACTOR_LOG("CRC32 error - file couldn't be decompressed correctly!");
        return false;
    }
    return true;
}

bool isWanted(const ExtractorState& st, const FileHeader& h, int64_t position)
{
    if (st.memberPosition >= 0) return position == st.memberPosition;
    return !h.nameTooLong && namesMatch(st.memberName, h.name);
}

bool extractFromArchive(ExtractorState& st)
{
    if (!openArchive(st)) return false;
    // One window for the process, as clean at the start of every call as
    // a fresh one.
    if (st.decoder.window)
        clearWindow(st.decoder);
    else
        st.decoder.window = allocateWindow();
    if (!st.decoder.window) {
        EXTRACTOR_LOG("Can't allocate memory for decompression!");
        return false;
    }
    bool solid = (st.mainHeader.flags & ARCHIVE_SOLID) != 0;
    const uint32_t wantedName = st.memberPosition >= 0 ? 0 : nameKey(st.memberName);
    for (int64_t position = 0;; ++position) {
        if (!solid)
            position =
                int64_t(skipPassedMembers(st.headers, st.reader, size_t(position), st.memberPosition, wantedName));
        WalkStep step = walkBlock(st.headers, st.reader, st.fileHeader, size_t(position));
        if (step.scan == SCAN_END || step.scan == SCAN_DAMAGED) return false;
        if (step.scan == SCAN_SUB_BLOCK) {
            EXTRACTOR_LOG("Sorry, sub-headers not supported.");
            return false;
        }
        const FileHeader& h = *step.header;
        if (!h.headerCrcOk) EXTRACTOR_LOG("file header broken");
        if (h.nameTooLong) EXTRACTOR_LOG("Name of a member longer than %d bytes, never matched.", NAME_CAPACITY - 1);
        logClearLastMessage();  // neither line above is a reason to fail
        bool found = isWanted(st, h, position);
        if (solid || found) st.fileHeader = h;  // what the member's processing reads
        if (found && !allocateOutput(st)) return false;
        if ((solid || found) && !processMember(st, found)) return false;
        if (found) return true;
        if (!seekTo(st.reader, h.nextBlockPos)) return false;
    }
}

void endCall(ExtractorState& st)
{
    memset(st.password, 0, sizeof st.password);
    memset(st.packed.key, 0, sizeof st.packed.key);
    if (st.packed.reader) {
        fclose(st.reader.file);
        st.packed.reader = nullptr;
    }
}

// The one call behind every entry: memberName names the member in the log,
// memberPosition picks it when >= 0 (otherwise the name does), and keepOutput
// tells whether the member's bytes are wanted or only checked.
int runCall(unsigned char** outBuffer, uint32_t* outSize, const char* memberName, int64_t memberPosition,
            const char* archiveName, const char* password, bool keepOutput)
{
    logOpenOnce();
    ExtractorState& st = state;
    st.output = {};
    st.keepOutput = keepOutput;
    st.packed.reader = nullptr;
    st.memberPosition = memberPosition;

    bool named = copyName(st.memberName, sizeof st.memberName, memberName, "member name") &&
                 copyName(st.archiveName, sizeof st.archiveName, archiveName, "archive name") &&
                 copyName(st.password, sizeof st.password, password ? password : "", "password");
    bool ok = false;
    if (named) {
        EXTRACTOR_LOG("Extracting >%s< from >%s< (password is >%s<)...", st.memberName, st.archiveName, st.password);
        logClearLastMessage();
        ok = extractFromArchive(st);
    }
    endCall(st);

    if (!ok) {
        snprintf(failureReason, sizeof failureReason, "%s", *logLastMessage() ? logLastMessage() : "member not found");
        if (st.output.buffer) st.hooks.release(st.output.buffer);
        if (outBuffer) *outBuffer = nullptr;
        *outSize = 0;
        EXTRACTOR_LOG("Error - couldn't extract >%s< and allocated %u Bytes of unused memory!",
                      memberName ? memberName : "", st.output.count);
        st.output = {};
        return 0;
    }
    failureReason[0] = '\0';
    if (outBuffer) *outBuffer = st.output.buffer;
    *outSize = st.output.size;
    EXTRACTOR_LOG("Extracted %u Bytes.", *outSize);
    st.output = {};
    return 1;
}

// How a member addressed by its position is named in the log: "#3".
struct PositionLabel {
    char text[24];
    explicit PositionLabel(uint32_t position) { snprintf(text, sizeof text, "#%u", position); }
};

}  // namespace

int extractMember(unsigned char** outBuffer, uint32_t* outSize, const char* memberName, const char* archiveName,
                  const char* password)
{
    if (!outBuffer || !outSize) return 0;
    return runCall(outBuffer, outSize, memberName, -1, archiveName, password, true);
}

int checkMember(uint32_t* outSize, const char* memberName, const char* archiveName, const char* password)
{
    if (!outSize) return 0;
    return runCall(nullptr, outSize, memberName, -1, archiveName, password, false);
}

int extractMemberAt(unsigned char** outBuffer, uint32_t* outSize, uint32_t position, const char* archiveName,
                    const char* password)
{
    if (!outBuffer || !outSize) return 0;
    const PositionLabel label(position);
    return runCall(outBuffer, outSize, label.text, position, archiveName, password, true);
}

int checkMemberAt(uint32_t* outSize, uint32_t position, const char* archiveName, const char* password)
{
    if (!outSize) return 0;
    const PositionLabel label(position);
    return runCall(nullptr, outSize, label.text, position, archiveName, password, false);
}

void setExtractorHooks(const ExtractorHooks* hooks) { state.hooks = hooks ? *hooks : DEFAULT_HOOKS; }

bool extractorPasswordWiped()
{
    for (char c : state.password)
        if (c != 0) return false;
    return true;
}

const char* extractorFailureReason() { return failureReason; }
