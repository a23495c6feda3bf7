#pragma once

#include <optional>
#include <string_view>

namespace velor {

// The name of a wide text encoding the file is written in ("UTF-16
// little-endian", ...), found by its byte-order mark or, without one, by the
// NUL bytes beside the first ASCII characters; nothing for a file of bytes
// (ASCII, UTF-8, Latin-1), which the reader takes as it is.
std::optional<std::string_view> WideEncodingOf(std::string_view text);

}  // namespace velor
