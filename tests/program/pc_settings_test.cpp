// The settings of this PC, kept in its registry rather than in the program
// folder: the hot keys that make a note or open the notes list from anywhere,
// and starting with Windows, both set in the properties dialog's first tab.
#include <gtest/gtest.h>

#include "dialogs/prop_tavlo.h"
#include "pc_settings/hot_keys.h"
#include "pc_settings/start_with_windows.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

using pc_settings::kRunKey;
using pc_settings::kRunValueName;
using pc_settings::kStartupApprovedKey;
using pc_settings::kTavloKey;

// With nothing stored in the registry, Ctrl+Alt+N makes a note and Ctrl+Alt+L opens the list. The
// tests below rely on these two as the defaults; M and Ctrl+Shift+F9 are keys that no default
// uses.
constexpr ui::ShortCut kCtrlAltN{'N', ui::ShortCut::kCtrl | ui::ShortCut::kAlt};
constexpr ui::ShortCut kCtrlAltL{'L', ui::ShortCut::kCtrl | ui::ShortCut::kAlt};
constexpr ui::ShortCut kCtrlAltM{'M', ui::ShortCut::kCtrl | ui::ShortCut::kAlt};
// 0x78 is the virtual-key code of F9. In the stored word the modifiers sit in the byte above the
// key, Shift as 0x100 and Ctrl as 0x200, so this key is kept as 0x378.
constexpr ui::ShortCut kCtrlShiftF9{0x78, ui::ShortCut::kCtrl | ui::ShortCut::kShift};

// The forms captioned so that are shown.
int ShownForms(HeadlessBackend& backend, const std::string& caption) {
  // A form that exists but is hidden does not count, so 0 means that the user sees none, not that
  // none was created.
  int shown = 0;
  for (ui::Form* form : backend.forms)
    if (form->Caption() == caption && form->Visible()) ++shown;
  return shown;
}

// Opens 設, lets the user act in the dialog, and ends it with the button.
void InPropertiesDialog(TavloRun& run, TfrmMain& main,
                        const std::function<void(TfrmPropTavlo&)>& user,
                        ui::SpeedButton TfrmPropTavlo::*ending) {
  // The click on btProp below runs the dialog to its end before it returns, and this handler plays
  // the user's part meanwhile. That is why it can capture everything by reference. The ending is a
  // pointer to a member because the dialog it belongs to exists only once the handler is called.
  run.backend.onModal = [&](ui::Form& form) {
    TfrmPropTavlo& d = PropTavlo(form);
    user(d);
    UserClick(d.*ending);
  };
  UserClick(main.btProp);
  // The handler refers to this call's parameters, so it must not stay behind for a dialog opened
  // later by other means.
  run.backend.onModal = nullptr;
}

// Each case gets its own folder and run, so exactly one note exists when the key is pressed: two
// notes afterwards mean that the key made one, and one note means that it did not.
TEST(HotKeys, EachKeyActsFromAnywhere) {
  const struct {
    const char* what;
    ui::ShortCut key;
    bool makesNote;
    bool opensList;
  } cases[] = {
      {"Ctrl+Alt+N", kCtrlAltN, true, false},
      {"Ctrl+Alt+L", kCtrlAltL, false, true},
  };
  for (const auto& c : cases) {
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& before = NewNote(main, "前からある付箋");
      main.StartEdit(before);  // the user is busy in another note
      ASSERT_TRUE(run.backend.PressHotKey(c.key)) << c.what;
      EXPECT_EQ(main.FNoteList.size(), c.makesNote ? 2u : 1u) << c.what;
      EXPECT_EQ(ShownForms(run.backend, "付箋の一覧"), c.opensList ? 1 : 0) << c.what;
      // The rest looks at the new note, and the key for the list makes none.
      if (!c.makesNote) return;
      // As 新 makes it, in editing, in front, and written at once.
      TfrmTavlo& made = *main.FNoteList.back();
      EXPECT_TRUE(made.Visible());
      EXPECT_TRUE(made.reNaiyou.Visible()) << "the new note is in editing";
      EXPECT_FALSE(made.lbNaiyou.Visible());
      // The back of frontOrder is the frontmost form, so the new note has come in front of the one
      // being edited.
      EXPECT_EQ(run.backend.frontOrder.back(), &made);
      // A new note is placed 10 to the right of the one before it, so it does not cover that note
      // exactly.
      EXPECT_EQ(made.Left(), before.Left() + 10);
      // The file must exist while the program is still running; a note written only at the end
      // would be missing here.
      EXPECT_TRUE(folder.Exists("Label" + std::to_string(made.Number()) + ".dat"));
    });
  }
}

