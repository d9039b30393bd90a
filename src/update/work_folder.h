#pragma once
// The update run's work folder: each snippet's text passes through a member
// file (0043.PAS) in it on its way into the archive, so that no file of the
// user's is ever written or erased under a member's name, and a file that a
// killed run left never changes a later member's name.
//
// The folder lies beside the extracted package, in the current directory.
// It exists only while one snippet is added and then holds that snippet's
// member file alone; whatever a killed run left in it is removed by the next
// run as it starts.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::update {

inline constexpr std::string_view kWorkFolder = "ZAMP9502.)W(";

// Makes the folder (one that a killed run left is taken as it is); the
// status, 0 or the reason it cannot be made.
std::uint16_t MakeWorkFolder();
// The path of the member file `name` in it.
std::string WorkFile(std::string_view name);
// Removes the member files in it (four digits and ".PAS") and the folder.
// Anything else there stays, and the folder with it; a file of the folder's
// name is not touched.
void RemoveWorkFolder();

}  // namespace zamp::update
