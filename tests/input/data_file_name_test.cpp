#include "input/data_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace velor {
namespace {

TEST(DataFileNameTest, BaseNameAndExtensionInFixedFields) {
  struct Case {
    const char* path;
    const char* first20;  // base name (16) and extension (4)
  };
  const Case cases[] = {
      {"/meas/res1.s1p", "res1            .s1p"},
      {"/meas/a.b.s2p", "a.b             .s2p"},
      // cut to 16 and to 4 characters
      {"/meas/resonator_port_one.s1p", "resonator_port_o.s1p"},
      {"/meas/data.text", "data            .tex"},
      // no extension, and a name that is all extension
      {"/meas/README", "README              "},
      {"/meas/.s1p", "                .s1p"},
      {"/meas/trailing.", "trailing        .   "},
      // the folders do not count, dots in them included
      {"/meas.d/v1.2/res", "res                 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(MakeDataFileName(c.path).view(), std::string(c.first20) + std::string(20, ' '));
  }
}

TEST(DataFileNameTest, ARelativePathIsMadeAbsoluteFirst) {
  EXPECT_EQ(MakeDataFileName("res2.s1p").view(), "res2            .s1p" + std::string(20, ' '));
  EXPECT_EQ(MakeDataFileName("sub/../res3.txt").view(),
            "res3            .txt" + std::string(20, ' '));
}

}  // namespace
}  // namespace velor
