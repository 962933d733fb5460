/*
 * Turns archive member names into relative paths and writes each member's file through folder
 * descriptors opened from the current folder, never by full path. createOutputFile opens or makes
 * each folder, checks the target and opens a randomly named temporary file beside it. The caller
 * writes to fd, then commitOutputFile renames the temporary over the target, or discardOutputFile
 * removes it. OutputFile carries the folder descriptor and both names between these calls.
 */
#include "tools/rar2x/output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Appending '/' flushes the last component, and empty and "." components vanish, so "a//./b" gives
// {a, b}.
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path + "/") {
        if (c != '/') {
            part += c;
            continue;
        }
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
    }
    return parts;
}

// Walks the folders of parts[0..count) below the current folder, creating
// those that are missing; returns a descriptor of the last one, or -1.
int openFolders(const std::vector<std::string>& parts, size_t count)
{
    int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; i < count && dir >= 0; ++i) {
        // EEXIST is accepted because the folder may already be there. If the name is a file or a
        // symbolic link, the O_DIRECTORY | O_NOFOLLOW open below fails and the walk returns -1;
        // with count 0 the descriptor of "." comes back.
        if (mkdirat(dir, parts[i].c_str(), 0755) != 0 && errno != EEXIST) {
            close(dir);
            return -1;
        }
        int next = openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(dir);
        dir = next;
    }
    return dir;
}

}  // namespace

bool memberOutputPath(const std::string& memberName, std::string& path)
{
    std::string name = memberName;
    for (char& c : name)
        if (c == '\\') c = '/';
    // A ':' as the second character marks a drive letter, so "C:x" is refused as well as "/x".
    if (name.empty() || name[0] == '/' || (name.size() >= 2 && name[1] == ':')) return false;
    for (char c : name)
        if (uint8_t(c) < 0x20 || c == 0x7F) return false;
    path.clear();
    for (const std::string& part : splitPath(name)) {
        if (part == "..") return false;
        path += path.empty() ? part : "/" + part;
    }
    // A name such as "./" leaves no component and is refused.
    return !path.empty();
}

CreateResult createOutputFile(const std::string& path, bool overwrite, OutputFile& file)
{
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty()) return CREATE_FAILED;
    file = {};
    file.folder = openFolders(parts, parts.size() - 1);
    if (file.folder < 0) return CREATE_FAILED;
    file.targetName = parts.back();
    file.overwrite = overwrite;
    struct stat existing;
    // AT_SYMLINK_NOFOLLOW makes a symbolic link at the target count as existing.
    if (!overwrite && fstatat(file.folder, file.targetName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        discardOutputFile(file);
        return CREATE_EXISTS;
    }
    // Names of our own that nothing else would pick; a clash only means another try.
    std::mt19937 generator(std::random_device{}());
    // Up to 100 names are tried; any error other than a clash stops the loop at once.
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        char name[32];
        snprintf(name, sizeof name, ".rar2x-%08x.part", unsigned(generator()));
        file.fd = openat(file.folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (file.fd >= 0)
            file.temporaryName = name;
        else if (errno != EEXIST)
            break;
    }
    if (file.fd >= 0) return CREATE_OK;
    discardOutputFile(file);
    return CREATE_FAILED;
}

CreateResult commitOutputFile(OutputFile& file)
{
    bool closed = close(file.fd) == 0;
    file.fd = -1;
    // A failing close fails the commit, and the target is left untouched.
    if (!closed) {
        discardOutputFile(file);
        return CREATE_FAILED;
    }
    // Without overwriting, the rename itself refuses a target made meanwhile.
    unsigned flags = file.overwrite ? 0 : RENAME_NOREPLACE;
    if (renameat2(file.folder, file.temporaryName.c_str(), file.folder, file.targetName.c_str(), flags) != 0) {
        CreateResult result = errno == EEXIST ? CREATE_EXISTS : CREATE_FAILED;
        discardOutputFile(file);
        return result;
    }
    // The name is cleared first, so the discard only closes the folder and does not unlink the
    // file just renamed into place.
    file.temporaryName.clear();
    discardOutputFile(file);
    return CREATE_OK;
}

void discardOutputFile(OutputFile& file)
{
    int failure = errno;  // the caller reports why the write failed, not the clean-up
    if (file.fd >= 0) close(file.fd);
    if (file.folder >= 0 && !file.temporaryName.empty()) unlinkat(file.folder, file.temporaryName.c_str(), 0);
    if (file.folder >= 0) close(file.folder);
    // Resetting to defaults leaves both descriptors at -1, so a second discard does nothing more.
    file = {};
    errno = failure;
}

bool createOutputDirectory(const std::string& path)
{
    std::vector<std::string> parts = splitPath(path);
    int dir = openFolders(parts, parts.size());
    if (dir < 0) return false;
    close(dir);
    return true;
}