TEST(HotKeys, ChangedOrSwitchedOffInTheDialogAndKeptForThisPcNotInTheFolder) {
  ProgramFolder folder;
  // Declared outside the block because the first run's own registry goes away with that run; the
  // copy carries the stored keys over to the next start.
  HeadlessRegistry registry;
  {
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      // キャンセル discards what was pressed.
      InPropertiesDialog(run, main, [&](TfrmPropTavlo& d) {
        EXPECT_EQ(d.hkNewNote.Value(), kCtrlAltN);
        EXPECT_EQ(d.hkNotesList.Value(), kCtrlAltL);
        // The keys reach no one while the dialog is open: the user may
        // press them into its fields.
        EXPECT_TRUE(run.backend.hotKeys.empty());
        UserSetHotKey(d.hkNewNote, kCtrlShiftF9);
        EXPECT_TRUE(d.btKousin.Enabled());
      }, &TfrmPropTavlo::btCancel);
      // The old key still works after キャンセル. This press also makes a note, which is why the notes
      // are counted only further down.
      EXPECT_TRUE(run.backend.PressHotKey(kCtrlAltN));

      InPropertiesDialog(run, main, [&](TfrmPropTavlo& d) {
        UserSetHotKey(d.hkNewNote, kCtrlShiftF9);
        // An empty shortcut switches the key off. It is stored as 0, which differs from storing
        // nothing: with no value the default would come back.
        UserSetHotKey(d.hkNotesList, {});
      }, &TfrmPropTavlo::btOk);
      size_t notes = main.FNoteList.size();
      EXPECT_FALSE(run.backend.PressHotKey(kCtrlAltN));
      EXPECT_FALSE(run.backend.PressHotKey(kCtrlAltL));
      EXPECT_TRUE(run.backend.PressHotKey(kCtrlShiftF9));
      EXPECT_EQ(main.FNoteList.size(), notes + 1);
    });
    const HeadlessRegistry::Value* newNote = run.registry.Find(kTavloKey, "NewNoteHotKey");
    const HeadlessRegistry::Value* list = run.registry.Find(kTavloKey, "NotesListHotKey");
    ASSERT_TRUE(newNote && list);
    // 0x378 is 0x200 for Ctrl, 0x100 for Shift and 0x78 for F9.
    EXPECT_EQ(newNote->number, 0x378u);  // Ctrl+Shift, F9: the hot-key control's word
    EXPECT_EQ(list->number, 0u);
    registry = run.registry;
    std::string settings = folder.Read("tavlo.xxx");
    EXPECT_EQ(settings.find("F9"), std::string::npos);
  }
  // The next start takes them from this PC's registry.
  TavloRun next(folder);
  // The registry has to be filled before Run, since the keys are taken from it at the start.
  next.registry = registry;
  next.Run([&](TfrmMain&) {
    // One key only: the list's was stored as 0 and is not registered at all.
    ASSERT_EQ(next.backend.hotKeys.size(), 1u);
    EXPECT_EQ(next.backend.hotKeys[0].key, kCtrlShiftF9);
  });
  // On another PC sharing the folder they are the defaults.
  TavloRun otherPc(folder);
  // This run has the same folder but an empty registry, so both default keys are registered.
  otherPc.Run([&](TfrmMain&) { EXPECT_EQ(otherPc.backend.hotKeys.size(), 2u); });
}

TEST(HotKeys, UpdateAppliesThemAtOnceAndTheDialogGivesThemBackWhenItCloses) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    InPropertiesDialog(run, main, [&](TfrmPropTavlo& d) {
      UserSetHotKey(d.hkNotesList, kCtrlAltM);
      UserClick(d.btKousin);
      // 更新 writes the key while the dialog is still open, so the キャンセル that ends it cannot take
      // the key back. The key starts to work once the dialog has closed, as the presses below
      // show.
      EXPECT_EQ(run.registry.Find(kTavloKey, "NotesListHotKey")->number, kCtrlAltM.Word());
    }, &TfrmPropTavlo::btCancel);
    EXPECT_TRUE(run.backend.PressHotKey(kCtrlAltM));
    EXPECT_TRUE(run.backend.PressHotKey(kCtrlAltN));
  });
}

