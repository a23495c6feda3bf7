#include "cli/usage_formatter.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace velor {

namespace {

// The description column; 25 characters of name and value name before it.
constexpr std::size_t kDescriptionColumn = 25;
constexpr std::size_t kHeadingWidth = 79;

// `text` broken between words into lines of at most `width` characters.
std::string BreakBetweenWords(std::string_view text, std::size_t width) {
  std::string lines;
  std::size_t column = 0;
  while (!text.empty()) {
    const std::string_view word = text.substr(0, text.find(' '));
    text.remove_prefix(std::min(text.size(), word.size() + 1));
    if (column > 0 && column + 1 + word.size() > width) {
      lines += '\n';
      column = 0;
    } else if (column > 0) {
      lines += ' ';
      ++column;
    }
    lines += word;
    column += word.size();
  }
  return lines;
}

}  // namespace

UsageFormatter::UsageFormatter(std::string operands) : operands_(std::move(operands)) {
  column_width(kDescriptionColumn);
}

std::string UsageFormatter::make_help(const CLI::App* app, std::string name,
                                      CLI::AppFormatMode /*mode*/) const {
  std::string text = "Usage: " + name + " [options] " + operands_ + "\n";
  text += app->get_description() + "\n\n";
  for (const std::string& group : app->get_groups()) {
    text += make_group(group, false, app->get_options([&group](const CLI::Option* opt) {
      return opt->get_group() == group && opt->nonpositional();
    }));
  }
  return text + "\n" + app->get_footer() + "\n";
}

std::string UsageFormatter::make_group(std::string group, bool is_positional,
                                       std::vector<const CLI::Option*> opts) const {
  std::string text = group.empty() ? "" : BreakBetweenWords(group + ":", kHeadingWidth) + "\n";
  for (const CLI::Option* opt : opts) text += make_option(opt, is_positional);
  return text;
}

// CLI11 gives no name for an option of the empty group, which its own help
// would hide.
std::string UsageFormatter::make_option_name(const CLI::Option* opt, bool /*is_positional*/) const {
  std::string names;
  for (const std::string& name : opt->get_snames()) names += (names.empty() ? "-" : ", -") + name;
  for (const std::string& name : opt->get_lnames()) names += (names.empty() ? "--" : ", --") + name;
  return names;
}

std::string UsageFormatter::make_option_opts(const CLI::Option* opt) const {
  return opt->get_expected_max() == 0 ? "" : " " + opt->get_type_name();
}

}  // namespace velor
