#include "input/shortened_path.h"

#include <gtest/gtest.h>

#include <string>

namespace velor {
namespace {

TEST(ShortenedPathTest, CutsAtFoldersAndKeepsTheFileName) {
  struct Case {
    const char* path;
    std::size_t width;
    const char* shown;
  };
  const Case cases[] = {
      // fits: as it is
      {"/data/res.s1p", 13, "/data/res.s1p"},
      // the folders nearest the name first, then the first ones
      {"/home/you/measurements/2026/run3/res.s1p", 30, "/home/.../2026/run3/res.s1p"},
      {"/home/you/measurements/2026/run3/res.s1p", 20, ".../run3/res.s1p"},
      {"/a/b/c/d/e/res.s1p", 17, ".../c/d/e/res.s1p"},
      // only the name fits
      {"/folder/long_file_name.s1p", 22, ".../long_file_name.s1p"},
      // not even the name: its end, extension included
      {"/folder/a_very_long_file_name.s1p", 12, "..._name.s1p"},
      {"a_very_long_file_name.s1p", 12, "..._name.s1p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string shown = ShortenedPath(c.path, c.width);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(shown.size(), c.width);
  }
}

TEST(ShortenedPathTest, NeverCutsACharacterInTwo) {
  // "é" is two bytes: a cut through it leaves the whole character out.
  const std::string shown = ShortenedPath("/m/r\xc3\xa9sonateur.s1p", 16);
  EXPECT_EQ(shown, "...sonateur.s1p");
}

}  // namespace
}  // namespace velor