TEST(HotKeys, AKeyAnotherProgramHoldsIsToldOnceAfterTheWindowShowsAndTheOtherWorks) {
  ProgramFolder folder;
  TavloRun run(folder);
  // N is held from the start. M is held as well, for the last step, where the user changes to
  // another key that is already taken.
  run.backend.heldByOthers = {kCtrlAltN, kCtrlAltM};
  // Counts the boxes by a piece of their text, so other messages would not disturb the count.
  auto told = [&] {
    int boxes = 0;
    for (const auto& m : run.backend.messages)
      if (m.text.find("ほかのプログラムが使っている") != std::string::npos) ++boxes;
    return boxes;
  };
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(told(), 0) << "not before the main window shows";
    // The box is put off until the clock moves on, so time has to pass before it can be counted.
    run.backend.Advance(1000);
    ASSERT_EQ(told(), 1);
    const std::string& text = run.backend.messages.back().text;
    EXPECT_NE(text.find("Ctrl+Alt+N（新規付箋）"), std::string::npos) << text;
    // Only the key that failed is named; L was registered and works, as the press below shows.
    EXPECT_EQ(text.find("Ctrl+Alt+L"), std::string::npos) << text;
    EXPECT_TRUE(run.backend.PressHotKey(kCtrlAltL));
    EXPECT_FALSE(run.backend.PressHotKey(kCtrlAltN));
    run.backend.Advance(5000);
    // OK with the key still held: tried again, not told again.
    InPropertiesDialog(run, main, [](TfrmPropTavlo&) {}, &TfrmPropTavlo::btOk);
    // Still one box after both the five seconds of waiting and the OK, which tried the held key
    // again.
    EXPECT_EQ(told(), 1);
    // Another key that is held is told, once the dialog has closed.
    InPropertiesDialog(run, main, [&](TfrmPropTavlo& d) { UserSetHotKey(d.hkNewNote, kCtrlAltM); },
                       &TfrmPropTavlo::btOk);
    ASSERT_EQ(told(), 2);
    EXPECT_NE(run.backend.messages.back().text.find("Ctrl+Alt+M"), std::string::npos);
  });
}

// A stored number counts only if it is 0 or a key with modifiers that the control could have
// given; anything else falls back to the default. The value with bits past the word has a valid
// Ctrl+Alt+M in its low 16 bits, so expecting N there shows that the number is refused and not cut
// down to 16 bits.
TEST(HotKeys, ARegistryValueNoControlCouldHoldGivesTheDefault) {
  const struct {
    const char* what;
    std::optional<std::uint32_t> stored;
    ui::ShortCut key;
  } cases[] = {
      {"none stored", std::nullopt, kCtrlAltN},
      {"0: switched off", 0u, {}},
      {"Ctrl+Shift+F9", 0x378u, kCtrlShiftF9},
      {"N with no modifier", 'N', kCtrlAltN},
      {"Shift+N", 0x100u | 'N', kCtrlAltN},
      {"bits past the word", 0x10000u | kCtrlAltM.Word(), kCtrlAltN},
      {"an unknown modifier", 0x800u | 'N', kCtrlAltN},
  };
  for (const auto& c : cases) {
    HeadlessRegistry registry;
    // The first case writes nothing, so it tests a missing value and not a zero.
    if (c.stored) registry.WriteNumber(kTavloKey, "NewNoteHotKey", *c.stored);
    pc_settings::HotKeys keys;
    keys.Load(&registry);
    EXPECT_EQ(keys.Key(pc_settings::HotKeyUse::NewNote), c.key) << c.what;
    // Each key is loaded by itself: a bad value for the new note leaves the list's key at its own
    // default.
    EXPECT_EQ(keys.Key(pc_settings::HotKeyUse::NotesList), kCtrlAltL) << c.what;
  }
}

// ---- Starting with Windows ----

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Only a to z change. The bytes of multi-byte characters lie outside that range and stay as they
// are, so a path with Japanese letters is not damaged.
std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The length is given because the bytes contain zeros; without it the string would end at the
// first one.
const std::string kSwitchedOff("\x03\0\0\0\x10\x20\x30\x40\x50\x60\x70\x01", 12);
const std::string kSwitchedOn("\x02\0\0\0\0\0\0\0\0\0\0\0", 12);
constexpr char kOtherCopy[] = "/media/usb/Tavlo/tavlo.exe";

