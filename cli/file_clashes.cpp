#include "cli/file_clashes.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/file_identity.h"
#include "cli/headless_platform.h"
#include "text/fixed_text.h"

namespace velor {

namespace {

namespace fs = std::filesystem;
using platform::headless::FilePlace;
using platform::headless::PlaceOfDescriptor;
using platform::headless::PlaceOfPath;
using platform::headless::PlotFileName;
using platform::headless::SystemAbsolutePath;

enum class Role { kReport, kResults, kPlot, kStream };

// A file the run writes: what the user calls it, and where it leads.
struct Written {
  Role role;
  std::string name;
  FilePlace place;
};

std::string_view WhatWipesOut(Role role) {
  switch (role) {
    case Role::kReport:
      return "creating the report would wipe out";
    case Role::kResults:
      return "creating the results file would wipe out";
    case Role::kPlot:
      return "writing the plot would wipe out";
    case Role::kStream:
      return "the text window would be written into";
  }
  return "";
}

// Two places with one key are one file: the same regular file, or two names
// not made yet that resolve to the same place. Empty for devices such as
// /dev/null, pipes and folders: writing them twice destroys nothing.
std::string PlaceKey(const FilePlace& place) {
  switch (place.kind) {
    case FilePlace::Kind::kRegular:
      return "file " + std::to_string(place.device) + " " + std::to_string(place.inode);
    case FilePlace::Kind::kMissing:
      return "path " + place.resolved.string();
    case FilePlace::Kind::kOther:
      return {};
  }
  return {};
}

}  // namespace

std::string CheckFileClashes(const CommandLine& line, const StandardStreams& streams) {
  std::vector<Written> written;
  const FixedText<32> report_field(line.report_file);
  const std::string report_name(report_field.trimmed());
  if (!report_name.empty()) {
    written.push_back({Role::kReport, "the report file " + report_name, PlaceOfPath(report_name)});
  }
  if (!line.results_file.empty()) {
    written.push_back(
        {Role::kResults, "the results file " + line.results_file, PlaceOfPath(line.results_file)});
  }
  if (line.config.write_plots) {
    for (int unit = 10; unit < 10 + line.plots_at_most; ++unit) {
      const fs::path path = fs::path(line.config.plot_dir) / PlotFileName(unit);
      written.push_back({Role::kPlot, "the plot file " + path.string(), PlaceOfPath(path)});
    }
  }
  if (streams.out >= 0) {
    written.push_back({Role::kStream, "standard output", PlaceOfDescriptor(streams.out)});
  }
  if (streams.err >= 0) {
    written.push_back({Role::kStream, "standard error", PlaceOfDescriptor(streams.err)});
  }

  // Where each written file leads; streams that share one file come once.
  std::map<std::string, const Written*> places;
  for (const Written& w : written) {
    const std::string key = PlaceKey(w.place);
    if (key.empty()) continue;
    const auto [at, fresh] = places.emplace(key, &w);
    if (fresh || (at->second->role == Role::kStream && w.role == Role::kStream)) continue;
    // Nor may two files the run writes be one file; standard output and
    // standard error often share one log on purpose.
    return w.name + " is " + at->second->name + ": the run would write both into one file";
  }
  // Measurement files are read after the report is created and while plots
  // are written: writing one would destroy the data.
  for (const std::string& file : line.config.files) {
    std::error_code ec;
    fs::path path = SystemAbsolutePath(fs::path(file), ec);
    if (ec || !path.has_filename()) continue;
    if (!path.has_extension()) path += ".txt";  // as the file dialog takes it
    const std::string key = PlaceKey(PlaceOfPath(path));
    if (key.empty()) continue;
    if (const auto at = places.find(key); at != places.end()) {
      return at->second->name + " is the measurement file " + file + ", which " +
             std::string(WhatWipesOut(at->second->role));
    }
  }
  return {};
}

}  // namespace velor
