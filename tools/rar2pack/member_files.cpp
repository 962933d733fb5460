#include "member_files.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "extractor/archive_headers.h"

namespace rar2pack {

namespace fs = std::filesystem;

namespace {

bool addFile(const fs::path& path, const std::string& name, int64_t fixedTime, std::vector<PackMember>& members,
             std::string& error)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = "cannot stat " + path.string();
        return false;
    }
    if (name.find('\\') != std::string::npos) {
        error = "member name with a backslash: " + name;
        return false;
    }
    PackMember m;
    m.name = name;
    // Only the executable bit survives, so the output does not depend on umask.
    m.attributes = (info.st_mode & S_IXUSR) ? 0100755 : 0100644;
    m.dosTime = fixedTime >= 0 ? dosTimeFromUnix(fixedTime, true) : dosTimeFromUnix(info.st_mtime, false);
    // Read while packing, so only the piece being coded is held.
    m.path = path.string();
    m.fileSize = uint64_t(info.st_size);
    if (::access(m.path.c_str(), R_OK) != 0) {
        error = "cannot open " + m.path;
        return false;
    }
    members.push_back(std::move(m));
    return true;
}

// A folder as the file system knows it, whatever path leads there.
struct FolderId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderId&) const = default;
};

// What the walk has seen across every path given: a folder reached a second
// time (named twice, or mounted inside itself) is not walked again.
struct Walk {
    int64_t fixedTime;
    std::set<FolderId> visited;
    std::vector<std::string>& warnings;

    bool firstVisit(const fs::path& folder)
    {
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0 && visited.insert({info.st_dev, info.st_ino}).second) return true;
        warnings.push_back("skipped " + folder.string() + ": folder already added");
        return false;
    }
};

// Links to folders are skipped, not followed: a link to a parent would make
// the walk endless, and the format has no way to store the link itself.
bool addDirectory(const fs::path& dir, Walk& walk, std::vector<PackMember>& members, std::string& error)
{
    if (!walk.firstVisit(dir)) return true;
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code unreadable;  // a broken link: neither folder nor file, passed over
        bool link = it->is_symlink(unreadable);
        if (link && it->is_directory(unreadable))
            walk.warnings.push_back("skipped " + it->path().string() + ": a link to a folder is not followed");
        else if (!link && it->is_directory(unreadable)) {
            if (!walk.firstVisit(it->path())) it.disable_recursion_pending();
        } else if (it->is_regular_file(unreadable))
            files.emplace_back(it->path().lexically_relative(dir).generic_string(), it->path());
    }
    if (ec) {
        error = "cannot list " + dir.string() + ": " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const auto& [name, path] : files)
        if (!addFile(path, name, walk.fixedTime, members, error)) return false;
    return true;
}

// A member's name as the extractor looks it up.
std::string lookupKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key) c = char(foldNameByte(uint8_t(c)));
    return key;
}

// The extractor would hand out the first of two members whose names match
// alike for both, so such pairs are refused as exact duplicates are.
bool namesTellApart(const std::vector<PackMember>& members, std::string& error)
{
    std::map<std::string, const std::string*> seen;
    for (const PackMember& m : members) {
        auto [it, added] = seen.emplace(lookupKey(m.name), &m.name);
        if (added) continue;
        if (*it->second == m.name)
            error = "two members would be stored as " + m.name;
        else
            error = "members " + *it->second + " and " + m.name +
                    " would be stored under names found as one (case, '/', '\\' and '_' are not told apart)";
        return false;
    }
    return true;
}

}  // namespace

bool collectMembers(const std::vector<std::string>& paths, int64_t fixedTime, std::vector<PackMember>& members,
                    std::vector<std::string>& warnings, std::string& error)
{
    Walk walk{fixedTime, {}, warnings};
    for (const std::string& arg : paths) {
        fs::path path(arg);
        std::error_code ec;
        fs::file_status status = fs::status(path, ec);
        if (ec || !fs::exists(status)) {
            error = "no such file or directory: " + arg;
            return false;
        }
        bool ok = fs::is_directory(status)      ? addDirectory(path, walk, members, error)
                  : fs::is_regular_file(status) ? addFile(path, path.filename().string(), fixedTime, members, error)
                                                : (error = "not a regular file or directory: " + arg, false);
        if (!ok) return false;
    }
    return namesTellApart(members, error);
}

}  // namespace rar2pack
