#pragma once

// Why the last extraction failed, for tools that show it: the text of the
// last diagnostic that call logged, or "member not found" when it logged
// none of its own. Empty after a success.
const char* extractorFailureReason();
