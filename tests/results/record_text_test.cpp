// How records become CSV rows and JSON objects.

#include "results/record_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "results/record_fields.h"
#include "results/results_format.h"

namespace velor::results {
namespace {

// A port whose values exercise the writers: a file name with a comma and quotes, floats that need
// many digits as doubles, a zero and two warnings. The tests change single fields of their own
// copy.
PortRecord APort() {
  PortRecord r;
  r.data_set = 2;
  r.port = 1;
  r.file = "/data/run 3/res,\"a\".s1p";
  r.points = 201;
  r.frequency_unit = "GHZ";
  r.result.FL = 9.5000477F;
  r.result.QL = 4000.0005F;
  r.result.DQL = 1.25F;
  r.result.Q0 = 7200.5F;
  r.result.DQ0 = 3.0F;
  r.result.K = 0.8F;
  r.result.DK = 1e-5F;
  r.result.KS = 0.0F;
  r.lossy = false;
  r.detuned_magnitude = 0.999F;
  r.warnings = {"RESULTS ARE NOT RELIABLE: DATA SCATTER DS = 0.250000E+00", "WARNING: two"};
  r.plot_number = 12;
  return r;
}

TEST(NumberText, ReadsBackToTheSameDouble) {
  // Covers both ends of the 32-bit range, from the largest magnitude down to the smallest
  // subnormal 1.4e-45, and both zeros.
  const float values[] = {4000.0005F, 0.1F, 1e-5F, -3.4028235e38F, 1.4e-45F, 0.0F, -0.0F, 123.0F};
  for (const float v : values) {
    SCOPED_TRACE(v);
    const std::string text = NumberText(v);
    double back = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(error, std::errc());
    // The number must take up the whole text; from_chars would otherwise stop at a stray character
    // and still report success.
    EXPECT_EQ(end, text.data() + text.size());
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(back), std::signbit(v));
    EXPECT_EQ(back, static_cast<double>(v));
  }
  EXPECT_EQ(NumberText(0.5F), "0.5");
  EXPECT_EQ(NumberText(std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_EQ(NumberText(INFINITY), "inf");
  EXPECT_EQ(NumberText(-INFINITY), "-inf");
}

TEST(CsvRow, OneCellPerColumnQuotedWhereNeeded) {
  EXPECT_EQ(CsvHeader(),
            "record,data_set,port,file,points,frequency_unit,FL,QL,DQL,Q0,DQ0,K,DK,KS,coupling,"
            "detuned_magnitude,K1,DK1,K2,DK2,warnings,fit_failure,plot,reading,band_width,"
            "band_points,line_loss_db,line_phase_slope,sigma_FL,sigma_QL,sigma_Q0,sigma_K");
  const std::string row = CsvRow(FieldsOf(APort()));
  // The comma in the file name forces quotes around the cell, and the quotes inside it are
  // doubled. K was stored as 0.8F and appears as the double it widens to, 0.800000011920929. The
  // two warnings share one cell, joined by "; ". The four empty cells before them are K1 to DK2,
  // and the nine at the end belong to a reading this port does not have.
  EXPECT_EQ(row, "port,2,1,\"/data/run 3/res,\"\"a\"\".s1p\",201,GHZ," + NumberText(9.5000477F) +
                     "," + NumberText(4000.0005F) + ",1.25,7200.5,3,0.800000011920929," +
                     NumberText(1e-5F) + ",0,lossless," + NumberText(0.999F) +
                     ",,,,,RESULTS ARE NOT RELIABLE: DATA SCATTER DS = 0.250000E+00; WARNING: "
                     "two,,12,,,,,,,,,");
  // A line end inside a cell is quoted too.
  PortRecord r = APort();
  r.file = "a\nb";
  EXPECT_NE(CsvRow(FieldsOf(r)).find(",\"a\nb\","), std::string::npos);
}

TEST(CsvRow, AFailedPortHasEmptyResultsAndItsReason) {
  PortRecord r = APort();
  r.warnings.clear();
  // The record still holds its FL, QL and the rest, so the reason alone must blank them. The 15
  // cells from FL to warnings come out empty, the coupling and the detuned magnitude among them,
  // while the plot number stays.
  r.fit_failure = "NOT ENOUGH DATA POINTS FOR THE FIT";
  EXPECT_EQ(CsvRow(FieldsOf(r)),
            "port,2,1,\"/data/run 3/res,\"\"a\"\".s1p\",201,GHZ,,,,,,,,,,,,,,,,"
            "NOT ENOUGH DATA POINTS FOR THE FIT,12,,,,,,,,,");
}

TEST(CsvRow, AveragesFillTheirOwnColumns) {
  AveragesRecord a;
  a.data_set = 4;
  a.file = "/d/two.s2p";
  a.QL = 4050.0F;
  a.DQL = 50.0F;
  a.Q0 = 1e4F;
  a.DQ0 = 20.0F;
  a.K1 = 1.5F;
  a.DK1 = 0.25F;
  a.K2 = INFINITY;
  a.DK2 = std::nanf("");
  // Averages have no port, points, unit or FL, and those cells stay empty so that the shared
  // columns line up. The couplings go to K1 and K2 and leave the single port's K empty; values
  // that are not finite are written as words.
  EXPECT_EQ(CsvRow(FieldsOf(a)),
            "averages,4,,/d/two.s2p,,,,4050,50,10000,20,,,,,,1.5,0.25,inf,nan,,,,,,,,,,,,");
}

TEST(JsonObject, AReadingBeyondTheClassicFitAddsTheValuesItGave) {
  PortRecord r = APort();
  r.reading.used = true;
  r.reading.description = "REFINED FIT WITH LINE LENGTH, LINE LOSS";
  r.reading.line_loss = true;
  // The loss and the slope each have a flag beside them; the fit band has none set here, so the
  // width given below must not be written.
  r.reading.line_loss_db = -28.75;
  r.reading.line_length = true;
  r.reading.phase_slope = std::numbers::pi / 4;  // radians per unit; written in degrees
  r.reading.statistical = true;
  r.reading.sigma_FL = 2e-6;
  r.reading.sigma_QL = 125.69134;
  r.reading.sigma_Q0 = 250.5;
  r.reading.sigma_K = 0.1;
  r.reading.band_width = 3.0;  // not given: no fit band was asked for
  const nlohmann::ordered_json object = nlohmann::ordered_json::parse(JsonObject(FieldsOf(r)));
  EXPECT_EQ(object["reading"], "REFINED FIT WITH LINE LENGTH, LINE LOSS");
  EXPECT_EQ(object["line_loss_db"].get<double>(), -28.75);
  // pi / 4 radians are 45 degrees, but the conversion may round in the last bit, hence the
  // comparison with a tolerance.
  EXPECT_DOUBLE_EQ(object["line_phase_slope"].get<double>(), 45.0);
  EXPECT_EQ(object["sigma_QL"].get<double>(), 125.69134);  // a double, to its last bit
  EXPECT_EQ(object["sigma_K"].get<double>(), 0.1);
  EXPECT_FALSE(object.contains("band_width"));
  EXPECT_FALSE(object.contains("band_points"));
  const std::string row = CsvRow(FieldsOf(r));
  // Cuts the row from the plot number on. The comma after 12 matters: the sigma 125.69134 further
  // right also starts with ",12". The description contains a comma and is therefore quoted, and
  // the two empty cells after it are the fit band.
  EXPECT_EQ(row.substr(row.rfind(",12,")),
            ",12,\"REFINED FIT WITH LINE LENGTH, LINE LOSS\",,,-28.75," +
                NumberText(std::numbers::pi / 4 * 180.0 / std::numbers::pi) +
                ",2e-06,125.69134,250.5,0.1");

  // Without a reading, none of its fields, whatever the record holds.
  r.reading.used = false;
  // The plot number closes the classic fields, so nothing of the reading may follow it.
  const std::vector<Field> classic = FieldsOf(r);
  EXPECT_EQ(classic.back().name, "plot");
}

TEST(JsonObject, FieldsInOrderWithNullsAndTextsForNonNumbers) {
  PortRecord r = APort();
  r.result.K = INFINITY;
  r.result.DK = std::nanf("");
  // The ordered kind of JSON object keeps the keys as they were written; the plain one sorts them,
  // and the check of the order below would mean nothing.
  const nlohmann::ordered_json object = nlohmann::ordered_json::parse(JsonObject(FieldsOf(r)));
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"record", "data_set", "port", "file", "points",
                                            "frequency_unit", "FL", "QL", "DQL", "Q0", "DQ0", "K",
                                            "DK", "KS", "coupling", "detuned_magnitude", "warnings",
                                            "fit_failure", "plot"}));
  EXPECT_EQ(object["file"], "/data/run 3/res,\"a\".s1p");
  EXPECT_EQ(object["QL"].get<double>(), static_cast<double>(4000.0005F));
  // JSON has no number for infinity or not-a-number, so these two become strings where the finite
  // fields are numbers.
  EXPECT_EQ(object["K"], "inf");
  EXPECT_EQ(object["DK"], "nan");
  EXPECT_TRUE(object["fit_failure"].is_null());
  EXPECT_EQ(object["warnings"].size(), 2U);
  // In JSON Lines each object takes one line, so a line end inside it would split the record.
  EXPECT_EQ(JsonObject(FieldsOf(r)).find('\n'), std::string::npos);
}

