/*
 * Drives DODIALOG with an in-memory setup dialog and a scripted user. A SetupRun holds one action
 * per showing; its Run installs a factory that builds the dialog from kSetupDialogTemplate,
 * records how each showing opens and lets the matching action change controls and return a button.
 * Run has to come before the checks, since it fills both settings and seen. The last test uses a
 * bare platform instead, to have no dialog at all.
 */
#include "driver/setup_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory_dialog.h"
#include "platform/setup_dialog_template.h"
#include "support/scripted_platform.h"

namespace velor {
namespace {

using platform::MemoryDialog;
namespace setup = platform::setup;

// What the user sees when a showing opens: the two edits' states and texts.
struct Seen {
  bool impedance_enabled;
  bool file_name_enabled;
  std::string impedance;
  std::string file_name;
};

// Runs the setup with a user who does `showings[n]` in showing n + 1 and
// records what each showing offered.
struct SetupRun {
  using Showing = std::function<int(MemoryDialog&)>;
  explicit SetupRun(std::vector<Showing> user) : showings(std::move(user)) {}

  // One action per expected showing. Running out of them fails the test, but leftover ones go
  // unnoticed unless the test checks the size of seen.
  std::vector<Showing> showings;
  std::vector<Seen> seen;
  RunSettings settings;

