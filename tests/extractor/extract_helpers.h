#pragma once
#include "rar_builder.h"

#include <string>
#include <vector>

// Every test process logs into its own temporary folder ($TMPDIR is set to
// it before main), which is removed at exit.
const std::string& testTempDir();
std::string defaultLogFile();

// What one extraction delivered and the log lines it wrote.
struct Extraction {
    int result = 0;
    Bytes data;
    bool nullBuffer = true;
    std::string log;
};

Extraction extractFile(const std::string& archivePath, const char* member, const char* password = nullptr);
Extraction extractFileAt(const std::string& archivePath, uint32_t position, const char* password = nullptr);
Extraction extractBytes(const Bytes& archive, const char* member, const char* password = nullptr);
Extraction extractBytesAt(const Bytes& archive, uint32_t position, const char* password = nullptr);
// checkMember on the archive: its result and log (no bytes are kept).
Extraction checkBytes(const Bytes& archive, const char* member, const char* password = nullptr);

// The log's messages in order, without their times and lines.
std::vector<std::string> logMessages(const std::string& log);

// " - text\n" entries in order, without their time and line.
bool logHas(const std::string& log, const std::string& text);

std::string sharedFixture(const char* name);  // empty when the shared fixtures are absent
std::string repoFixture(const char* name);