// Bytes that are not UTF-8 become lone surrogates U+DC80 + byte, as
// Python's os.fsdecode makes them: names stay distinct, and os.fsencode of
// the field read back gives the bytes.
TEST(JsonObject, AFileNameThatIsNotUtf8IsKeptDistinctAndReversible) {
  struct Case {
    std::string file;
    std::string json;
  };
  const Case cases[] = {
      {"/data/\xff\xfe.s1p", "\"/data/\\udcff\\udcfe.s1p\""},
      {"/data/\xff\xfd.s1p", "\"/data/\\udcff\\udcfd.s1p\""},
      {"/d/caf\xc3\xa9\xe9\"\x01.s1p", "\"/d/caf\xc3\xa9\\udce9\\\"\\u0001.s1p\""},
      {"/data/plain.s1p", "\"/data/plain.s1p\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PortRecord r = APort();
    r.file = c.file;
    const std::string object = JsonObject(FieldsOf(r));
    // The text is searched, not parsed, because the JSON parser used in the other tests refuses a
    // lone surrogate.
    EXPECT_NE(object.find(",\"file\":" + c.json + ","), std::string::npos) << object;
  }
}

// A text cell that a spreadsheet would run as a formula is made inert;
// numbers are left as they are.
TEST(CsvRow, FormulaLikeTextsAreInert) {
  struct Case {
    std::string unit;
    std::string cell;
  };
  // An apostrophe goes before a text that starts with =, +, -, @ or a tab, unless the whole text
  // is a number: "-2+3" gets one, "-1.5" does not. In "=1,2" the apostrophe comes first and the
  // comma then puts quotes around both.
  const Case cases[] = {
      {"=A1", "'=A1"},       {"+cmd", "'+cmd"}, {"-2+3", "'-2+3"}, {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},       {"-1.5", "-1.5"},  {"+2", "+2"},      {"GHZ", "GHZ"},
      {"=1,2", "\"'=1,2\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    PortRecord r = APort();
    r.frequency_unit = c.unit;
    // The unit follows the point count of 201, so the commas on both sides pin the whole cell.
    EXPECT_NE(CsvRow(FieldsOf(r)).find(",201," + c.cell + ","), std::string::npos)
        << CsvRow(FieldsOf(r));
  }
}

TEST(ResultsFormat, FromNameAndExtension) {
  EXPECT_EQ(ResultsFormatOfPath("a/b.csv"), ResultsFormat::kCsv);
  EXPECT_EQ(ResultsFormatOfPath("b.JSON"), ResultsFormat::kJson);
  EXPECT_EQ(ResultsFormatOfPath("x.y/b.jsonl"), ResultsFormat::kJsonLines);
  // Only the last part of the path counts, so a dot in a folder's name gives no format, and a name
  // that is nothing but ".csv" has no extension.
  EXPECT_EQ(ResultsFormatOfPath("x.csv/b"), std::nullopt);
  EXPECT_EQ(ResultsFormatOfPath(".csv"), std::nullopt);
  EXPECT_EQ(ResultsFormatOfPath("b.txt"), std::nullopt);
  EXPECT_EQ(ResultsFormatOfName("jsonl"), ResultsFormat::kJsonLines);
  // Names have to be in lower case, while the extension of a path is taken in either case.
  EXPECT_EQ(ResultsFormatOfName("JSON"), std::nullopt);
}

}  // namespace
}  // namespace velor::results

