// Fuzz target: the S21 sweep reader on arbitrary file bytes, read as a plain
// file and as a two-port Touchstone file, and the notch and transmission
// fits of whatever it reads. The first byte chooses the file's name (bit 0:
// .s2p), S12 in place of S21 (bit 1) and the kind (bit 2: transmission);
// the rest is the file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "input/s21_sweep_file.h"
#include "s21/s21_record.h"

namespace {

// Quotes of the file's text are cut to a few dozen characters, each escaped
// in at most four bytes.
constexpr std::size_t kMaxMessageBytes = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const velor::fuzz::ScratchFolder scratch;
  const std::uint8_t choice = data[0];
  const std::string path =
      scratch.Write((choice & 1) != 0 ? "sweep.s2p" : "sweep.txt", data + 1, size - 1);
  const velor::Outcome<velor::S21SweepData> read = velor::ReadS21Sweep(path, (choice & 2) != 0);
  if (!read) {
    // A refusal gives a reason, on a line of the file or none, and quotes
    // the file's text cut short.
    const velor::Refusal& refusal = read.refusal();
    velor::fuzz::Check(!refusal.reason.empty() && refusal.line >= 0, "a refusal without a reason");
    velor::fuzz::Check(refusal.reason.size() <= kMaxMessageBytes,
                       "a refusal that quotes the file at length");
    return 0;
  }
  const velor::S21SweepData& sweep = *read;
  velor::fuzz::Check(sweep.reading_note.size() <= kMaxMessageBytes,
                     "a reading note that quotes the file at length");
  velor::fuzz::Check(!sweep.f.empty() && sweep.s21.size() == sweep.f.size(),
                     "a sweep without points, or S21 not one per frequency");
  velor::fuzz::Check(sweep.s11.empty() ||
                         (sweep.s11.size() == sweep.f.size() && sweep.s22.size() == sweep.f.size()),
                     "S11 and S22 not one per frequency");
  for (std::size_t i = 1; i < sweep.f.size(); ++i) {
    velor::fuzz::Check(sweep.f[i] > sweep.f[i - 1], "frequencies that do not rise");
  }
  const velor::ResonanceKind kind =
      (choice & 4) != 0 ? velor::ResonanceKind::kTransmission : velor::ResonanceKind::kNotch;
  const velor::S21Record record =
      velor::AnalyseS21Sweep(kind, {sweep.f, sweep.s21, sweep.s11, sweep.s22});
  if (!record.fit) {
    velor::fuzz::Check(!record.fit_failure.empty(), "a failed fit without a reason");
    return 0;
  }
  // A fit gives a positive loaded Q at a finite frequency.
  velor::fuzz::Check(record.fit->loaded_q.value > 0.0 && std::isfinite(record.fit->resonance.value),
                     "a fit without a positive QL and a finite FL");
  return 0;
}
