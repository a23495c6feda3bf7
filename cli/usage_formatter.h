#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace velor {

// The form of velor --help: the usage line, the description, a blank line,
// the options group by group, a blank line and the footer. Each group's
// heading is its name and a colon, broken between words within 79 columns;
// options in no group (the empty group) follow the groups without a heading.
// An option's line is its name and value name, and its description from the
// 26th column on, continued there after every line break it holds. CLI11's
// notes such as "Excludes:" are left out: the descriptions say what counts.
class UsageFormatter final : public CLI::Formatter {
 public:
  // `operands` follow "[options]" on the usage line.
  explicit UsageFormatter(std::string operands);

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
  std::string make_group(std::string group, bool is_positional,
                         std::vector<const CLI::Option*> opts) const override;
  std::string make_option_name(const CLI::Option* opt, bool is_positional) const override;
  std::string make_option_opts(const CLI::Option* opt) const override;

 private:
  std::string operands_;
};

}  // namespace velor