namespace velor::results {
namespace {

S21Record ANotch() {
  S21Record r;
  r.data_set = 3;
  r.file = "/d/kid.s2p";
  r.points = 1001;
  r.frequency_unit = "Hz";
  r.kind = ResonanceKind::kNotch;
  S21Fit fit;
  fit.kind = r.kind;
  // Each pair is a value and its sigma. The Qs agree with one another: 1 / 136000 + 1 / 294000 is
  // about 1 / 93000.
  fit.resonance = {5.9e9, 28.0};
  fit.loaded_q = {9.3e4, 87.0};
  fit.internal_q = {1.36e5, 153.0};
  fit.coupling_q = {2.94e5, 216.0};
  fit.coupling_q_abs = {2.93e5, 214.0};
  fit.mismatch_angle = {0.079, 6.5e-4};
  fit.amplitude = {2.06, 1e-4};
  fit.phase = {-3.0, 0.95};
  fit.delay = {3.9e-8, 2.6e-11};
  fit.coupling_1 = {0.5, 0.01};  // not a notch's: never written for one
  fit.residual = 2.7e-3;
  r.fit = fit;
  r.plot_number = 1;
  return r;
}

// An S21 run's file has columns of its own; each kind writes the fields it
// has, and a sweep that could not be fitted its reason with empty results.
TEST(S21Records, EachKindWritesItsOwnFields) {
  EXPECT_EQ(CsvHeader(RunRecords::kS21),
            "record,data_set,file,points,frequency_unit,resonance,FL,QL,Qi,Qc,Qc_abs,phi,K1,K2,"
            "couplings,amplitude,phase,delay,residual,warnings,fit_failure,plot,sigma_FL,sigma_QL,"
            "sigma_Qi,sigma_Qc,sigma_Qc_abs,sigma_phi,sigma_K1,sigma_K2,sigma_amplitude,"
            "sigma_phase,sigma_delay");

  const S21Record notch = ANotch();
  // A notch's couplings, set in the record or not, must be missing from the object altogether, not
  // present as null. The port, Q0 and DQL belong to the reflection records.
  const auto object = nlohmann::ordered_json::parse(JsonObject(FieldsOf(notch)));
  EXPECT_EQ(object["record"], "s21");
  EXPECT_EQ(object["resonance"], "notch");
  EXPECT_EQ(object["QL"].get<double>(), 9.3e4);
  EXPECT_EQ(object["sigma_phi"].get<double>(), 6.5e-4);
  EXPECT_EQ(object["delay"].get<double>(), 3.9e-8);
  for (const char* absent : {"K1", "K2", "couplings", "sigma_K1", "port", "Q0", "DQL"}) {
    EXPECT_FALSE(object.contains(absent)) << absent;
  }
  EXPECT_TRUE(object["fit_failure"].is_null());

  S21Record transmission = ANotch();
  transmission.kind = ResonanceKind::kTransmission;
  // The kind stands both in the record and in its fit, so the two are changed together. The K1 of
  // 0.5 that the notch kept back is now written.
  transmission.fit->kind = transmission.kind;
  transmission.fit->coupling_2 = {2.0, 0.02};
  transmission.fit->couplings_measured = true;
  // The row has to be asked for with the S21 columns; they differ from those of the port records,
  // whose header is the default.
  const std::string row = CsvRow(FieldsOf(transmission), RunRecords::kS21);
  // Qc_abs and phi are a notch's: their cells stay empty.
  EXPECT_NE(row.find(",transmission,5.9e+09,93000,136000,294000,,,0.5,2,S11 and S22,2.06,"),
            std::string::npos)
      << row;

  S21Record failed = ANotch();
  // Without a fit the kind is still known from the record, so the resonance cell stays filled. The
  // 14 cells from FL to warnings and the 11 sigmas are empty, and the plot number 0 is written as
  // 0.
  failed.fit.reset();
  failed.fit_failure = "THE FIT FAILED: THE POINTS LIE ON NO CIRCLE";
  failed.plot_number = 0;
  EXPECT_EQ(CsvRow(FieldsOf(failed), RunRecords::kS21),
            "s21,3,/d/kid.s2p,1001,Hz,notch,,,,,,,,,,,,,,,THE FIT FAILED: THE POINTS LIE ON NO "
            "CIRCLE,0,,,,,,,,,,,");
  const auto failed_object = nlohmann::ordered_json::parse(JsonObject(FieldsOf(failed)));
  // A result that could not be had is kept as null, so its key is still there to be read; its
  // sigma is left out.
  EXPECT_TRUE(failed_object["QL"].is_null());
  EXPECT_FALSE(failed_object.contains("sigma_QL"));
}

}  // namespace
}  // namespace velor::results
