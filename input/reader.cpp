#include "input/reader.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "input/data_file_name.h"
#include "input/data_lines.h"
#include "input/header_scan.h"
#include "text/free_form.h"
#include "text/line_source.h"

namespace velor {
namespace {

// Everything one call of LOAD works on.
struct Load {
  bool& LOADCANCELLED;
  const RunSettings& settings;
  MeasurementData& data;
  ReaderState& reader;
  FileChoice& file;
  platform::Platform& platform;
  platform::TextWindowSink window;
};

void Say(Load& load, std::string_view text) { text::WriteFreeForm(load.window, {text}); }

// Why an attempt to read a port's file failed. An empty text means a plain
// read error, which only the message box reports.
struct Failure {
  std::string text;
};

std::string CannotOpen(const std::string& path, const std::string& reason) {
  return "cannot open " + path + ": " + reason;
}
std::string CannotRead(const std::string& path, const std::string& reason) {
  return "cannot read " + path + ": " + reason;
}

Failure FailureOf(DataEnd end, const std::string& path) {
  if (end == DataEnd::kTooManyPoints) {
    return {"file holds more than " + std::to_string(MAXPOINTS) + " points: " + path};
  }
  return {};
}

// Shows the failure and the read-error box. True when the user asks to read
// the port again (Retry or Ignore); otherwise the load is cancelled.
bool RetryAfter(Load& load, const Failure& failure) {
  if (!failure.text.empty()) Say(load, failure.text);
  const int answer = load.platform.ShowMessageBox("ERROR READING INPUT DATA", "VUVARA message",
                                                  platform::kAbortRetryIgnore);
  if (answer == platform::kRetry || answer == platform::kIgnore) return true;
  load.LOADCANCELLED = true;
  return false;
}

// Empties the port's point list, so that a new attempt keeps nothing of a
// failed one.
void StartPoints(Load& load, MeasurementSet& set) {
  load.reader.n = 1;
  set.FREQ.fill(0.0);
  set.DATARE.fill(0.0F);
  set.DATAIM.fill(0.0F);
}

// Reopens the file so that reading starts over at its first line.
bool Rewind(text::FileLineSource& source, const std::string& path, Failure& failure) {
  source.Close();
  if (source.Open(path)) return true;
  failure.text = CannotOpen(path, source.error());
  return false;
}

// Reads the data lines, when the header left the file at them, and counts
// the complete points into NPOINTS. False with `failure` set when the data
// cannot be read.
bool ReadPoints(text::FileLineSource& source, bool at_data, PointLayout layout,
                const std::string& path, ReaderState& reader, MeasurementSet& set,
                FixedText<3>* funit, Failure& failure) {
  if (at_data) {
    const DataEnd end = ReadDataLines(source, layout, reader, set, funit);
    if (end != DataEnd::kEndOfFile) {
      failure = FailureOf(end, path);
      return false;
    }
  }
  if (source.failed()) {
    failure.text = CannotRead(path, source.error());
    return false;
  }
  set.NPOINTS = reader.n - 1;
  return true;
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

// One attempt at reading port iport from the file just chosen. True when the
// port was read; otherwise `failure` says why.
bool ReadOwnFile(Load& load, int iport, Failure& failure) {
  ReaderState& reader = load.reader;
  const auto port = static_cast<std::size_t>(iport);
  std::string path = load.file.FILEPATH;
  path = path.substr(0, path.find('\0'));
  reader.port_path[port] = path;
  reader.PORTFILE[port] = path;

  text::FileLineSource source;
  if (!source.Open(path)) {
    failure.text = CannotOpen(path, source.error());
    return false;
  }
  text::WriteFreeForm(load.window, std::span<const text::Value>());
  // One text item of 84 characters: the free-form writer splits it at 79.
  const std::string echo =
      std::string(iport == 1 ? "INPUT PORT 1 FILE NAME= " : "INPUT PORT 2 FILE NAME= ") +
      std::string(reader.PORTFILE[port].view());
  Say(load, echo);

  bool at_data = true;
  switch (ScanHeader(source, iport, reader, load.window)) {
    case HeaderEnd::kOptionLine:
      break;
    case HeaderEnd::kOtherLine:
      if (!Rewind(source, path, failure)) return false;
      if (load.settings.INPUTTYPE == 3) at_data = ReadLotusHeader(load, source);
      break;
    case HeaderEnd::kEndOfFile:
      at_data = false;
      break;
  }

  MeasurementSet& set = load.data.PORTDATA[port];
  if (!ReadPoints(source, at_data, PointLayout::kFirstPair, path, reader, set, &load.data.FUNIT,
                  failure)) {
    return false;
  }
  set.DATAFILE = MakeDataFileName(path);
  return true;
}

// Reads port iport from a file of its own, asking for the file again after
// Retry or Ignore. False when the load was cancelled.
bool ReadPortFromOwnFile(Load& load, int iport) {
  MeasurementSet& set = load.data.PORTDATA[static_cast<std::size_t>(iport)];
  const FixedText<3> unit_before = load.data.FUNIT;
  for (;;) {
    StartPoints(load, set);
    load.data.FUNIT = unit_before;
    load.reader.OPTION = BlankOptionWords();
    load.reader.SLOT = WordSlots{};

    FILEOPEN(load.platform, load.file, iport);
    if (load.file.FILECHOSEN == 0) {
      Say(load, "file loading was cancelled");
      load.LOADCANCELLED = true;
      return false;
    }
    Failure failure;
    if (ReadOwnFile(load, iport, failure)) return true;
    if (!RetryAfter(load, failure)) return false;
  }
}

// One attempt at reading port 2 (S22) from the two-port file of port 1, with
// port 1's option words.
bool ReadSecondPortOnce(Load& load, Failure& failure) {
  ReaderState& reader = load.reader;
  const std::string& path = reader.port_path[1];
  text::FileLineSource source;
  if (!source.Open(path)) {
    failure.text = CannotOpen(path, source.error());
    return false;
  }

  // Pass over the "!" lines and the option line after them; a file without
  // option line has its first point there, which is then read as data.
  std::uint64_t comments = 0;
  bool at_data = false;
  // k stops counting past the header area; `comments` counts every line.
  for (int k = 1; ReadHeaderLine(source, k, reader); k = std::min(k + 1, 7)) {
    if (reader.LINE[0] != '!') {
      at_data = true;
      break;
    }
    ++comments;
  }
  if (at_data && reader.LINE[0] != '#') {
    if (!Rewind(source, path, failure)) return false;
    for (std::uint64_t k = 0; k < comments; ++k) ReadHeaderLine(source, 0, reader);
  }

  MeasurementSet& set = load.data.PORTDATA[2];
  if (!ReadPoints(source, at_data, PointLayout::kLastPair, path, reader, set, nullptr, failure)) {
    return false;
  }
  set.DATAFILE = load.data.PORTDATA[1].DATAFILE;
  return true;
}

// Port 2 of a two-port Touchstone file: no dialog, the file of port 1 read
// again from its first line after Retry or Ignore.
bool ReadSecondPortOfTwoPortFile(Load& load) {
  for (;;) {
    StartPoints(load, load.data.PORTDATA[2]);
    Failure failure;
    if (ReadSecondPortOnce(load, failure)) return true;
    if (!RetryAfter(load, failure)) return false;
  }
}

}  // namespace

void LOAD(bool& LOADCANCELLED, const RunSettings& settings, MeasurementData& data,
          ReaderState& reader, FileChoice& file, platform::Platform& platform) {
  Load load{
      LOADCANCELLED, settings, data, reader, file, platform, platform::TextWindowSink(platform)};
  for (std::size_t port = 1; port <= 2; ++port) {
    MeasurementSet& set = data.PORTDATA[port];
    set.FREQ.fill(0.0);
    set.DATARE.fill(0.0F);
    set.DATAIM.fill(0.0F);
  }
  data.FUNIT = "   ";
  reader.OPTION = BlankOptionWords();
  reader.SLOT = WordSlots{};

  if (!ReadPortFromOwnFile(load, 1)) return;
  if (!settings.TWOPORT) return;
  if (settings.INPUTTYPE == 5) {
    ReadSecondPortOfTwoPortFile(load);
  } else {
    ReadPortFromOwnFile(load, 2);
  }
}

}  // namespace velor
