#include "text/formatted_writer.h"

#include <stdexcept>
#include <string>
#include <type_traits>

#include "text/field_editing.h"
#include "text/format_cursor.h"
#include "text/format_item.h"
#include "text/line_builder.h"

namespace velor::text {
namespace {

// The values as the fields see them: a complex value is two reals.
class ValueQueue {
 public:
  explicit ValueQueue(std::span<const Value> values) : values_(values) {}

  bool empty() const { return index_ == values_.size(); }

  // Writes the next value (or half of a complex value) with the field.
  void EditNext(std::string& out, const FormatItem& field) {
    const Value& value = values_[index_];
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, Complex32> || std::is_same_v<T, Complex64>) {
            EditReal(out, field, second_part_ ? v.im : v.re);
            second_part_ = !second_part_;
            if (!second_part_) ++index_;
          } else {
            EditSingle(out, field, v);
            ++index_;
          }
        },
        value);
  }

 private:
  [[noreturn]] static void Mismatch(const FormatItem& field, const char* kind) {
    throw std::invalid_argument(std::string("format field of kind ") +
                                std::to_string(static_cast<int>(field.edit)) +
                                " cannot write a value of kind " + kind);
  }

  template <typename T>
  static void EditReal(std::string& out, const FormatItem& field, T value) {
    switch (field.edit) {
      case FormatItem::Edit::kFixed:
        return EditFixed(out, field.width, field.digits, value);
      case FormatItem::Edit::kExponentE:
        return EditExponential(out, field.width, field.digits, 'E', value);
      case FormatItem::Edit::kExponentD:
        return EditExponential(out, field.width, field.digits, 'D', value);
      case FormatItem::Edit::kScientific:
        return EditScientific(out, field.width, field.digits, value);
      default:
        Mismatch(field, "real");
    }
  }

  template <typename T>
  static void EditSingle(std::string& out, const FormatItem& field, T value) {
    if constexpr (std::is_same_v<T, std::string_view>) {
      if (field.edit != FormatItem::Edit::kText) Mismatch(field, "text");
      EditText(out, field.width, value);
    } else if constexpr (std::is_integral_v<T>) {
      if (field.edit != FormatItem::Edit::kInteger) Mismatch(field, "integer");
      EditInteger(out, field.width, field.digits, value);
    } else {
      EditReal(out, field, value);
    }
  }

  std::span<const Value> values_;
  std::size_t index_ = 0;
  bool second_part_ = false;
};

// Hands each finished line to the destination and starts a new one.
class SinkLineEnd final : public FormatCursor::LineEnd {
 public:
  SinkLineEnd(LineBuilder& line, LineSink& destination) : line_(line), destination_(destination) {}
  void EndLine() override {
    destination_.WriteLine(line_.line());
    line_.Clear();
  }

 private:
  LineBuilder& line_;
  LineSink& destination_;
};

// Keeps the first line only.
class FirstLineSink final : public LineSink {
 public:
  void WriteLine(std::string_view line) override {
    if (!done_) first_.assign(line);
    done_ = true;
  }
  std::string first_;

 private:
  bool done_ = false;
};

}  // namespace

void WriteFormatted(LineSink& destination, const Format& format, std::span<const Value> values) {
  LineBuilder line;
  SinkLineEnd line_end(line, destination);
  FormatCursor cursor(format.root(), line, line_end);
  ValueQueue queue(values);
  std::string field_text;
  bool field_since_start = false;
  while (!queue.empty()) {
    const FormatItem* field = cursor.NextField();
    if (field == nullptr) {
      // Values remain at the closing parenthesis: a new line, and the format
      // again from its last top-level group.
      if (!field_since_start) throw std::invalid_argument("format has no field for the values");
      line_end.EndLine();
      cursor.Restart();
      field_since_start = false;
      continue;
    }
    field_since_start = true;
    field_text.clear();
    queue.EditNext(field_text, *field);
    line.Put(field_text);
  }
  // Out of values: the items up to the next field or the closing parenthesis
  // still act, then the line ends.
  cursor.NextField();
  line_end.EndLine();
}

std::string WriteToText(std::size_t length, const Format& format, std::span<const Value> values) {
  FirstLineSink sink;
  WriteFormatted(sink, format, values);
  std::string text = std::move(sink.first_);
  text.resize(length, ' ');
  return text;
}

}  // namespace velor::text
