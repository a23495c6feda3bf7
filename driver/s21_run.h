#pragma once

#include <string>

#include "analysis/resonance_kind.h"
#include "analysis/results_record.h"
#include "platform/platform.h"
#include "text/report_file.h"

namespace velor {

// What a run of the S21 kinds (transmission, notch) is asked to do.
struct S21RunSettings {
  ResonanceKind kind = ResonanceKind::kNotch;
  bool use_s12 = false;  // a two-port file's S12 in place of S21
  // Whether the report blocks go to a report file too, and its name (blank:
  // asked of the user).
  bool report = false;
  std::string report_file;
  int first_plot = 1;  // the plot window of the first fitted file
  // Whether records carry their plot's number (a front end that keeps no
  // plots leaves it 0).
  bool plot_numbers = true;
};

// How one file of the run went.
struct S21FileOutcome {
  enum class Kind { kFitted, kNotFitted, kNotRead };
  Kind kind = Kind::kNotRead;
  std::string read_error;  // why the file could not be read
  int plot = 0;            // the plot window drawn; 0 when none
};

// A run of the S21 kinds, one file at a time, for every front end: each
// file is read and fitted; its report block (or why it could not be fitted)
// goes to the text window and the report file, the data and the fitted circle
// to a plot window of its own, and its record to the results observer. The
// report file is the classic one: each finished file is pushed to it, and a
// run that stops part-way keeps only the files finished.
class S21Run {
 public:
  // Opens the report file when one is asked for; throws FatalError when it
  // cannot be (see OpenReportFile). `observer` may be null.
  S21Run(S21RunSettings settings, platform::Platform& platform, ResultsObserver* observer);
  S21Run(const S21Run&) = delete;
  S21Run& operator=(const S21Run&) = delete;
  // Without Finish, the report is cut back to the files finished.
  ~S21Run();

  // Reads, fits, reports and draws one file. Throws FatalError when the
  // report or the results cannot be written; the file's part of the report is
  // then dropped.
  S21FileOutcome AnalyseFile(const std::string& path);
  // Closes the report file; throws FatalError when that fails.
  void Finish();

  // The last plot window drawn; first_plot - 1 before any.
  int last_plot() const { return next_plot_ - 1; }

 private:
  S21RunSettings settings_;
  platform::Platform& platform_;
  ResultsObserver* observer_;
  text::ReportFile report_;
  int data_set_ = 0;
  int next_plot_;
};

// The file dialog's request for an S21 sweep: Touchstone two-port files
// and text files of "f Re Im".
platform::OpenFileRequest S21FileRequest();

// The run of an interactive front end: asks for a file with the open-file
// dialog, analyses it (a file that cannot be read is named in the text
// window), then asks "Load another input data?", until the user cancels the
// dialog or says no. Throws what AnalyseFile throws.
void RunS21Files(S21Run& run, platform::Platform& platform);

}  // namespace velor
