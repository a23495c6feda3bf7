// Fuzz target: the free-form number reader on arbitrary text, read from a
// file line by line (as measurement files are) and, for one-line texts,
// from an in-memory text (as the characteristic impedance is).
//
// Input: byte 0 chooses the count of numbers per read (1 to 9), byte 1 the
// width of each target (bit i set: target i is 64-bit); the rest is the text.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "text/free_form.h"
#include "text/line_source.h"

namespace {

using velor::fuzz::Check;
using velor::text::ReadResult;
using velor::text::ReadTarget;

constexpr int kMaxCount = 9;
// Values no text can produce exactly, so an untouched target is recognised.
constexpr float kFloatSentinel = -1.25e-30F;
constexpr double kDoubleSentinel = -1.25e-300;

struct Targets {
  std::array<float, kMaxCount> floats;
  std::array<double, kMaxCount> doubles;
  std::vector<ReadTarget> list;

  Targets(int count, std::uint8_t widths) {
    floats.fill(kFloatSentinel);
    doubles.fill(kDoubleSentinel);
    for (int i = 0; i < count; ++i) {
      if (widths & (1U << i)) {
        list.emplace_back(&doubles[i]);
      } else {
        list.emplace_back(&floats[i]);
      }
    }
  }

  // A read never stores an infinity or a NaN: a number too large for its
  // target is a read error, and NaN or Inf spelled out are not numbers.
  void CheckFinite() const {
    for (float f : floats) Check(std::isfinite(f), "a 32-bit target holds a non-finite value");
    for (double d : doubles) Check(std::isfinite(d), "a 64-bit target holds a non-finite value");
  }

  bool SameAs(const Targets& other) const {
    return std::memcmp(floats.data(), other.floats.data(), sizeof floats) == 0 &&
           std::memcmp(doubles.data(), other.doubles.data(), sizeof doubles) == 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int count = 1 + data[0] % kMaxCount;
  const std::uint8_t widths = data[1];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  static const velor::fuzz::ScratchFolder folder;
  const std::string path = folder.Write("free_form.txt", data + 2, size - 2);

  // Read the file to its end as the measurement reader does, one read after
  // the other. Every successful read consumes at least one line, so more
  // reads than lines means the reader stopped making progress.
  std::size_t lines = 1;
  for (char c : text) lines += (c == '\n' || c == '\r') ? 1 : 0;
  Targets from_file(count, widths);
  ReadResult first_result = ReadResult::kEndOfFile;
  Targets after_first_read(count, widths);
  {
    velor::text::FileLineSource source;
    Check(source.Open(path), "the scratch file cannot be opened");
    std::size_t reads = 0;
    for (;;) {
      const ReadResult result = velor::text::ReadFreeForm(source, count, from_file.list);
      from_file.CheckFinite();
      if (reads == 0) {
        first_result = result;
        after_first_read.floats = from_file.floats;
        after_first_read.doubles = from_file.doubles;
      }
      ++reads;
      if (result != ReadResult::kSuccess) break;
      Check(reads <= lines, "more successful reads than lines: the reader does not advance");
    }
  }

  // A text without line ends reads the same from memory as from a file.
  if (text.find_first_of("\r\n") == std::string_view::npos) {
    Targets from_text(count, widths);
    velor::text::TextLineSource source(text);
    const ReadResult result = velor::text::ReadFreeForm(source, count, from_text.list);
    from_text.CheckFinite();
    Check(result == first_result, "a one-line text reads differently from memory and from a file");
    Check(from_text.SameAs(after_first_read),
          "a one-line text stores different values from memory and from a file");
  }
  return 0;
}
