/*
 * Lays out a command's help text on top of CLI11's formatter. The help walks the option groups,
 * and the base class's make_option sets each option's line, calling back into the overrides here
 * for its names and its value name. The description column is set once, in the constructor.
 */
#include "cli/usage_formatter.h"

#include <string_view>
#include <utility>

#include "text/line_breaking.h"

namespace velor {

namespace {

// The description column; 25 characters of name and value name before it.
constexpr std::size_t kDescriptionColumn = 25;
constexpr double kHeadingWidth = 79;

}  // namespace

UsageFormatter::UsageFormatter(std::string operands) : operands_(std::move(operands)) {
  column_width(kDescriptionColumn);
}

std::string UsageFormatter::make_help(const CLI::App* app, std::string name,
                                      CLI::AppFormatMode /*mode*/) const {
  std::string text = "Usage: " + name + " [options] " + operands_ + "\n";
  text += app->get_description() + "\n\n";
  for (const std::string& group : app->get_groups()) {
    // Positional arguments are filtered out, since the usage line has operands_ for them.
    text += make_group(group, false, app->get_options([&group](const CLI::Option* opt) {
      return opt->get_group() == group && opt->nonpositional();
    }));
  }
  return text + "\n" + app->get_footer() + "\n";
}

std::string UsageFormatter::make_group(std::string group, bool is_positional,
                                       std::vector<const CLI::Option*> opts) const {
  std::string text;
  if (!group.empty()) {
    text::LineBreaking how;
    how.width = kHeadingWidth;
    for (const std::string& line : text::BreakBetweenWords(group + ":", how)) text += line + "\n";
  }
  for (const CLI::Option* opt : opts) text += make_option(opt, is_positional);
  return text;
}

// CLI11 gives no name for an option of the empty group, which its own help
// would hide.
std::string UsageFormatter::make_option_name(const CLI::Option* opt, bool /*is_positional*/) const {
  std::string names;
  // Only the first name goes without a comma: short h and long help come out as "-h, --help".
  for (const std::string& name : opt->get_snames()) names += (names.empty() ? "-" : ", -") + name;
  for (const std::string& name : opt->get_lnames()) names += (names.empty() ? "--" : ", --") + name;
  return names;
}

std::string UsageFormatter::make_option_opts(const CLI::Option* opt) const {
  // An option whose expected maximum is 0 is a flag: it takes no value, so no value name is shown.
  return opt->get_expected_max() == 0 ? "" : " " + opt->get_type_name();
}

}  // namespace velor
