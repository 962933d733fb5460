#pragma once
#include <string>

// Member names come from the archive and are not to be trusted: they are
// turned into relative paths below the extraction folder, or refused.

// Backslashes become '/', empty and "." components are dropped. Refuses
// (returns false) absolute names, drive letters, any ".." component, and
// control characters, which no file name of ours should hold.
bool memberOutputPath(const std::string& memberName, std::string& path);

enum CreateResult {
    CREATE_OK,
    CREATE_EXISTS,  // and overwriting was not asked for
    CREATE_FAILED,
};

// A member's file while it is written: a temporary file beside its target,
// so that a failed write leaves nothing behind and a file being replaced
// (and every hard link to it) keeps its content until the new one is whole.
struct OutputFile {
    int folder = -1;
    int fd = -1;  // the temporary file, open for writing
    std::string temporaryName;
    std::string targetName;
    bool overwrite = false;
};

// Starts the file at a relative path made by memberOutputPath, making its
// folders on the way. Never follows a symbolic link, in the folders or the
// file itself.
CreateResult createOutputFile(const std::string& path, bool overwrite, OutputFile& file);

// Puts the written file in place of its target: CREATE_EXISTS when the
// target appeared meanwhile and overwriting was not asked for. Anything but
// CREATE_OK leaves the target as it was and no temporary file.
CreateResult commitOutputFile(OutputFile& file);

// Removes the temporary file of a write that failed.
void discardOutputFile(OutputFile& file);

// Makes the folders of a relative path (a directory member).
bool createOutputDirectory(const std::string& path);
