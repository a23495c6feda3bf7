#include "cli/file_clashes.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli/file_identity.h"
#include "cli/headless_platform.h"
#include "driver/resonator_kind.h"
#include "text/fixed_text.h"

namespace velor {

namespace {

namespace fs = std::filesystem;
using platform::headless::FilePlace;
using platform::headless::FrequencyPlotFileName;
using platform::headless::PlaceOfDescriptor;
using platform::headless::PlaceOfPath;
using platform::headless::PlotFileName;
using platform::headless::SystemAbsolutePath;

// kResultsOut: standard output, when --results - sends the records there.
enum class Role { kReport, kResults, kResultsOut, kPlot, kStream };

// A file the run writes: what the user calls it, and where it leads.
struct Written {
  Role role;
  std::string name;
  FilePlace place;
};

bool IsResults(Role role) { return role == Role::kResults || role == Role::kResultsOut; }

std::string_view WhatWipesOut(Role role) {
  switch (role) {
    case Role::kReport:
      return "creating the report would wipe out";
    case Role::kResults:
    case Role::kResultsOut:
      return "creating the results file would wipe out";
    case Role::kPlot:
      return "writing the plot would wipe out";
    case Role::kStream:
      return "the text window would be written into";
  }
  return "";
}

// Two places with one key are one file: the same regular file, two names
// not made yet that resolve to the same place, or the same pipe, socket or
// device. Empty for folders and the null device: writing them twice
// destroys nothing.
std::string PlaceKey(const FilePlace& place, dev_t null_device) {
  switch (place.kind) {
    case FilePlace::Kind::kRegular:
      return "file " + std::to_string(place.device) + " " + std::to_string(place.inode);
    case FilePlace::Kind::kMissing:
      return "path " + place.resolved.string();
    case FilePlace::Kind::kOther:
      if (S_ISCHR(place.mode) || S_ISBLK(place.mode)) {
        if (place.special == null_device) return {};
        return "device " + std::to_string(place.special);
      }
      if (S_ISFIFO(place.mode) || S_ISSOCK(place.mode)) {
        return "node " + std::to_string(place.device) + " " + std::to_string(place.inode);
      }
      return {};
  }
  return {};
}

// Whether `a` and `b`, both writing one place, may share it. Standard
// output and standard error often share one log on purpose. Pipes and
// devices are no clash for the report and the plots, as always; the
// records must not mix with the text window or the messages, except on a
// terminal, where a person reads them all.
bool MayShare(const Written& a, const Written& b) {
  if (a.role == Role::kStream && b.role == Role::kStream) return true;
  if (a.place.kind != FilePlace::Kind::kOther) return false;
  if (!IsResults(a.role) && !IsResults(b.role)) return true;
  const bool out_and_stream = (a.role == Role::kResultsOut && b.role == Role::kStream) ||
                              (b.role == Role::kResultsOut && a.role == Role::kStream);
  return out_and_stream && S_ISCHR(a.place.mode);
}

std::string ClashMessage(const Written& later, const Written& first) {
  std::string message =
      later.name + " is " + first.name + ": the run would write both into one file";
  if ((first.role == Role::kResults && later.role == Role::kStream) ||
      (later.role == Role::kResults && first.role == Role::kStream)) {
    message +=
        " (--results - writes the records to standard output and the text window to "
        "standard error)";
  }
  return message;
}

// The places a measurement file may be read from, named as the open-file
// dialog takes it: "txt" is added to a name without extension that names no
// file as it stands, so the bare name counts too, since a file the run
// creates first would be read in its place; /dev/stdin and /dev/fd/N are
// what they lead to.
std::vector<FilePlace> PlacesOfMeasurement(const std::string& file) {
  std::error_code ec;
  fs::path path = SystemAbsolutePath(fs::path(file), ec);
  if (ec || !path.has_filename() || path.filename() == "..") return {};
  if (path.has_extension() || fs::exists(path, ec)) return {PlaceOfPath(path)};
  return {PlaceOfPath(path), PlaceOfPath(fs::path(path) += ".txt")};
}

}  // namespace

Outcome<void> CheckFileClashes(const CommandLine& line, const StandardStreams& streams) {
  struct stat null_status {};
  const dev_t null_device = ::stat("/dev/null", &null_status) == 0 ? null_status.st_rdev : 0;
  std::vector<Written> written;
  const FixedText<32> report_field(line.report_file);
  const std::string report_name(report_field.trimmed());
  if (!report_name.empty()) {
    written.push_back({Role::kReport, "the report file " + report_name, PlaceOfPath(report_name)});
  }
  const bool results_out = line.results_file == kResultsToStandardOutput;
  if (!line.results_file.empty() && !results_out) {
    written.push_back(
        {Role::kResults, "the results file " + line.results_file, PlaceOfPath(line.results_file)});
  }
  const int first_plot = MakeResonatorKind(line.resonator)->FirstPlot();
  for (int unit = first_plot; unit < first_plot + line.plots_at_most; ++unit) {
    for (const auto& [wanted, name] :
         {std::pair{line.config.write_plots, PlotFileName(unit)},
          std::pair{line.frequency_plots, FrequencyPlotFileName(unit)}}) {
      if (!wanted) continue;
      const fs::path path = fs::path(line.config.plot_dir) / name;
      written.push_back({Role::kPlot, "the plot file " + path.string(), PlaceOfPath(path)});
    }
  }
  if (streams.out >= 0) {
    written.push_back(
        {results_out ? Role::kResultsOut : Role::kStream,
         results_out ? "standard output (where --results - writes the records)" : "standard output",
         PlaceOfDescriptor(streams.out)});
  }
  if (streams.err >= 0) {
    written.push_back({Role::kStream, "standard error", PlaceOfDescriptor(streams.err)});
  }

  // Where each written file leads: no two files the run writes may be one.
  std::map<std::string, const Written*> places;
  for (const Written& w : written) {
    const std::string key = PlaceKey(w.place, null_device);
    if (key.empty()) continue;
    const auto [at, fresh] = places.emplace(key, &w);
    if (fresh || MayShare(*at->second, w)) continue;
    return Refusal{0, ClashMessage(w, *at->second)};
  }
  // Measurement files are read after the report is created and while plots
  // are written: writing one would destroy the data.
  for (const std::string& file : line.config.files) {
    for (const FilePlace& place : PlacesOfMeasurement(file)) {
      const std::string key = PlaceKey(place, null_device);
      if (key.empty()) continue;
      const auto at = places.find(key);
      if (at == places.end()) continue;
      if (place.kind == FilePlace::Kind::kOther && !IsResults(at->second->role)) continue;
      return Refusal{0, at->second->name + " is the measurement file " + file + ", which " +
                            std::string(WhatWipesOut(at->second->role))};
    }
  }
  return {};
}

}  // namespace velor
