#include "input/reader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "input/data_file_name.h"
#include "input/data_lines.h"
#include "input/header_scan.h"
#include "input/measurement_file.h"
#include "input/number_refusal.h"
#include "input/shortened_path.h"
#include "input/touchstone_reader.h"
#include "text/free_form.h"

namespace velor {
namespace {

// Everything one call of LOAD works on.
struct Load {
  const RunSettings& settings;
  MeasurementData& data;
  ReaderState& reader;
  FileChoice& file;
  platform::Platform& platform;
  const RefusalQuestion& ask;
  platform::TextWindowSink window;
  // The last file refused in this load.
  std::optional<FileRefusal> refusal;
};

void Say(Load& load, std::string_view text) { text::WriteFreeForm(load.window, {text}); }

bool IsTouchstoneType(int input_type) { return input_type == 4 || input_type == 5; }

// Whether port 1's file also gives port 2 (S22 of one two-port file).
bool BothPortsFromOneFile(const RunSettings& settings) {
  return settings.INPUTTYPE == 5 && settings.TWOPORT;
}

// Empties the port's point list, so that a new attempt keeps nothing of a
// failed one.
void StartPoints(Load& load, int iport) {
  load.reader.n = 1;
  load.data.PORTDATA[static_cast<std::size_t>(iport)].Clear();
  if (iport == 1 && BothPortsFromOneFile(load.settings)) load.data.PORTDATA[2].Clear();
}

// Reads the data lines of a plain-column file, when the header left the file
// at them, and counts the complete points into NPOINTS. Gives the refusal, or
// none when the points were read.
std::optional<FileRefusal> ReadPlainPoints(TextLines& lines, bool at_data, const std::string& path,
                                           ReaderState& reader, MeasurementSet& set,
                                           FixedText<3>* funit) {
  if (at_data) {
    switch (ReadDataLines(lines, PointLayout::kFirstPair, reader, set, funit)) {
      case DataEnd::kEndOfFile:
        break;
      case DataEnd::kReadError:
        return FileRefusal{path, lines.number(), WhyNotNumbers(lines.last()),
                           FileRefusal::Kind::kNotNumbers};
      case DataEnd::kTooManyPoints:
        return FileRefusal{path, lines.number(),
                           "more than " + std::to_string(MAXPOINTS) + " points",
                           FileRefusal::Kind::kContent};
    }
  }
  set.NPOINTS = reader.n - 1;
  return std::nullopt;
}

// The three header lines of an HP Lotus file, echoed. False when the file
// ends before them.
bool ReadLotusHeader(Load& load, text::LineSource& source) {
  Say(load, "INPUT FILE HEADER:");
  for (int k = 1; k <= 3; ++k) {
    if (!ReadHeaderLine(source, k, load.reader)) return false;
    Say(load, load.reader.HEADER[static_cast<std::size_t>(k)].view());
  }
  return true;
}

// A plain-column file: the header scan, and after any other first line the
// file read again from its first line.
std::optional<FileRefusal> ReadPlainFile(Load& load, int iport, TextLines& lines,
                                         const std::string& path) {
  bool at_data = true;
  switch (ScanHeader(lines, iport, load.reader, load.window)) {
    case HeaderEnd::kOptionLine:
      break;
    case HeaderEnd::kOtherLine:
      lines.Rewind();
      if (load.settings.INPUTTYPE == 3) at_data = ReadLotusHeader(load, lines);
      break;
    case HeaderEnd::kEndOfFile:
      at_data = false;
      break;
  }
  MeasurementSet& set = load.data.PORTDATA[static_cast<std::size_t>(iport)];
  return ReadPlainPoints(lines, at_data, path, load.reader, set, &load.data.FUNIT);
}

std::optional<FileRefusal> ReadTouchstoneFile(Load& load, int iport, TextLines& lines,
                                              const std::string& path) {
  TouchstoneTargets targets;
  targets.first = &load.data.PORTDATA[static_cast<std::size_t>(iport)];
  if (iport == 1 && BothPortsFromOneFile(load.settings)) targets.second = &load.data.PORTDATA[2];
  targets.funit = &load.data.FUNIT;
  targets.needs_two_ports = load.settings.INPUTTYPE == 5;
  targets.quote_comments = iport == 1;
  const std::string name = std::filesystem::path(path).filename().string();
  const Outcome<void> read = ReadTouchstone(lines, name, targets, load.reader, load.window);
  if (read) return std::nullopt;
  return FileRefusal::Of(path, read.refusal(), FileRefusal::Kind::kContent);
}

// One attempt at reading port iport from the file just chosen: the refusal,
// or none when the port was read.
std::optional<FileRefusal> ReadOwnFile(Load& load, int iport) {
  ReaderState& reader = load.reader;
  const auto port = static_cast<std::size_t>(iport);
  std::string path = load.file.FILEPATH;
  path = path.substr(0, path.find('\0'));
  reader.port_path[port] = path;
  // The echo's field is 60 characters: a longer path keeps its file name.
  reader.PORTFILE[port] = ShortenedPath(path, 60);

  // The file is read once, whole: a pipe works, and reading it again from
  // its first line opens nothing.
  const Outcome<std::string> file = ReadMeasurementFileText(path);
  if (!file) return FileRefusal::Of(path, file.refusal(), FileRefusal::Kind::kUnreadable);
  text::WriteFreeForm(load.window, std::span<const text::Value>());
  // One text item of 84 characters: the free-form writer splits it at 79.
  const std::string echo =
      std::string(iport == 1 ? "INPUT PORT 1 FILE NAME= " : "INPUT PORT 2 FILE NAME= ") +
      std::string(reader.PORTFILE[port].view());
  Say(load, echo);

  TextLines lines(*file);
  std::optional<FileRefusal> refusal = IsTouchstoneType(load.settings.INPUTTYPE)
                                           ? ReadTouchstoneFile(load, iport, lines, path)
                                           : ReadPlainFile(load, iport, lines, path);
  if (refusal) return refusal;
  load.data.PORTDATA[port].DATAFILE = MakeDataFileName(path);
  load.data.PORTDATA[port].path = path;
  return std::nullopt;
}

// Reads port iport from a file of its own, asking for a file again after a
// refusal the user wants to read again.
LoadEnd ReadPortFromOwnFile(Load& load, int iport) {
  const FixedText<3> unit_before = load.data.FUNIT;
  for (;;) {
    StartPoints(load, iport);
    load.data.FUNIT = unit_before;
    load.reader.OPTION = BlankOptionWords();
    load.reader.SLOT = WordSlots{};

    FILEOPEN(load.platform, load.file, iport);
    if (load.file.FILECHOSEN == 0) {
      Say(load, "file loading was cancelled");
      return LoadEnd::kCancelled;
    }
    std::optional<FileRefusal> refusal = ReadOwnFile(load, iport);
    if (!refusal) return LoadEnd::kRead;
    load.refusal = std::move(refusal);
    load.refusal->port = iport;
    if (load.ask(*load.refusal) == AfterRefusal::kGiveUp) return LoadEnd::kRefused;
  }
}

}  // namespace

LoadOutcome LOAD(const RunSettings& settings, MeasurementData& data, ReaderState& reader,
                 FileChoice& file, platform::Platform& platform, const RefusalQuestion& ask) {
  Load load{.settings = settings,
            .data = data,
            .reader = reader,
            .file = file,
            .platform = platform,
            .ask = ask,
            .window = platform::TextWindowSink(platform),
            .refusal = std::nullopt};
  for (std::size_t port = 1; port <= 2; ++port) data.PORTDATA[port].Clear();
  data.FUNIT = "   ";
  reader.OPTION = BlankOptionWords();
  reader.SLOT = WordSlots{};

  LoadEnd end = ReadPortFromOwnFile(load, 1);
  if (end == LoadEnd::kRead && settings.TWOPORT) {
    if (BothPortsFromOneFile(settings)) {
      // Port 2 was read with port 1: S22 of the same points.
      data.PORTDATA[2].DATAFILE = data.PORTDATA[1].DATAFILE;
      data.PORTDATA[2].path = data.PORTDATA[1].path;
      reader.port_path[2] = reader.port_path[1];
    } else {
      end = ReadPortFromOwnFile(load, 2);
    }
  }
  return {end, std::move(load.refusal)};
}

}  // namespace velor
