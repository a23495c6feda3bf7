#include "input/data_file_name.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace velor {

FixedText<40> MakeDataFileName(std::string_view path) {
  const std::filesystem::path given{std::string(path)};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(given, error);
  if (error) absolute = given;  // the name is all that is needed; the folder may be gone

  const std::string name = absolute.filename().string();
  const std::string::size_type dot = name.rfind('.');
  const std::string_view whole = name;
  const std::string_view base = dot == std::string::npos ? whole : whole.substr(0, dot);
  const std::string_view extension =
      dot == std::string::npos ? std::string_view{} : whole.substr(dot);

  std::string field;
  field += FixedText<16>(base).view();
  field += FixedText<4>(extension).view();
  return FixedText<40>(field);  // blank-padded: the last 20 characters are blanks
}

}  // namespace velor
