#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/free_form.h"

namespace velor::text {
namespace {

// Lines held in memory, as a file would give them.
class Lines final : public LineSource {
 public:
  explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool ReadLine(std::string& line) override {
    if (next_ == lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

constexpr float kUntouched = -999.0F;

struct Case {
  std::vector<std::string> lines;
  int count;
  ReadResult result;
  std::vector<float> expected;  // all three targets after the read
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? std::string("(no lines)") : c.lines.front());
    Lines source(c.lines);
    float t[3] = {kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(ReadFreeForm(source, c.count, {&t[0], &t[1], &t[2]}), c.result);
    EXPECT_EQ(std::vector<float>(t, t + 3), c.expected);
  }
}

constexpr float U = kUntouched;
const ReadResult kOk = ReadResult::kSuccess;
const ReadResult kEof = ReadResult::kEndOfFile;
const ReadResult kError = ReadResult::kReadError;

TEST(FreeFormReader, Separators) {
  Check({
      {{"1.0, 2.0 3.0 4.0"}, 3, kOk, {1, 2, 3}},
      {{"1.0 2.0", "3.0"}, 3, kOk, {1, 2, 3}},
      {{"1\t2\t\t3"}, 3, kOk, {1, 2, 3}},
      {{"1 ,2 , 3"}, 3, kOk, {1, 2, 3}},
      {{"1,", "2,3"}, 3, kOk, {1, 2, 3}},
      {{"  75  "}, 1, kOk, {75, U, U}},
      {{"1 5"}, 2, kOk, {1, 5, U}},  // a blank splits a number
      // empty and blank lines are passed over
      {{"", "   ", "\t", "7"}, 1, kOk, {7, U, U}},
  });
}

TEST(FreeFormReader, EmptyValuesSlashAndRepeats) {
  Check({
      // empty values leave their targets unchanged
      {{",2"}, 2, kOk, {U, 2, U}},
      {{"1,,3"}, 3, kOk, {1, U, 3}},
      {{"1 , , 3"}, 3, kOk, {1, U, 3}},
      {{",,,"}, 3, kOk, {U, U, U}},
      {{"1,", ",3"}, 3, kOk, {1, U, 3}},
      // a slash ends the read as complete
      {{"1/"}, 3, kOk, {1, U, U}},
      {{"1 / 2"}, 3, kOk, {1, U, U}},
      {{"/"}, 3, kOk, {U, U, U}},
      {{"1", "/ 5"}, 3, kOk, {1, U, U}},
      // r*x and r*
      {{"2*5"}, 1, kOk, {5, U, U}},
      {{"2*1.5 7"}, 3, kOk, {1.5F, 1.5F, 7}},
      {{"5*1"}, 2, kOk, {1, 1, U}},
      {{"3*"}, 3, kOk, {U, U, U}},
      {{"2*,4"}, 3, kOk, {U, U, 4}},
      {{"1 2* 3"}, 3, kOk, {1, U, U}},
      {{"2*/", "9"}, 3, kOk, {U, U, U}},
  });
}

TEST(FreeFormReader, NumberSyntax) {
  Check({
      {{"1.5E3 -2D2 3e-1"}, 3, kOk, {1500, -200, 0.3F}},
      {{"4d+1 1E+0 2.5e00"}, 3, kOk, {40, 1, 2.5F}},
      {{"+.5 5. -0"}, 3, kOk, {0.5F, 5, -0.0F}},
      {{"007 0.000 1e-50"}, 3, kOk, {7, 0, 0}},      // underflow gives zero
      {{"1.401298e-45"}, 1, kOk, {1.0e-45F, U, U}},  // subnormal
  });
}

TEST(FreeFormReader, ReadErrors) {
  Check({
      {{"abc"}, 1, kError, {U, U, U}},
      {{"1 x 3"}, 3, kError, {1, U, U}},
      {{"1.0+5"}, 1, kError, {U, U, U}},
      {{"NaN"}, 1, kError, {U, U, U}},
      {{"Inf"}, 1, kError, {U, U, U}},
      {{"-inf"}, 1, kError, {U, U, U}},
      {{"'1'"}, 1, kError, {U, U, U}},
      {{"!"}, 1, kError, {U, U, U}},
      {{"1.2.3"}, 1, kError, {U, U, U}},
      {{"1e"}, 1, kError, {U, U, U}},
      {{"1e+"}, 1, kError, {U, U, U}},
      {{"e5"}, 1, kError, {U, U, U}},
      {{"+"}, 1, kError, {U, U, U}},
      {{"-."}, 1, kError, {U, U, U}},
      {{"0x10"}, 1, kError, {U, U, U}},
      {{"1.5q"}, 1, kError, {U, U, U}},
      {{"1;2"}, 1, kError, {U, U, U}},
      {{"1\r"}, 1, kError, {U, U, U}},
      {{std::string("1\0", 2)}, 1, kError, {U, U, U}},
      // repeat counts
      {{"0*5"}, 1, kError, {U, U, U}},
      {{"*5"}, 1, kError, {U, U, U}},
      {{"-2*5"}, 1, kError, {U, U, U}},
      {{"2*x"}, 1, kError, {U, U, U}},
      {{"2**5"}, 1, kError, {U, U, U}},
      // too large for a 32-bit real
      {{"1e39"}, 1, kError, {U, U, U}},
      {{"-3.5e38"}, 1, kError, {U, U, U}},
      {{"1000000000000000000000000000000000000000"}, 1, kError, {U, U, U}},
      {{"1e99999999999999999999"}, 1, kError, {U, U, U}},
      // once the count is reached the rest of the line does not matter
      {{"1 2 3 abc"}, 3, kOk, {1, 2, 3}},
  });
}

TEST(FreeFormReader, EndOfFile) {
  Check({
      {{}, 1, kEof, {U, U, U}},
      {{"1 2"}, 3, kEof, {1, 2, U}},
      {{"1", "", ""}, 2, kEof, {1, U, U}},
  });
}

TEST(FreeFormReader, NextReadStartsOnTheNextLine) {
  Lines source({"1 2 3", "4 5", "6"});
  float a = 0;
  float b = 0;
  ASSERT_EQ(ReadFreeForm(source, 1, {&a}), kOk);
  ASSERT_EQ(ReadFreeForm(source, 2, {&a, &b}), kOk);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 5);
  // a read of no numbers passes over one line
  Lines skip({"header", "9"});
  ASSERT_EQ(ReadFreeForm(skip, 0, {}), kOk);
  ASSERT_EQ(ReadFreeForm(skip, 1, {&a}), kOk);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(ReadFreeForm(skip, 0, {}), kEof);
}

TEST(FreeFormReader, RoundsTheDecimalTextOnceToTheTarget) {
  // Just above the half-way point between 1 and the next float: read through
  // a double it would become the half-way double and round down to 1.
  Lines source({"1.00000005960464478 0.1 0.1 1e39 1e-320"});
  float f = 0;
  double d = 0;
  float f2 = 0;
  double big = 0;
  double tiny = 0;
  ASSERT_EQ(ReadFreeForm(source, 5, {&f, &d, &f2, &big, &tiny}), kOk);
  EXPECT_EQ(f, std::nextafter(1.0F, 2.0F));
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(f2, 0.1F);
  EXPECT_EQ(big, 1e39);
  EXPECT_EQ(tiny, 1e-320);
  Lines too_big({"1e309"});
  EXPECT_EQ(ReadFreeForm(too_big, 1, {&d}), kError);
}

// A value read in both precisions is each the text rounded once: the single
// one is what a 32-bit target alone would hold, not the double rounded again.
TEST(FreeFormReader, BothPrecisionsRoundTheTextEachOnce) {
  Lines source({"1.00000005960464478, ,-2.5 1e39"});
  float single[3] = {U, U, U};
  double full[3] = {-1.0, -1.0, -1.0};
  const auto both = [&](int i) { return SingleAndDouble{&single[i], &full[i]}; };
  ASSERT_EQ(ReadFreeForm(source, 3, {both(0), both(1), both(2)}), kOk);
  EXPECT_EQ(single[0], std::nextafter(1.0F, 2.0F));
  EXPECT_EQ(full[0], 1.00000005960464478);
  EXPECT_EQ(single[1], U);  // an empty value leaves both
  EXPECT_EQ(full[1], -1.0);
  EXPECT_EQ(single[2], -2.5F);
  EXPECT_EQ(full[2], -2.5);
  // Too large for single precision: refused, though a double would hold it.
  Lines too_big({"1e39"});
  EXPECT_EQ(ReadFreeForm(too_big, 1, {both(0)}), kError);
  EXPECT_EQ(full[0], 1.00000005960464478);
}

TEST(FreeFormReader, TextSource) {
  TextLineSource impedance("  50.0   ");
  float rc = 0;
  EXPECT_EQ(ReadFreeForm(impedance, 1, {&rc}), kOk);
  EXPECT_EQ(rc, 50.0F);
  EXPECT_EQ(ReadFreeForm(impedance, 1, {&rc}), kEof);
  TextLineSource blank("     ");
  EXPECT_EQ(ReadFreeForm(blank, 1, {&rc}), kEof);
  EXPECT_EQ(rc, 50.0F);
}

TEST(FreeFormReader, MoreNumbersThanTargetsIsAProgrammingError) {
  Lines source({"1 2"});
  float a = 0;
  EXPECT_THROW(ReadFreeForm(source, 2, {&a}), std::invalid_argument);
}

TEST(FreeFormReader, AnyBytesEndInOneOfTheThreeResults) {
  // Lines of random bytes weighted towards the characters that mean something.
  using namespace std::string_literals;
  const std::string alphabet = "0123456789+-.eEdD*,/ \t\r\0xN'!"s;
  std::mt19937 random(12345);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> lines(1 + random() % 3);
    for (std::string& line : lines) {
      const std::size_t length = random() % 24;
      for (std::size_t i = 0; i < length; ++i) {
        line.push_back(random() % 8 == 0 ? static_cast<char>(random() % 256)
                                         : alphabet[random() % alphabet.size()]);
      }
    }
    Lines source(lines);
    float a = 0;
    double b = 0;
    float c = 0;
    const ReadResult result = ReadFreeForm(source, 3, {&a, &b, &c});
    EXPECT_TRUE(result == kOk || result == kEof || result == kError);
  }
}

}  // namespace
}  // namespace velor::text