TEST(StartWithWindows, TheCheckBoxShowsWhetherWindowsStartsThisVeryProgramAndOkMakesItSo) {
  struct Case {
    const char* what;
    // Sets up the registry and the Startup folder before the program starts.
    std::function<void(TavloRun&)> before;
    bool shown;
    // Unchecked, the entry stays: it is another copy's.
    bool entryStaysWhenOff = false;
  };
  const Case cases[] = {
      {"nothing", [](TavloRun&) {}, false},
      {"the entry, quoted",
       [](TavloRun& r) { r.registry.SetText(kRunKey, kRunValueName, Quoted(r.ExePath())); }, true},
      {"the entry unquoted, in other letters' case, with an argument",
       [](TavloRun& r) { r.registry.SetText(kRunKey, kRunValueName, UpperAscii(r.ExePath()) + " /min"); },
       true},
      {"another copy's entry",
       [](TavloRun& r) { r.registry.SetText(kRunKey, kRunValueName, Quoted(kOtherCopy)); }, false,
       true},
      {"the entry, switched off in the start-up list",
       [](TavloRun& r) {
         // The entry itself is right, but the start-up list has it switched off, so Windows would
         // not start the program and the box must be unchecked.
         r.registry.SetText(kRunKey, kRunValueName, Quoted(r.ExePath()));
         r.registry.SetBinary(kStartupApprovedKey, kRunValueName, kSwitchedOff);
       },
       false},
      {"the entry, switched on in the start-up list",
       [](TavloRun& r) {
         r.registry.SetText(kRunKey, kRunValueName, Quoted(r.ExePath()));
         r.registry.SetBinary(kStartupApprovedKey, kRunValueName, kSwitchedOn);
       },
       true},
      {"a shortcut to it in the Startup folder",
       [](TavloRun& r) { r.startupFolder.shortcuts = {{"C:\\Startup\\Tavlo.lnk", r.ExePath()}}; },
       true},
      {"a shortcut to another copy",
       [](TavloRun& r) { r.startupFolder.shortcuts = {{"C:\\Startup\\Tavlo.lnk", kOtherCopy}}; },
       false},
      {"another copy's entry and a shortcut to it",
       [](TavloRun& r) {
         // Here the box is checked because of the shortcut alone. Unchecking it must remove the
         // shortcut yet leave the other copy's entry.
         r.registry.SetText(kRunKey, kRunValueName, Quoted(kOtherCopy));
         r.startupFolder.shortcuts = {{"C:\\Startup\\Tavlo.lnk", r.ExePath()}};
       },
       true, true},
  };
  // Each case is run twice, once ending with the box checked and once unchecked, whatever it
  // showed at first.
  for (const Case& c : cases)
    for (bool on : {true, false}) {
      std::string what = std::string(c.what) + (on ? ", checked" : ", unchecked");
      ProgramFolder folder;
      TavloRun run(folder);
      c.before(run);
      std::string entryBefore = run.registry.ReadText(kRunKey, kRunValueName).value_or("");
      // Added after the case's setup, because some cases assign the whole list and would wipe it
      // out.
      run.startupFolder.shortcuts.push_back({"C:\\Startup\\Other.lnk", "C:\\Other\\other.exe"});
      std::vector<std::string> othersBefore;
      for (const auto& shortcut : run.startupFolder.shortcuts)
        if (shortcut.target != run.ExePath()) othersBefore.push_back(shortcut.target);
      run.Run([&](TfrmMain& main) {
        InPropertiesDialog(run, main, [&](TfrmPropTavlo& d) {
          EXPECT_EQ(d.cbWindowsStart.Caption(), "Windowsの起動時に開始する");
          EXPECT_EQ(d.cbWindowsStart.Checked(), c.shown) << what;
          // Clicked only when the box differs from the wanted state, so half of the runs press OK
          // without touching it. Even then OK must bring the registry and the shortcuts into
          // order.
          if (d.cbWindowsStart.Checked() != on) UserClick(d.cbWindowsStart);
        }, &TfrmPropTavlo::btOk);
        // Read afresh at the next opening.
        InPropertiesDialog(run, main, [&](TfrmPropTavlo& d) {
          EXPECT_EQ(d.cbWindowsStart.Checked(), on) << what;
        }, &TfrmPropTavlo::btCancel);
      });
      std::optional<std::string> entry = run.registry.ReadText(kRunKey, kRunValueName);
      if (on) {
        // Whatever was there before, checked means one quoted entry for this program: the unquoted
        // one loses its argument, another copy's is replaced, and a shortcut gives way to an
        // entry.
        EXPECT_EQ(entry, Quoted(run.ExePath())) << what;
        // Checking the box also has to lift a switch-off in the start-up list, or the new entry
        // would have no effect.
        EXPECT_FALSE(pc_settings::SwitchedOff(run.registry.ReadBytes(kStartupApprovedKey, kRunValueName)))
            << what;
      } else if (c.entryStaysWhenOff) {
        EXPECT_EQ(entry, entryBefore) << what;
      } else {
        EXPECT_FALSE(entry) << what;
      }
      // Never twice: no shortcut to this program is left either way; others stay.
      std::vector<std::string> targets;
      for (const auto& shortcut : run.startupFolder.shortcuts) targets.push_back(shortcut.target);
      EXPECT_EQ(targets, othersBefore) << what;
      // Nothing of it goes into the folder's files.
      for (const auto& [name, bytes] : folder.Files())
        EXPECT_EQ(bytes.find("tavlo.exe"), std::string::npos) << what << ": " << name;
    }
}

