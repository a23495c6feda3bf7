#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace velor::text {

// A line made safe to show on a terminal: control bytes that a terminal
// could act on (C0 other than tab, DEL, and the C1 controls, as lone bytes
// or written in UTF-8) are shown as escapes ("\x1b"). Every other byte is
// kept as it is, so a line without such bytes comes out unchanged.
std::string TerminalSafeLine(std::string_view line);

// A stream buffer that passes whole lines to another one through
// TerminalSafeLine; line feeds pass, and a flush passes the line so far.
class TerminalSafeBuffer : public std::streambuf {
 public:
  explicit TerminalSafeBuffer(std::streambuf* target) : target_(target) {}
  ~TerminalSafeBuffer() override;
  TerminalSafeBuffer(const TerminalSafeBuffer&) = delete;
  TerminalSafeBuffer& operator=(const TerminalSafeBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool Pass(std::string_view bytes);

  std::streambuf* target_;
  std::string line_;
};

}  // namespace velor::text
