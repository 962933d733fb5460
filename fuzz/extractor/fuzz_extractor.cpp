// Feeds arbitrary bytes to extractMember as an archive, asking for the
// members its own headers name, with one of a few passwords. The member
// buffer ends right at a page that cannot be touched, so writing even one
// byte past it faults.
#include "extractor/archive_headers.h"
#include "extractor/debug_log.h"
#include "extractor/extractor.h"
#include "extractor/extractor_hooks.h"

#include <sys/mman.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MAX_MEMBERS_TRIED = 3;
const char* const PASSWORDS[] = {nullptr, "password", "test", "vyr"};

const uint8_t* fuzzData = nullptr;
size_t fuzzSize = 0;

FILE* openFuzzArchive(const char*)
{
    return fuzzSize ? fmemopen(const_cast<uint8_t*>(fuzzData), fuzzSize, "rb") : tmpfile();
}

// One member buffer is alive at a time: the extractor allocates at most one
// per call and the harness frees it before the next.
struct GuardedBlock {
    uint8_t* mapping;
    size_t mappingSize;
};
GuardedBlock guarded = {};

void* allocateGuarded(size_t size)
{
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    size_t dataPages = (size + page - 1) / page;
    size_t mappingSize = (dataPages + 1) * page;
    void* mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    uint8_t* base = static_cast<uint8_t*>(mapping);
    mprotect(base + dataPages * page, page, PROT_NONE);
    guarded = {base, mappingSize};
    return base + dataPages * page - size;
}

void releaseGuarded(void* block)
{
    if (!block) return;
    munmap(guarded.mapping, guarded.mappingSize);
    guarded = {};
}

// The names the archive's own headers give, so mutations reach the decoder.
int memberNames(char names[MAX_MEMBERS_TRIED][NAME_CAPACITY])
{
    FILE* file = openFuzzArchive(nullptr);
    if (!file) return 0;
    int count = 0;
    MainHeader main{};
    FileHeader header{};
    static ArchiveReader reader;
    startReader(reader, file);
    if (readArchiveStart(reader, main) == ARCHIVE_OK) {
        for (BlockScan scan; count < MAX_MEMBERS_TRIED && (scan = nextBlock(reader, header)) != SCAN_END;) {
            if (scan == SCAN_DAMAGED) break;
            if (scan == SCAN_FILE) memcpy(names[count++], header.name, NAME_CAPACITY);
            if (header.damage != DAMAGE_NONE || !seekTo(reader, header.nextBlockPos)) break;
        }
    }
    fclose(file);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    logOpen("/proc/no-such-folder/debug_unrar.txt");  // no log: its file writes would dominate
    static const ExtractorHooks hooks = {openFuzzArchive, allocateGuarded, releaseGuarded};
    setExtractorHooks(&hooks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzData = data;
    fuzzSize = size;
    char names[MAX_MEMBERS_TRIED][NAME_CAPACITY];
    int count = memberNames(names);
    if (count == 0) {
        strcpy(names[0], "data.bin");
        count = 1;
    }
    // The input's size picks the member and the password: mutations vary both.
    const char* name = names[(size / 4) % size_t(count)];
    const char* password = PASSWORDS[size % (sizeof PASSWORDS / sizeof PASSWORDS[0])];
    unsigned char* buffer = nullptr;
    uint32_t outSize = 0;
    int ok = extractMember(&buffer, &outSize, name, "fuzz.rar", password);
    if (ok != (buffer != nullptr) || (!ok && outSize != 0)) abort();  // a result that contradicts its buffer
    if (buffer) {
        volatile uint8_t last = outSize ? buffer[outSize - 1] : 0;
        (void)last;
        releaseGuarded(buffer);
    }
    return 0;
}
