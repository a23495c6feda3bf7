#pragma once

#include <cstdint>

#include "text/fixed_text.h"

namespace velor {

// The setup dialog's choices and the run flags. Zero-filled at the start of a
// run (numbers 0, flags false, texts all NUL) and kept for the whole run.
struct RunSettings {
  FixedText<19> INPUTTEXT;       // current text of the input-type list
  std::int32_t INPUTTYPE = 0;    // 1 to 5; 0 while no text has matched
  FixedText<19> OUTPUTTEXT;      // current text of the output-type list
  std::int32_t OUTPUTLEVEL = 0;  // 1 no report, 2 short, 4 long; 0 while unmatched
  FixedText<32> RCTEXT;          // characteristic impedance as typed
  float RC = 0.0F;               // characteristic impedance, ohms
  FixedText<32> OUTFILENAME;     // report file name
  bool ONEPORT = false;
  bool TWOPORT = false;
  std::int32_t NPLOT = 0;  // number of the next plot and unit of its window
  bool SETUPCANCELLED = false;
  bool LOADCANCELLED = false;
};

}  // namespace velor