TEST(StartWithWindows, CancelLeavesItAndAFailedWriteIsToldWhileTheOtherSettingsAreKept) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    InPropertiesDialog(run, main, [&](TfrmPropTavlo& d) { UserClick(d.cbWindowsStart); },
                       &TfrmPropTavlo::btCancel);
    EXPECT_FALSE(run.registry.ReadText(kRunKey, kRunValueName));
    EXPECT_TRUE(run.backend.messages.empty());

    // From here on writes to the registry fail, while the settings file can still be written.
    run.registry.readOnly = true;
    InPropertiesDialog(run, main, [&](TfrmPropTavlo& d) {
      UserClick(d.cbWindowsStart);
      // The width goes through the same OK as the failing check box, to show that the failure does
      // not hold back the rest.
      UserType(d.edHaba, "250");
    }, &TfrmPropTavlo::btOk);
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_NE(run.backend.messages[0].text.find("書き込めませんでした"), std::string::npos);
    EXPECT_FALSE(run.registry.ReadText(kRunKey, kRunValueName));
    EXPECT_EQ(main.FDefaultWidth, 250);
  });
  EXPECT_EQ(format::LineList::Parse(folder.Read("tavlo.xxx")).Get(1), "250");
}

// A quoted command ends at the closing quote, or at the end of the text if there is none. An
// unquoted one may contain spaces, so it ends at an .exe followed by a space or by nothing: in
// C:\tools.exe.d\tavlo.exe the first .exe is followed by a dot and does not end it.
TEST(StartWithWindows, TheProgramARunEntryStarts) {
  const struct {
    const char* command;
    const char* program;
  } cases[] = {
      {"\"C:\\Program Files\\Tavlo\\tavlo.exe\"", "C:\\Program Files\\Tavlo\\tavlo.exe"},
      {"\"C:\\Program Files\\Tavlo\\tavlo.exe\" /min", "C:\\Program Files\\Tavlo\\tavlo.exe"},
      {"  C:\\Program Files\\Tavlo\\tavlo.exe /min", "C:\\Program Files\\Tavlo\\tavlo.exe"},
      {"C:\\Tavlo\\TAVLO.EXE", "C:\\Tavlo\\TAVLO.EXE"},
      {"C:\\tools.exe.d\\tavlo.exe", "C:\\tools.exe.d\\tavlo.exe"},
      {"\"C:\\unterminated\\tavlo.exe", "C:\\unterminated\\tavlo.exe"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pc_settings::CommandProgram(c.command), c.program) << c.command;

  // Slashes of both kinds are equal, and so are upper and lower case, for full-width and accented
  // letters too. The whole path must agree: a longer name that merely begins the same is another
  // file.
  EXPECT_TRUE(pc_settings::SamePath("C:\\Tavlo\\tavlo.exe", "c:/TAVLO/Tavlo.EXE"));
  EXPECT_TRUE(pc_settings::SamePath("D:\\ｍｅｍｏ\\Çà\\tavlo.exe", "d:\\ＭＥＭＯ\\çÀ\\TAVLO.exe"));
  EXPECT_FALSE(pc_settings::SamePath("C:\\付箋\\tavlo.exe", "C:\\付箋2\\tavlo.exe"));
  EXPECT_FALSE(pc_settings::SamePath("C:\\Tavlo\\tavlo.exe", "C:\\Tavlo\\tavlo.exe.bak"));
}

}  // namespace
}  // namespace tavlo::testing
