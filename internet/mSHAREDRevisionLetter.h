#pragma once

// The letter of this build's revision, appended to the version text the update checker compares
// and shows ("1.0.3" followed by "b" would be 1.0.3b). This build has none.
namespace mSHAREDRevisionLetter {
inline constexpr const char *RevisionLetter = "";
}
