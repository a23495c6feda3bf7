/*
 * Renders plot windows to SVG and reads the documents back with expat, so that the checks see what
 * a real XML reader sees. Each test draws into a window from ChartWindow, hands RenderSvg's string
 * to Parse and compares the elements, attributes and character content found. Well-formedness is
 * asserted first, because after a parse error the collected lists end where the error occurred.
 * The window maps 400 pixels to a world unit on both axes, which gives the expected pixel numbers.
 */
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/plot_window.h"

namespace velor::platform {
namespace {

// What a real XML parser reads from a document: whether it is well-formed,
// the elements by name with their attributes, and the character content of
// the text and title elements.
struct ParsedSvg {
  bool well_formed = false;
  std::string error;
  // Filled in step with attributes: names[i] and attributes[i] belong to the same element, in the
  // order of the start tags.
  std::vector<std::string> names;
  std::vector<std::map<std::string, std::string>> attributes;
  std::vector<std::string> texts;
  std::string title;

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : names) n += e == name;
    return n;
  }
  // The reference points into this object, or to a static empty map when no element has the name;
  // at() on that map throws std::out_of_range, so a missing element fails the test at the lookup.
  const std::map<std::string, std::string>& First(const std::string& name) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return attributes[i];
    }
    static const std::map<std::string, std::string> kNone;
    return kNone;
  }
};

ParsedSvg Parse(const std::string& document) {
  struct State {
    ParsedSvg parsed;
    // Null outside text and title elements. It may point into parsed.texts, whose growth can move
    // the strings, so each new text element sets it afresh.
    std::string* collecting = nullptr;
  } state;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attrs) {
        auto& s = *static_cast<State*>(data);
        s.parsed.names.emplace_back(name);
        auto& map = s.parsed.attributes.emplace_back();
        for (int i = 0; attrs[i] != nullptr; i += 2) map[attrs[i]] = attrs[i + 1];
        if (s.parsed.names.back() == "text") s.collecting = &s.parsed.texts.emplace_back();
        if (s.parsed.names.back() == "title") s.collecting = &s.parsed.title;
      },
      [](void* data, const XML_Char*) { static_cast<State*>(data)->collecting = nullptr; });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
    auto& s = *static_cast<State*>(data);
    // The parser may deliver one run of text in several calls, so the pieces are appended.
    if (s.collecting != nullptr) s.collecting->append(chars, static_cast<std::size_t>(length));
  });
  // The final 1 marks the end of the input, so an element left open counts as an error.
  state.parsed.well_formed =
      XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
  // The error code and line are read from the parser, so this must come before XML_ParserFree.
  if (!state.parsed.well_formed) {
    state.parsed.error = XML_ErrorString(XML_GetErrorCode(parser));
    state.parsed.error += " at line " + std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return state.parsed;
}

// A chart window as the plot sets it up.
PlotWindow ChartWindow() {
  PlotWindow window(10, 1600, 900);
  WindowConfig config;
  config.title = "PLOT  10";
  window.Configure(config);
  // The back colour comes before Clear(0), which records the clearing in the colour set at that
  // moment.
  window.SetBackColour(0xFFFFFF);
  window.Clear(0);
  window.SetDrawColour(0x000000);
  window.SetViewArea(50, 50, 1550, 850);
  window.SetWorldCoords(true, -2.75, 1.0, 1.0, -1.0);
  PlotWindow::LoadFontList();
  window.PickFont("t'arial'h22e");
  return window;
}

void Text(PlotWindow& window, double y, const std::string& text) {
  window.MovePen(-2.75, y);
  window.DrawTextAt(text);
}

TEST(SvgWriterTest, ChartIsWellFormedAndComplete) {
  PlotWindow window = ChartWindow();
  window.MovePen(-1.0, 0.0);
  window.DrawLineTo(1.0, 0.0);
  // The angle runs to 1609 * 0.004 = 6.436, just past a full turn, so the dots close a loop. Each
  // is 0.01 world units across, or 4 pixels.
  for (int i = 0; i < 1610; ++i) {
    const double x = -0.5 + 0.5 * std::cos(i * 0.004);
    const double y = 0.5 * std::sin(i * 0.004);
    window.MovePen(x, y);
    window.DrawEllipse(3, x - 0.005, y + 0.005, x + 0.005, y - 0.005);
  }
  window.DrawEllipse(2, -1.0, 1.0, 1.0, -1.0);
  window.DrawEllipse(2, 0.0, 0.5, 1.0, -0.25);
  Text(window, 0.5, "QL=          1234.5");

  const ParsedSvg svg = Parse(RenderSvg(window));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  ASSERT_FALSE(svg.names.empty());
  EXPECT_EQ(svg.names.front(), "svg");
  EXPECT_EQ(svg.First("svg").at("width"), "1600");
  EXPECT_EQ(svg.First("svg").at("height"), "900");
  EXPECT_EQ(svg.First("svg").at("viewBox"), "0 0 1600 900");
  EXPECT_EQ(svg.First("svg").at("font-family"), "Arial, 'Liberation Sans', Helvetica, sans-serif");
  EXPECT_EQ(svg.title, "PLOT  10");

  // the white window, then everything clipped to the view area
  EXPECT_EQ(svg.Count("clipPath"), 2);
  EXPECT_EQ(svg.Count("rect"), 3);  // two clip rectangles and the cleared window
  // An index in document order: an element added ahead of the cleared window's rectangle shifts
  // it.
  EXPECT_EQ(svg.attributes[8].at("fill"), "#ffffff");
  // The dots and the unit circle have equal radii. The last shape's box is 1 by 0.75 units, or 400
  // by 300 pixels, so it must come out as an ellipse.
  EXPECT_EQ(svg.Count("circle"), 1610 + 1);
  EXPECT_EQ(svg.Count("ellipse"), 1);
  EXPECT_EQ(svg.Count("path"), 1);
  // The unit circle, the ellipse and the text were drawn last, so the circle is third from the
  // end.
  const auto& unit_circle = svg.attributes[svg.names.size() - 3];
  EXPECT_EQ(unit_circle.at("cx"), "1150.5");
  EXPECT_EQ(unit_circle.at("cy"), "450.5");
  EXPECT_EQ(unit_circle.at("r"), "400");
  EXPECT_EQ(unit_circle.at("stroke"), "#000000");
  EXPECT_EQ(unit_circle.count("fill"), 0U);

  // the text keeps its blanks; its baseline lies an ascent below the top
  ASSERT_EQ(svg.texts.size(), 1U);
  EXPECT_EQ(svg.texts[0], "QL=          1234.5");
  const auto& text = svg.First("text");
  EXPECT_EQ(text.at("xml:space"), "preserve");
  EXPECT_EQ(text.at("x"), "50.5");
  EXPECT_EQ(text.at("y"), "270.42");  // 250.5 + 22 * 1854 / 2048
  EXPECT_EQ(text.at("font-size"), "22");
  EXPECT_EQ(text.at("font-weight"), "bold");
}

