/*
 * Turns fit records into report text: a table with a row for each record, and a heading for one
 * record's own block. Both take the number, band and neighbour from the record's place, or from a
 * default place where it has none. Rows and column heads repeat the same widths (6, 16, 12, 12,
 * 12, 11, 7), so a width changed in one must change in the other.
 */
#include "s21/resonance_table.h"

#include "text/c_number_text.h"

namespace velor {
namespace {

std::string Number(double value, int digits, int width) {
  return text::RightAligned(text::ScientificText(value, digits), width);
}

// The fit is tested first, so a record without one reads NOT FITTED even if it carries warnings.
std::string Verdict(const S21Record& record) {
  if (!record.fit) return "NOT FITTED";
  if (record.warnings.empty()) return "OK";
  return std::to_string(record.warnings.size()) +
         (record.warnings.size() == 1 ? " WARNING" : " WARNINGS");
}

}  // namespace

std::vector<std::string> ResonanceTableLines(const std::vector<S21Record>& records,
                                             const std::string& file) {
  std::vector<std::string> lines{
      "",
      " RESONANCES FOUND: " + std::to_string(records.size()),
      " DATA FILE: " + file,
      "",
      text::RightAligned("#", 6) + "  " + text::RightAligned("FL", 16) +
          text::RightAligned("QL", 12) + text::RightAligned("Qi", 12) +
          text::RightAligned("Qc", 12) + text::RightAligned("DEPTH", 11) +
          text::RightAligned("NEXT", 7) + "  VERDICT",
  };
  for (const S21Record& record : records) {
    const ResonancePlace place = record.place.value_or(ResonancePlace{});
    std::string line = text::RightAligned(std::to_string(place.index), 6);
    if (record.fit) {
      const S21Fit& fit = *record.fit;
      line += "  " + Number(fit.resonance.value, 9, 16) + Number(fit.loaded_q.value, 3, 12) +
              Number(fit.internal_q.value, 3, 12) + Number(fit.coupling_q.value, 3, 12);
    } else {
      // With no fitted FL, the middle of the band takes its column; the 36 blanks fill the three Q
      // columns of 12, which keeps DEPTH in place.
      const double centre = 0.5 * (place.band_low + place.band_high);
      line += "  " + Number(centre, 9, 16) + std::string(36, ' ');
    }
    line += Number(place.depth, 2, 11);
    line += text::RightAligned(place.neighbour > 0 ? std::to_string(place.neighbour) : "-", 7);
    line += "  " + Verdict(record);
    lines.push_back(line);
  }
  return lines;
}

std::string ResonanceBlockHeading(const S21Record& record) {
  const ResonancePlace place = record.place.value_or(ResonancePlace{});
  std::string line = " RESONANCE " + std::to_string(place.index) + " OF " +
                     std::to_string(place.count) + ": BAND " +
                     text::ScientificText(place.band_low, 9) + " TO " +
                     text::ScientificText(place.band_high, 9);
  // A pair also names its neighbour, so it is tested before the cut.
  if (place.paired) {
    line += ", FITTED WITH RESONANCE " + std::to_string(place.neighbour) + " AS A PAIR";
  } else if (place.neighbour > 0) {
    line += ", CUT AT RESONANCE " + std::to_string(place.neighbour);
  }
  return line;
}

}  // namespace velor
