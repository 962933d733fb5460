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

// Creates the file at a relative path made by memberOutputPath, making its
// folders on the way. Never follows a symbolic link, in the folders or the
// file itself. On CREATE_OK, fd is open for writing.
CreateResult createOutputFile(const std::string& path, bool overwrite, int& fd);

// Makes the folders of a relative path (a directory member).
bool createOutputDirectory(const std::string& path);
