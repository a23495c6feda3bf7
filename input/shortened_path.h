#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velor {

// A path as a field of `width` bytes shows it: whole when it fits, else cut
// at folder separators with "..." in place of the folders left out, keeping
// the file's name and as many of the folders nearest to it, then of the
// first ones, as fit ("/home/you/.../run 3/res.s1p"). A name too long for
// the field alone keeps its end ("...ong_name.s1p"), never half a UTF-8
// character.
std::string ShortenedPath(std::string_view path, std::size_t width);

}  // namespace velor