  void Run() {
    testing::ScriptedPlatform platform;
    platform.dialog_factory = [this](int id) -> std::unique_ptr<platform::Dialog> {
      EXPECT_EQ(id, platform::kSetupDialogId);
      return std::make_unique<MemoryDialog>(
          platform::kSetupDialogTemplate, [this](MemoryDialog& d, int showing) {
            // Recorded before the action runs, so seen[1] shows how the second showing opened
            // after the first one's choices, not what the second action does.
            seen.push_back({d.IsEnabled(setup::kImpedanceEdit), d.IsEnabled(setup::kFileNameEdit),
                            d.TextOf(setup::kImpedanceEdit), d.TextOf(setup::kFileNameEdit)});
            // Showings count from 1, so showing 2 runs showings[1]. With a single action scripted,
            // showing 2 fails the test and presses OK instead of indexing past the end.
            if (static_cast<std::size_t>(showing) > showings.size()) {
              ADD_FAILURE() << "unexpected showing " << showing;
              return int{platform::kOk};
            }
            return showings[static_cast<std::size_t>(showing) - 1](d);
          });
    };
    DODIALOG(settings, platform);
    EXPECT_TRUE(platform.text_lines.empty());
  }
};

int PressOk(MemoryDialog&) { return platform::kOk; }

// Returns an action that selects both list texts and presses the button. It captures the views,
// not their characters, so the text must outlive the run, as the literals used here do.
SetupRun::Showing Choose(std::string_view input, std::string_view output,
                         int button = platform::kOk) {
  return [=](MemoryDialog& d) {
    EXPECT_TRUE(d.ChooseItem(setup::kInputList, input));
    EXPECT_TRUE(d.ChooseItem(setup::kOutputList, output));
    return button;
  };
}

TEST(SetupDialog, OkWithoutChangesGivesTheDefaults) {
  SetupRun run{{PressOk}};
  run.Run();
  const RunSettings& s = run.settings;
  EXPECT_EQ(s.INPUTTEXT.view(), "f, Re(S11), Im(S11)");
  EXPECT_EQ(s.INPUTTYPE, 1);
  // The field has a fixed width: the 15 characters of the list text are padded with blanks to 19.
  EXPECT_EQ(s.OUTPUTTEXT.view(), " no output file    ");
  EXPECT_EQ(s.RCTEXT.view(), "50.0                            ");
  EXPECT_EQ(s.OUTFILENAME.view(), "OUT.DAT                         ");
  EXPECT_TRUE(s.ONEPORT);
  EXPECT_FALSE(s.TWOPORT);
  EXPECT_FALSE(s.SETUPCANCELLED);
  ASSERT_EQ(run.seen.size(), 1U);
  EXPECT_FALSE(run.seen[0].impedance_enabled);
  EXPECT_FALSE(run.seen[0].file_name_enabled);
  EXPECT_EQ(s.OUTPUTLEVEL, 0);  // the driver maps the text, not the dialog
}

TEST(SetupDialog, ChoicesThatEnableAnEditBringASecondShowing) {
  struct Case {
    std::string_view input;
    std::string_view output;
    int type;
    // When false, the two flags below are not compared, because the loop skips the rest of such a
    // row.
    bool second_showing;
    bool impedance_enabled;  // in the last showing
    bool file_name_enabled;
  };
  const Case cases[] = {
      // impedance types enable the impedance edit
      {"f, Re(Zin), Im(Zin)", " no output file", 2, true, true, false},
      {"HP: ASCII Lotus 123", " no output file", 3, true, true, false},
      // a report enables the file-name edit
      {"f, Re(S11), Im(S11)", " short output", 1, true, false, true},
      {"f, Re(S11), Im(S11)", " long output", 1, true, false, true},
      // Touchstone types enable the impedance edit without asking for it
      {" Touchstone S 1port", " no output file", 4, false, false, false},
      {" Touchstone S 2port", " no output file", 5, false, false, false},
      {" Touchstone S 1port", " short output", 4, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " /" + std::string(c.output));
    // PressOk is scripted even for rows that expect one showing, so an unwanted second showing
    // ends normally and the size check below catches it.
    SetupRun run{{Choose(c.input, c.output), PressOk}};
    run.Run();
    EXPECT_EQ(run.settings.INPUTTYPE, c.type);
    EXPECT_EQ(run.settings.INPUTTEXT.view(), c.input);
    EXPECT_EQ(run.settings.OUTPUTTEXT.trimmed(), c.output);
    ASSERT_EQ(run.seen.size(), c.second_showing ? 2U : 1U);
    if (!c.second_showing) continue;
    EXPECT_EQ(run.seen[1].impedance_enabled, c.impedance_enabled);
    EXPECT_EQ(run.seen[1].file_name_enabled, c.file_name_enabled);
    EXPECT_EQ(run.seen[1].impedance, "50.0");
    EXPECT_EQ(run.seen[1].file_name, "OUT.DAT");
  }
}

// Whether another showing follows depends on the choices, not on the button: Zin with button 2
// still brings a second showing, and OK there leaves SETUPCANCELLED false.
TEST(SetupDialog, TheLastShowingsButtonDecidesCancel) {
  struct Case {
    const char* what;
    std::vector<SetupRun::Showing> showings;
    bool cancelled;
  };
  const Case cases[] = {
      {"cancel, nothing else needed", {Choose("f, Re(S11), Im(S11)", " no output file", 2)}, true},
      {"cancel in the second showing after OK",
       {Choose("f, Re(S11), Im(S11)", " short output"), [](MemoryDialog&) { return 2; }},
       true},
      {"cancel in the first showing, OK in the second",
       {Choose("f, Re(Zin), Im(Zin)", " no output file", 2), PressOk},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetupRun run{c.showings};
    run.Run();
    EXPECT_EQ(run.settings.SETUPCANCELLED, c.cancelled);
    EXPECT_EQ(run.seen.size(), c.showings.size());
  }
}

TEST(SetupDialog, TheSecondShowingsTypingReachesTheFields) {
  // The first action only makes choices that enable both edits; the typing waits for the second
  // showing because a disabled edit refuses it.
  SetupRun run{{Choose("f, Re(Zin), Im(Zin)", " long output"), [](MemoryDialog& d) {
                  EXPECT_TRUE(d.Type(setup::kImpedanceEdit, " 75 "));
                  EXPECT_TRUE(d.Type(setup::kFileNameEdit, ""));  // cleared
                  EXPECT_TRUE(d.Click(setup::kTwoPortRadio));
                  return platform::kOk;
                }}};
  run.Run();
  EXPECT_EQ(run.settings.RCTEXT.view(), " 75                             ");
  EXPECT_EQ(run.settings.OUTFILENAME.view(), std::string(32, ' '));  // accepted blank
  EXPECT_FALSE(run.settings.ONEPORT);
  EXPECT_TRUE(run.settings.TWOPORT);
}

TEST(SetupDialog, DisabledEditsTakeNoTyping) {
  SetupRun run{{[](MemoryDialog& d) {
    EXPECT_FALSE(d.Type(setup::kImpedanceEdit, "75"));
    EXPECT_FALSE(d.Type(setup::kFileNameEdit, "mine.txt"));
    return platform::kOk;
  }}};
  run.Run();
  EXPECT_EQ(run.settings.RCTEXT.trimmed(), "50.0");
  EXPECT_EQ(run.settings.OUTFILENAME.trimmed(), "OUT.DAT");
}

TEST(SetupDialog, ANewInputTypeInTheSecondShowingIsTheOneAnalysed) {
  // Echo and analysis must name the same type: the code follows the text.
  SetupRun run{{Choose("f, Re(S11), Im(S11)", " short output"), [](MemoryDialog& d) {
                  EXPECT_TRUE(d.ChooseItem(setup::kInputList, " Touchstone S 2port"));
                  return platform::kOk;
                }}};
  run.Run();
  EXPECT_EQ(run.settings.INPUTTEXT.view(), " Touchstone S 2port");
  // The first showing chose type 1, so a code kept from there would give 1 here instead of 5.
  EXPECT_EQ(run.settings.INPUTTYPE, 5);
}

TEST(SetupDialog, AMissingTemplateIsReportedAndChangesNothing) {
  testing::ScriptedPlatform platform;  // no dialog factory: the template cannot load
  RunSettings settings;
  // Set beforehand so that the false expected below proves that DODIALOG clears the flag even when
  // no dialog opens.
  settings.SETUPCANCELLED = true;
  DODIALOG(settings, platform);
  EXPECT_EQ(platform.text_lines,
            std::vector<std::string>{" error: resource (probably .fd file) not found "});
  EXPECT_FALSE(settings.SETUPCANCELLED);
  EXPECT_EQ(settings.INPUTTYPE, 0);
  // The field holds 19 NULs, not blanks, and the type is 0, whereas OK on an untouched dialog
  // gives a list text and type 1.
  EXPECT_EQ(settings.INPUTTEXT.view(), std::string(19, '\0'));
  EXPECT_FALSE(settings.ONEPORT);
  EXPECT_FALSE(settings.TWOPORT);
}

}  // namespace
}  // namespace velor