// Markup has to be escaped and come back unchanged, but a character such as U+0001 is illegal in
// XML 1.0 even as a reference, so it has to be replaced before writing.
TEST(SvgWriterTest, TextsFromFileNamesCannotBreakTheDocument) {
  struct Case {
    const char* name;
    std::string drawn;
    std::string read_back;  // UTF-8
  };
  const Case cases[] = {
      {"markup", "a<b>&\"c\"'d'</text>", "a<b>&\"c\"'d'</text>"},
      {"entity look-alike", "&amp;&#0;", "&amp;&#0;"},
      {"control bytes", "x\x01\x02\x1b[0m\x7fy",
       "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD[0m\xEF\xBF\xBDy"},
      {"unset field", std::string("name\0\0", 6), "name  "},
      {"Latin-1 name", "r\xE9sonateur.s1p", "r\xC3\xA9sonateur.s1p"},
      {"broken UTF-8", "\xF0\x9F\x93", "\xC3\xB0\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"CDATA end", "]]>", "]]>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotWindow window = ChartWindow();
    WindowConfig config;
    // The same bytes go through the title too; it is checked only by the document staying
    // well-formed.
    config.title = "PLOT <&> " + c.drawn;
    window.Configure(config);
    Text(window, 0.9, "Data file name = ");
    window.DrawTextAt(c.drawn);
    const ParsedSvg svg = Parse(RenderSvg(window));
    ASSERT_TRUE(svg.well_formed) << svg.error;
    ASSERT_EQ(svg.texts.size(), 2U);
    EXPECT_EQ(svg.texts[1], c.read_back);
  }
}

TEST(SvgWriterTest, ConnectedLinesShareOnePath) {
  PlotWindow window = ChartWindow();
  window.MovePen(0.0, 1.0);
  // Each line starts where the last one ended, so the 18 segments form one path with a single M.
  for (int i = 1; i <= 18; ++i) window.DrawLineTo(i / 18.0, 1.0 - i / 18.0);
  window.MovePen(0.0, -1.0);  // a new start: a new path
  window.DrawLineTo(1.0, -1.0);
  window.SetDrawColour(0x0000FF);  // a new colour: a new path
  // Starts at the pen, (1, -1), so only the colour separates this line from the one before.
  window.DrawLineTo(1.0, 0.0);

  const ParsedSvg svg = Parse(RenderSvg(window));
  ASSERT_TRUE(svg.well_formed) << svg.error;
  ASSERT_EQ(svg.Count("path"), 3);
  std::vector<std::map<std::string, std::string>> paths;
  for (std::size_t i = 0; i < svg.names.size(); ++i) {
    if (svg.names[i] == "path") paths.push_back(svg.attributes[i]);
  }
  const std::string& arc = paths[0].at("d");
  // rfind with position 0 matches at the start only, so this tests the prefix.
  EXPECT_EQ(arc.rfind("M1150.5 50.5 L", 0), 0U) << arc;
  EXPECT_EQ(std::count(arc.begin(), arc.end(), 'L'), 18);
  EXPECT_EQ(paths[1].at("d"), "M1150.5 850.5 L1550.5 850.5");
  EXPECT_EQ(paths[1].at("stroke"), "#000000");
  EXPECT_EQ(paths[2].at("d"), "M1550.5 850.5 L1550.5 450.5");
  EXPECT_EQ(paths[2].at("stroke"), "#ff0000");  // 0x0000FF is red
}

TEST(SvgWriterTest, FarCoordinatesStayNumbers) {
  PlotWindow window = ChartWindow();
  // The radius is 1e12 * 400 = 4e14 pixels, beyond the fixed notation and so written with an
  // exponent.
  window.DrawEllipse(2, -1e12, 1e12, 1e12, -1e12);
  const std::string document = RenderSvg(window);
  const ParsedSvg svg = Parse(document);
  ASSERT_TRUE(svg.well_formed) << svg.error;
  EXPECT_EQ(svg.First("circle").at("r"), "4.000000e+14");
  // Searches the whole document, so a title or text holding these letters would fail here too.
  EXPECT_EQ(document.find("nan"), std::string::npos);
  EXPECT_EQ(document.find("inf"), std::string::npos);
}

}  // namespace
}  // namespace velor::platform
