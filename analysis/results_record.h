#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velor {

// One analysed port as programs read it: the values the report prints, at
// full precision, with what the analysis said about them.
struct PortRecord {
  int data_set = 0;            // 1, 2, ... in the order of the run
  int port = 0;                // 1 or 2
  std::string file;            // absolute path of the measurement file
  int points = 0;              // points analysed
  std::string frequency_unit;  // the unit word as the file writes it
  float FL = 0.0F;
  float QL = 0.0F;
  float DQL = 0.0F;
  float Q0 = 0.0F;
  float DQ0 = 0.0F;
  float K = 0.0F;
  float DK = 0.0F;
  float KS = 0.0F;
  bool lossy = false;                 // coupling class: lossy or lossless
  float detuned_magnitude = 0.0F;     // |S11| of the detuned point
  std::vector<std::string> warnings;  // warning texts, as the report prints them
  std::string fit_failure;            // empty when the port was fitted
  int plot_number = 0;

  // Readings beyond the classic fit; empty `reading` and no values when
  // none was asked for.
  std::string reading;                     // the reading used, e.g. "REFINED FIT, LINE LOSS"
  std::optional<double> band_width;        // loaded bandwidths either side of FL
  std::optional<int> band_points;          // points in the fit band
  std::optional<double> line_loss_db;      // the line's loss read from |SD|
  std::optional<double> line_phase_slope;  // degrees per unit of the file's frequency
  std::optional<double> sigma_FL;          // standard uncertainties (1 sigma)
  std::optional<double> sigma_QL;
  std::optional<double> sigma_Q0;
  std::optional<double> sigma_K;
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
};

// Told of each record as soon as it is complete: after each port's analysis,
// and after the averages of a two-port data set.
class ResultsObserver {
 public:
  virtual ~ResultsObserver() = default;
  virtual void PortAnalysed(const PortRecord& record) = 0;
  virtual void AveragesFormed(const AveragesRecord& record) = 0;
};

}  // namespace velor
