#pragma once

namespace velor {

// The reader's own state, kept between calls.
struct ReaderState {};

}  // namespace velor
