/*
 * Rewrites control bytes in text as visible escapes and applies this to a stream one line at a
 * time. The buffer sets up no put area, so single characters and blocks alike go through overflow,
 * which collects them in line_. A line feed or a sync sends the held text through Pass to the
 * target, which the buffer does not own and which must outlive it.
 */
#include "text/terminal_text.h"

#include "text/printable_excerpt.h"

namespace velor::text {

std::string TerminalSafeLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  while (i < line.size()) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte >= 0x80) {
      const std::size_t length = Utf8SequenceLength(line, i);
      // The bytes C2 9B come out as two escapes, while C3 A9 is copied whole by the next branch.
      if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
        out += EscapedByte(byte);  // U+0080 to U+009F, the C1 controls
        out += EscapedByte(static_cast<unsigned char>(line[i + 1]));
        i += 2;
      } else if (length > 0) {
        out.append(line.substr(i, length));
        i += length;
      } else {
        // A byte that is not UTF-8: kept (a Latin-1 letter), unless a
        // terminal reading 8-bit controls would act on it.
        if (byte <= 0x9F) {
          out += EscapedByte(byte);
        } else {
          out += static_cast<char>(byte);
        }
        ++i;
      }
      continue;
    }
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      out += EscapedByte(byte);
    } else {
      out += static_cast<char>(byte);
    }
    ++i;
  }
  return out;
}

TerminalSafeBuffer::~TerminalSafeBuffer() { sync(); }

bool TerminalSafeBuffer::Pass(std::string_view bytes) {
  const std::string safe = TerminalSafeLine(bytes);
  return target_->sputn(safe.data(), static_cast<std::streamsize>(safe.size())) ==
         static_cast<std::streamsize>(safe.size());
}

TerminalSafeBuffer::int_type TerminalSafeBuffer::overflow(int_type c) {
  // An eof argument carries no character, so this reports success and leaves the held line alone.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  if (byte != '\n') {
    line_ += byte;
    return c;
  }
  // The line feed goes out separately because TerminalSafeLine would escape it as a control below
  // 0x20.
  const bool ok = Pass(line_) && target_->sputc('\n') != traits_type::eof();
  // Cleared even after a failure, so a later flush does not send the same text twice.
  line_.clear();
  return ok ? c : traits_type::eof();
}

std::streamsize TerminalSafeBuffer::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize k = 0; k < n; ++k) {
    // to_int_type keeps a 0xFF byte distinct from eof, which here means failure.
    if (traits_type::eq_int_type(overflow(traits_type::to_int_type(s[k])), traits_type::eof())) {
      return k;
    }
  }
  return n;
}

int TerminalSafeBuffer::sync() {
  const bool ok = line_.empty() || Pass(line_);
  line_.clear();
  return ok && target_->pubsync() == 0 ? 0 : -1;
}

}  // namespace velor::text
