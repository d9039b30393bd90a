#pragma once
// The categories of the collection: one archive per category, each with the
// title its trailer carries.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zamp::update {

inline constexpr std::size_t kCategoryRows = 57;
inline constexpr std::size_t kCategoryRowWidth = 49;     // rows are padded with blanks to this
inline constexpr std::size_t kCategoryRowCapacity = 55;  // characters a row may hold

// Each row: archive file name, ",", title, padded with blanks to 49 characters.
extern const std::array<std::string, kCategoryRows> CategoryTable;

// The title of the category whose archive `path` names: the part after the
// first "," of the first row that contains the path's file name and
// extension (a plain, case-sensitive substring test), stripped of blanks;
// "UNKNOWN TITLE" when no row contains it.
std::string CategoryTitle(std::string_view path);

inline constexpr std::string_view kUnknownTitle = "UNKNOWN TITLE";

}  // namespace zamp::update
