#pragma once
// One PNG showing all pictures at the aspect the demo gives them, labelled
// with slot and name, for people to review the set at a glance.
#include "picture_set.h"

#include <string>
#include <vector>

namespace pictures {

// False when the PNG could not be written.
bool writeContactSheet(const std::vector<Picture>& pictures, const std::string& path);

}  // namespace pictures
