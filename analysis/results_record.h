#pragma once

#include <string>
#include <vector>

#include "analysis/port_reading.h"
#include "analysis/port_result.h"

namespace velor {

// One analysed port as programs read it: the port's results at full
// precision, what the analysis said about them, and where they came from.
struct PortRecord {
  int data_set = 0;                   // 1, 2, ... in the order of the run
  int port = 0;                       // 1 or 2
  std::string file;                   // absolute path of the measurement file
  int points = 0;                     // points analysed
  std::string frequency_unit;         // the unit word as the file writes it
  PortResult result;                  // every value NaN when the port could not be fitted
  bool lossy = false;                 // coupling class: lossy or lossless
  float detuned_magnitude = 0.0F;     // |S11| of the detuned point
  std::vector<std::string> warnings;  // warning texts, as the report prints them
  std::string fit_failure;            // empty when the port was fitted
  int plot_number = 0;
  // What the readings beyond the classic fit did; `reading.used` is false
  // when none was asked for (or the port could not be fitted).
  PortReading reading;
};

// The two-port averages formed from the readings beyond the classic fit, in
// double precision; `used` is false when the ports were not read with one.
struct ReadingAverages {
  bool used = false;
  double QL = 0.0;
  double DQL = 0.0;
  double Q0 = 0.0;
  double DQ0 = 0.0;
  double K1 = 0.0;
  double DK1 = 0.0;
  double K2 = 0.0;
  double DK2 = 0.0;
};

// The two-port averages of one data set.
struct AveragesRecord {
  int data_set = 0;
  std::string file;  // absolute path of port 1's file
  float QL = 0.0F;
  float DQL = 0.0F;
  float Q0 = 0.0F;
  float DQ0 = 0.0F;
  float K1 = 0.0F;  // combined couplings
  float DK1 = 0.0F;
  float K2 = 0.0F;
  float DK2 = 0.0F;
  std::vector<std::string> warnings;
  // The same averages of the readings, in full precision, when used.
  ReadingAverages reading;
};

}  // namespace velor
