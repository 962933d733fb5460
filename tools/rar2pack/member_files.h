#pragma once
#include <string>
#include <vector>

#include "rar2pack/archive_writer.h"

namespace rar2pack {

// Collects the files named on the command line as members, read later
// while packing: a file is stored under its own name, a directory's files
// (all levels, in byte order of their paths) under their paths relative to
// it. Links to folders inside a
// directory are skipped and no folder is walked twice; `warnings` says which.
// Times come from the files, or from `fixedTime` when it is set (>= 0), as
// UTC. On failure returns false with a message in `error`.
bool collectMembers(const std::vector<std::string>& paths, int64_t fixedTime, std::vector<PackMember>& members,
                    std::vector<std::string>& warnings, std::string& error);

}  // namespace rar2pack
