#include "tools/rar2x/output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <vector>

namespace {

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
    if (name.empty() || name[0] == '/' || (name.size() >= 2 && name[1] == ':')) return false;
    for (char c : name)
        if (uint8_t(c) < 0x20 || c == 0x7F) return false;
    path.clear();
    for (const std::string& part : splitPath(name)) {
        if (part == "..") return false;
        path += path.empty() ? part : "/" + part;
    }
    return !path.empty();
}

CreateResult createOutputFile(const std::string& path, bool overwrite, int& fd)
{
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty()) return CREATE_FAILED;
    int dir = openFolders(parts, parts.size() - 1);
    if (dir < 0) return CREATE_FAILED;
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    fd = openat(dir, parts.back().c_str(), flags, 0644);
    int error = errno;
    close(dir);
    if (fd >= 0) return CREATE_OK;
    return error == EEXIST ? CREATE_EXISTS : CREATE_FAILED;
}

bool createOutputDirectory(const std::string& path)
{
    std::vector<std::string> parts = splitPath(path);
    int dir = openFolders(parts, parts.size());
    if (dir < 0) return false;
    close(dir);
    return true;
}
