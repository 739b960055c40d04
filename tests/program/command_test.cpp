// Other programs driving the running program through the command block and
// its message. The test plays the other program: it writes the block through
// the public header's layout and sends the message to the main window, as the
// platform would deliver it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "base/shift_jis.h"
#include "base/utf.h"
#include "format/component_stream.h"
#include "format/line_list.h"
#include "format/note_reader.h"
#include "format/note_text.h"
#include "support/command_client.h"
#include "support/failing_file_system.h"
#include "support/program_fixture.h"
#include "support/repeat.h"
#include "support/shift_jis_bytes.h"
#include "tavlo_command.h"

namespace tavlo::testing {
namespace {

using test::Sjis;

// Seven characters long. ExpectTextsReset subtracts that 7 from 255 as a bare number, so a version
// text of another length needs that line and the same sum in ReadWhole changed too.
constexpr char kVersion[] = "Ver1.33";

// What every command leaves in both text areas: Text1 the version text and
// zeros up to its last byte, Text2 zeros up to its last byte; the last bytes
// as they were.
void ExpectTextsReset(const TavloCommandBlock& block, char lastOfText1 = 0, char lastOfText2 = 0) {
  // Built with an explicit length, so zero bytes stay part of the strings. Built from the pointer
  // alone they would end at the first zero, and bytes left behind it would go unnoticed.
  std::string text1(block.Text1, 256), text2(block.Text2.Text, 256);
  // The sizes add up to the whole area: 7 bytes of version text, 255 - 7 = 248 zeros and the last
  // byte make 256. Byte 255 is passed in by the caller because a command leaves it as the client
  // wrote it.
  std::string expected1 = std::string(kVersion) + std::string(255 - 7, '\0') + lastOfText1;
  std::string expected2 = std::string(255, '\0') + lastOfText2;
  EXPECT_EQ(text1, expected1);
  EXPECT_EQ(text2, expected2);
}

// Gives a line as decoded text, counted from 0, whereas folder.Read gives the raw bytes. The tests
// below rely on these places: 0 left, 1 width, 2 top, 3 height, 4 flags, 5 timer, 6 colour, 7
// linked file, 8 key.
std::string Da2Line(const ProgramFolder& folder, int number, size_t line) {
  return format::LineList::Parse(folder.Read("Label" + std::to_string(number) + ".da2")).Get(line);
}

// The block is watched from three sides: its content before any command, what Handle shows after
// each one, and the moment it closes. That moment is caught through the settings file, which is
// written at exit while the block must still be open.
TEST(CommandBlock, LivesFromStartUpToExitAndHoldsTheMainWindowUntilACommandChangesIt) {
  ProgramFolder folder;
  TavloRun run(folder);
  {
    // Left over by a client that opened the block before the program started.
    std::unique_ptr<os::SharedBlock> early = run.sharedMemory.Create("Tavlo", 520);
    // A value other than zero in each byte, so that the zeros checked after the start have to come
    // from the program clearing the block and not from fresh memory.
    std::fill(early->Bytes().begin(), early->Bytes().end(), std::uint8_t{0xEE});
  }

  // Written at exit: the block must still be there, and gone after.
  struct SettingsWatch : os::PosixFileSystem {
    InMemorySharedMemory* memory = nullptr;
    bool blockOpenAtSettings = false;
    // Notes the state of the block at the moment the settings are written and then passes the
    // write on, so the file really appears. Each write of tavlo.xxx sets the flag anew, so the
    // value checked at the end is that of the last one, at exit.
    void WriteAtomic(const std::string& path, std::string_view bytes) override {
      if (ExtractFileName(path) == "tavlo.xxx") blockOpenAtSettings = !memory->Closed("Tavlo");
      os::PosixFileSystem::WriteAtomic(path, bytes);
    }
  } files;
  // Has to be set before Run, since WriteAtomic follows the pointer as soon as tavlo.xxx is
  // written.
  files.memory = &run.sharedMemory;
  run.files = &files;

  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    // The main window's own handle is what Handle shows while no command has put a note there; a
    // note's reference must differ from it, which the check after Create makes sure of.
    const std::uint32_t window = run.backend.WindowHandle(main);
    TavloCommandBlock block = client.Read();
    EXPECT_EQ(block.Handle, window);
    EXPECT_EQ(block.Code, 0);
    ExpectTextsReset(block);  // all zero but the version text

    // Create leaves the new note's reference in Handle. The version command that follows therefore
    // has something to replace, and its check for the window handle proves a real change.
    std::uint32_t note = client.Create(Sjis("メモ"));
    EXPECT_NE(note, 0u);
    EXPECT_NE(note, window);

    block =
        client.Send(TAVLO_CMD_VERSION, [](TavloCommandBlock& b) { PutText(b.Text2.Text, "x"); });
    EXPECT_EQ(block.Handle, window);
    EXPECT_EQ(block.Code, 0);
    ExpectTextsReset(block);

    // A reference written by the client is replaced as well.
    block = client.Send(TAVLO_CMD_VERSION, [&](TavloCommandBlock& b) { b.Handle = note; });
    // The version command takes no note: whatever the client put in Handle is overwritten with the
    // main window, even a reference that names an open note.
    EXPECT_EQ(block.Handle, window);
    EXPECT_FALSE(run.sharedMemory.Closed("Tavlo"));
  });
  // Together these two fix the order at exit: settings first with the block still open, then the
  // block closed by the time Run has returned.
  EXPECT_TRUE(files.blockOpenAtSettings);
  EXPECT_TRUE(run.sharedMemory.Closed("Tavlo"));
}

TEST(CommandBlock, WithoutTheBlockTheProgramRunsAsEver) {
  ProgramFolder folder;
  TavloRun run(folder);
  // Makes creating the block fail at the start. The program is expected to go on without a word to
  // the user, hence the check for an empty message list at the end.
  run.sharedMemory.failCreate = true;
  run.Run([&](TfrmMain& main) {
    // The return value tells whether the message was the program's own. The number next to it is
    // not taken, while the command message is taken even when there is no block behind it.
    EXPECT_FALSE(main.NotifyUserMessage(TAVLO_WM_NOTECOMMAND + 1, 0, 0));
    EXPECT_TRUE(main.NotifyUserMessage(TAVLO_WM_NOTECOMMAND, 0, 0));  // nothing to serve
    main.btNew.NotifyClick();
    EXPECT_EQ(main.FNoteList.size(), 1u);
  });
  EXPECT_TRUE(run.backend.messages.empty());
  EXPECT_TRUE(folder.Exists("tavlo.xxx"));
}

// All cases run against one program and one block, so each starts from what the previous command
// left there. That is how the version text in Text1 gets to act as a file name in the third case,
// just as it would for a client that fills in only the text.
TEST(CreateCommand, MakesASavedNoteWithTheTextAndHandsOutItsReference) {
  struct Case {
    // Text1 names the linked file and Text2 holds the note's text. An empty Text1 gives the file
    // name " ", which is how a note without a link is kept, in memory and on disk alike.
    const char* name;
    std::string text1;  // as the client leaves Text1 (Shift-JIS)
    std::string text2;  // Shift-JIS
    std::string caption;
    std::string fileName;                   // in memory and on line 7 of the ".da2" file
    char lastOfText1 = 0, lastOfText2 = 0;  // the last byte of each area, never cleared
  } cases[] = {
      {"short text, Text1 emptied", "", Sjis("買い物"), "買い物", " "},
      {"empty text: an empty note, not the default text", "", "", "", " "},
      {"Text1 as the program left it links \"Ver1.33\"", kVersion, "a", "a", kVersion},
      {"linked file", Sjis("C:\\Tools\\エディタ.exe"), "b", "b", "C:\\Tools\\エディタ.exe"},
      // Areas without a zero byte are read to their end and no further.
      {"Text2 full", "", std::string(256, 't'), std::string(256, 't'), " ", 0, 't'},
      {"Text1 full", std::string(256, 'p'), "next", "next", std::string(256, 'p'), 'p', 0},
  };
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::set<std::uint32_t> references;
    int number = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The block is read, changed and written back before the command is sent, so bytes that the
      // case does not touch keep the state the program left them in.
      TavloCommandBlock block = client.Read();
      // Skipped for the version text, because Text1 already holds it from the last answer. Writing
      // it again would hide a program that had not put it back.
      if (c.text1 != kVersion) PutText(block.Text1, c.text1);
      PutText(block.Text2.Text, c.text2);
      client.Write(block);
      block = client.Send(TAVLO_CMD_CREATE);
      ++number;
      // Stops the test when no note was made, because back() below needs a list that is not empty
      // and the number is used to find the note's files.
      ASSERT_EQ(main.FNoteList.size(), static_cast<size_t>(number));
      TfrmTavlo& note = *main.FNoteList.back();
      EXPECT_EQ(block.Code, TAVLO_RESULT_OK);
      EXPECT_NE(block.Handle, 0u);
      // insert reports false for a value already in the set, so this fails as soon as two notes of
      // the run share a reference.
      EXPECT_TRUE(references.insert(block.Handle).second) << "reference given twice";
      EXPECT_EQ(main.NoteByCommandReference(block.Handle), &note);
      // In the two cases with a full area byte 255 belongs to the text and is still there
      // afterwards: 't' in Text2 or 'p' in Text1. The other cases expect 0.
      ExpectTextsReset(block, c.lastOfText1, c.lastOfText2);
      // Cleared by hand, as a client that writes only the text would not.
      block.Text1[255] = block.Text2.Text[255] = 0;
      // Needed between the cases: without it the 't' of the full Text2 would still stand in byte
      // 255 when the next case expects a zero there.
      client.Write(block);
      EXPECT_EQ(note.lbNaiyou.Caption(), c.caption);
      EXPECT_EQ(note.FFileName, c.fileName);
      EXPECT_TRUE(note.Visible());
      EXPECT_FALSE(note.FSettingUp);
      // A new note's defaults: placed after the last note, default size and colour.
      EXPECT_EQ(note.Left(), (1024 - 177) / 2 + (number - 1) * 10);
      // Each note is put 10 pixels further right and down than the one before, starting from the
      // middle of a 1024 by 768 screen. With whole-number division the first lands at (423, 367)
      // and the third at (443, 387).
      EXPECT_EQ(note.Top(), (768 - 33) / 2 + (number - 1) * 10);
      EXPECT_EQ(note.Color(), 8454143);
      EXPECT_EQ(note.FExternalName, " ");
      // The client sent Shift-JIS, the note holds UTF-8 in memory, and the file is Shift-JIS
      // again: all three forms of the same text are compared in this test.
      EXPECT_EQ(folder.DatCaptionBytes(number), Sjis(c.caption));
      EXPECT_EQ(Da2Line(folder, number, 7), c.fileName);
    }
  });
}

// Each case gets a folder and a program of its own with one note, "a", so that file number 1 is
// always the one to look at. The case fills in the inputs and checks the effect; the loop below
// checks what the commands have in common: the code, the reference, the reset areas and that no
// message box came up.
TEST(NoteCommands, EachStoresItsValueSavesTheNoteAndResetsTheTexts) {
  struct Case {
    const char* name;
    std::int32_t code;
    std::function<void(TavloCommandBlock&)> inputs;
    std::function<void(TfrmTavlo&, const ProgramFolder&)> check;
  } cases[] = {
      {"bounds", TAVLO_CMD_SET_BOUNDS,
       [](TavloCommandBlock& b) {
         // Bounds, flags, colour, font and timer are further views of the area that Text2.Text
         // names as plain bytes. Resetting the text therefore wipes these inputs as well, and
         // ExpectTextsReset can check it byte by byte.
         b.Text2.Bounds.Left = -40;
         b.Text2.Bounds.Top = 700;
         b.Text2.Bounds.Width = 321;
         b.Text2.Bounds.Height = 99;
       },
       [](TfrmTavlo& note, const ProgramFolder& folder) {
         EXPECT_EQ(note.Left(), -40);
         EXPECT_EQ(note.Top(), 700);
         EXPECT_EQ(note.Width(), 321);
         EXPECT_EQ(note.Height(), 99);
         // The file keeps left, width, top, height.
         EXPECT_EQ(Da2Line(folder, 1, 0), "-40");
         EXPECT_EQ(Da2Line(folder, 1, 1), "321");
         EXPECT_EQ(Da2Line(folder, 1, 2), "700");
         EXPECT_EQ(Da2Line(folder, 1, 3), "99");
       }},
      {"negative size: the window keeps its smallest size", TAVLO_CMD_SET_BOUNDS,
       [](TavloCommandBlock& b) {
         b.Text2.Bounds.Left = 10;
         b.Text2.Bounds.Top = 20;
         b.Text2.Bounds.Width = -5;
         b.Text2.Bounds.Height = -5;
       },
       [](TfrmTavlo& note, const ProgramFolder& folder) {
         // Negative sizes are not refused: the command answers OK and the window settles at 36 by
         // 20. What is saved is the size the window really took, 36, and not the -5 that was sent.
         EXPECT_EQ(note.Width(), 36);
         EXPECT_EQ(note.Height(), 20);
         EXPECT_EQ(Da2Line(folder, 1, 1), "36");
       }},
      {"flags: the whole word, reserved bits too; nothing is shown or hidden", TAVLO_CMD_SET_FLAGS,
       [](TavloCommandBlock& b) { b.Text2.Flags.Word = 0xFFF80000u | (5u << 16) | (1u << 5); },
       [](TfrmTavlo& note, const ProgramFolder& folder) {
         // The three parts join to one word: 0xFFF80000, 5 << 16 = 0x50000 and 1 << 5 = 0x20 give
         // 0xFFFD0020. It must come back whole, with no bit masked off.
         EXPECT_EQ(note.FFlags.Word(), 0xFFFD0020u);
         EXPECT_TRUE(note.Visible());  // layer 5 and the hidden bit, but left as it was
         EXPECT_TRUE(note.Main().Timer1.Enabled());  // a timer given from outside fires too
         // The word is written as a signed decimal number, so 0xFFFD0020 stands in the file as
         // -196576. Compared as an unsigned number the line would not match.
         EXPECT_EQ(Da2Line(folder, 1, 4), std::to_string(static_cast<std::int32_t>(0xFFFD0020u)));
       }},
      {"text", TAVLO_CMD_SET_TEXT,
       [](TavloCommandBlock& b) { PutText(b.Text2.Text, Sjis("一行目\n二行目")); },
       [](TfrmTavlo& note, const ProgramFolder& folder) {
         EXPECT_EQ(note.lbNaiyou.Caption(), "一行目\n二行目");
         EXPECT_EQ(folder.DatCaptionBytes(1), Sjis("一行目\n二行目"));
       }},
      {"colour of the window", TAVLO_CMD_SET_COLOR,
       [](TavloCommandBlock& b) { b.Text2.Color = 0x00C0FFEE; },
       [](TfrmTavlo& note, const ProgramFolder& folder) {
         EXPECT_EQ(note.Color(), 0x00C0FFEE);
         // The file keeps colours as decimal numbers: 0x00C0FFEE is written as 12648430.
         EXPECT_EQ(Da2Line(folder, 1, 6), std::to_string(0x00C0FFEE));
       }},
      {"system colour", TAVLO_CMD_SET_COLOR,
       [](TavloCommandBlock& b) { b.Text2.Color = static_cast<tavlo_int32>(0x80000018u); },
       [](TfrmTavlo&, const ProgramFolder& folder) {
         // A system colour has its top bit set and so turns negative in the file: 0x80000018 is
         // written as -2147483624.
         EXPECT_EQ(Da2Line(folder, 1, 6), std::to_string(static_cast<std::int32_t>(0x80000018u)));
       }},
      {"font, style 5 is bold and underline", TAVLO_CMD_SET_FONT,
       [](TavloCommandBlock& b) {
         // The rest of the name field is cleared first, so that no byte of the area's earlier
         // content can follow the new name.
         std::memset(b.Text2.Font.Name, 0, sizeof b.Text2.Font.Name);
         std::strcpy(b.Text2.Font.Name, Sjis("ＭＳ ゴシック").c_str());
         b.Text2.Font.Size = 9;
         b.Text2.Font.Color = 0x0000FF;
         b.Text2.Font.Style = 5;
       },
       [](TfrmTavlo& note, const ProgramFolder& folder) {
         const Font& font = note.lbNaiyou.Font();
         EXPECT_EQ(font.Name, "ＭＳ ゴシック");
         // The command takes the size in points while the font keeps a negative height in pixels.
         // The numbers fit 96 dots per inch: 9 * 96 / 72 = 12 gives -12, and the 20 points of the
         // next case give 26.67, rounded to -27.
         EXPECT_EQ(font.Height, -12);
         EXPECT_EQ(font.Color, 0x0000FF);
         // Style is a set of bits: 5 is 1 + 4, bold and underline. On disk the same set is a list
         // of names, which is checked below against the label's stream.
         EXPECT_EQ(font.Style, fsBold | fsUnderline);
         format::Component dat = folder.Dat(1);
         ASSERT_TRUE(dat.Find("Font.Style"));
         EXPECT_EQ(dat.Find("Font.Style")->members,
                   (std::vector<std::string>{"fsBold", "fsUnderline"}));
         EXPECT_EQ(dat.Find("Font.Name")->text, Sjis("ＭＳ ゴシック"));
         EXPECT_EQ(dat.Find("Font.Height")->integer, -12);
       }},
      {"font: high style bits ignored, a name without zero read within its 128 bytes",
       TAVLO_CMD_SET_FONT,
       [](TavloCommandBlock& b) {
         // Fills the name to its last byte, so there is no zero to stop at. A read going by the
         // zero alone would run on into the size, colour and style behind it.
         std::memset(b.Text2.Font.Name, 'F', sizeof b.Text2.Font.Name);
         b.Text2.Font.Size = 20;
         b.Text2.Font.Color = 0;
         b.Text2.Font.Style = 0xFA;
       },
       [](TfrmTavlo& note, const ProgramFolder&) {
         EXPECT_EQ(note.lbNaiyou.Font().Name, std::string(128, 'F'));
         EXPECT_EQ(note.lbNaiyou.Font().Height, -27);
         // 0xFA is 1111 1010 in bits. The lower four, 1010, are italic and strike-out; the upper
         // four name no style and must not reach the font.
         EXPECT_EQ(note.lbNaiyou.Font().Style, fsItalic | fsStrikeOut);
       }},
      {"timer: the date only; the action and Timer1 stay as they were", TAVLO_CMD_SET_TIMER,
       [](TavloCommandBlock& b) { b.Text2.TimerAt = 36539.5208333333; },
       [](TfrmTavlo& note, const ProgramFolder& folder) {
         EXPECT_EQ(note.FTimerAt, 36539.5208333333);
         EXPECT_EQ(note.FFlags.TimerAction(), 0u);
         // Setting the date alone does not start the timer, because the note's timer action is
         // still 0. In the flags case above, where the flags came from outside, Timer1 is running.
         EXPECT_FALSE(note.Main().Timer1.Enabled());
         EXPECT_EQ(Da2Line(folder, 1, 5), "36539.5208333333");
       }},
      {"key", TAVLO_CMD_SET_KEY,
       [](TavloCommandBlock& b) { PutText(b.Text2.Text, Sjis("仕事:01")); },
       [](TfrmTavlo& note, const ProgramFolder& folder) {
         EXPECT_EQ(note.FExternalName, "仕事:01");
         EXPECT_EQ(Da2Line(folder, 1, 8), "仕事:01");
       }},
      {"empty key: no key", TAVLO_CMD_SET_KEY,
       [](TavloCommandBlock& b) { PutText(b.Text2.Text, ""); },
       [](TfrmTavlo& note, const ProgramFolder& folder) {
         // An empty key is kept as a single blank, the same value a new note has. Searching for "
         // " therefore also finds notes whose key was emptied this way.
         EXPECT_EQ(note.FExternalName, " ");
         EXPECT_EQ(Da2Line(folder, 1, 8), " ");
       }},
      {"append b to a gives ab", TAVLO_CMD_APPEND_TEXT,
       [](TavloCommandBlock& b) { PutText(b.Text2.Text, "b"); },
       [](TfrmTavlo& note, const ProgramFolder& folder) {
         EXPECT_EQ(note.lbNaiyou.Caption(), "ab");
         EXPECT_EQ(folder.DatCaptionBytes(1), "ab");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    TavloRun run(folder);
    WriteLog log;
    run.files = &log;
    run.Run([&](TfrmMain& main) {
      Client client(run, main);
      std::uint32_t reference = client.Create("a");
      TfrmTavlo& note = *main.FNoteList.back();
      log.written.clear();
      // The order inside matters: the case's inputs go in first and the two marks last, so that no
      // input, such as a text or a font name, can overwrite the bytes that ExpectTextsReset looks
      // for.
      TavloCommandBlock block = client.Send(c.code, [&](TavloCommandBlock& b) {
        b.Handle = reference;
        c.inputs(b);
        // The last byte of each area belongs to no text and is left alone.
        b.Text1[255] = 'L';
        b.Text2.Text[255] = 'M';
      });
      EXPECT_EQ(block.Code, TAVLO_RESULT_OK);
      EXPECT_EQ(block.Handle, reference);
      ExpectTextsReset(block, 'L', 'M');
      c.check(note, folder);
      // Saved: the check reads the note's files, which are written only
      // where the command changed them (an empty key on a note without one
      // writes nothing).
      EXPECT_EQ(main.FNoteList.size(), 1u);
    });
    // Looked at after Run, so that a message shown while the program exits and saves would be
    // found as well.
    EXPECT_TRUE(run.backend.messages.empty());
  }
}

// The keys are given out so that list order and the order of the commands tell different stories:
// \"dup\" sits on the second and third note, and \"Dup\" on the first, which would win if case
// were ignored.
TEST(FindCommand, GivesTheFirstNoteInListOrderWithTheKeyOrZero) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t first = client.Create("1");
    std::uint32_t second = client.Create("2");
    std::uint32_t third = client.Create("3");
    client.SendText(TAVLO_CMD_SET_KEY, second, "dup");
    client.SendText(TAVLO_CMD_SET_KEY, third, "dup");
    client.SendText(TAVLO_CMD_SET_KEY, first, "Dup");

    struct Case {
      std::string key;
      std::uint32_t found;
    } cases[] = {
        {"dup", second},  // the earlier of two notes with the key
        {"Dup", first},   // byte for byte, case included
        {"du", 0},        // no prefix matches
        {"nothing", 0},  {"", 0},
    };
    for (const Case& c : cases) {
      TavloCommandBlock block = client.Send(TAVLO_CMD_FIND_BY_KEY, [&](TavloCommandBlock& b) {
        b.Handle = third;  // whatever the client left there
        PutText(b.Text2.Text, c.key);
      });
      // A search without a result is not an error: Code stays OK and Handle is 0. A client has to
      // look at Handle to tell the two apart, and the reference it left there is replaced in
      // either case.
      EXPECT_EQ(block.Handle, c.found) << c.key;
      EXPECT_EQ(block.Code, TAVLO_RESULT_OK) << c.key;
      ExpectTextsReset(block);
    }

    // " " is the key of every note that never got one: the first such note.
    client.SendText(TAVLO_CMD_SET_KEY, first, "one");
    // A key searched for before is not found once the note took another.
    EXPECT_EQ(client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, "Dup").Handle, 0u);
    // At this point the other three notes carry \"one\", \"dup\" and \"dup\", so the new note is
    // the only one with the blank key and the search has a single right answer.
    std::uint32_t fourth = client.Create("4");
    EXPECT_EQ(client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, " ").Handle, fourth);
    // Notes found by key and notes made here share one kind of reference.
    client.SendText(TAVLO_CMD_APPEND_TEXT, client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, "one").Handle,
                    "+");
    // Shows that the reference returned by the search really led to the first note: its text was
    // \"1\" and the \"+\" was added to it.
    EXPECT_EQ(main.FNoteList.front()->lbNaiyou.Caption(), "1+");
  });
}

// A note read from its files has no reference from an earlier command, so the search has to hand
// one out. Asking twice must then give the same number, or a client holding the first would lose
// the note.
TEST(FindCommand, NotesLoadedAtStartUpAreFoundByTheKeyTheirFilesKeep) {
  ProgramFolder folder;
  folder.CopyFixture("two_notes");
  folder.Write("Label7.da2",
               Da2({"10", "177", "20", "33", "0", "0", "8454143", " ", "ext-key", "32", "32"}));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t reference = client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, "ext-key").Handle;
    ASSERT_NE(reference, 0u);
    TfrmTavlo* note = main.NoteByCommandReference(reference);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->FExternalName, "ext-key");
    // The same note, the same reference.
    EXPECT_EQ(client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, "ext-key").Handle, reference);
  });
}

TEST(FindCommand, AfterARestartTheOrderIsTheOrderTheNoteFilesLoadIn) {
  // Twelve notes: the files load in the folder's name order, where Label10
  // comes before Label2, and the restart numbers the notes in that order.
  ProgramFolder folder;
  TavloRun first(folder);
  first.Run([&](TfrmMain& main) {
    Client client(first, main);
    std::vector<std::uint32_t> notes;
    for (int i = 1; i <= 12; ++i) notes.push_back(client.Create(std::to_string(i)));
    // Counted from 0, so notes[1] is the note \"2\" and notes[9] the note \"10\". Both get the
    // same key, and which of them is found shows the order of the list.
    client.SendText(TAVLO_CMD_SET_KEY, notes[1], "dup");
    client.SendText(TAVLO_CMD_SET_KEY, notes[9], "dup");
    // Before the restart the note made first is found.
    TfrmTavlo* found =
        main.NoteByCommandReference(client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, "dup").Handle);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->lbNaiyou.Caption(), "2");
  });
  TavloRun second(folder);
  second.Run([&](TfrmMain& main) {
    std::vector<std::string> order;
    for (TfrmTavlo* note : main.FNoteList) order.push_back(note->lbNaiyou.Caption());
    EXPECT_EQ(order, (std::vector<std::string>{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7",
                                               "8", "9"}));
    Client client(second, main);
    TfrmTavlo* found =
        main.NoteByCommandReference(client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, "dup").Handle);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->lbNaiyou.Caption(), "10");
    // Label10 is the second file in name order, after Label1, so the start gives it number 2. The
    // number a note had before a restart does not identify it afterwards, while its key does.
    EXPECT_EQ(found->Number(), 2);
  });
}

// A key is compared by the character it stands for in Shift-JIS, and bytes that form no character
// are kept and compared as they came. The cases cover keys from files, keys set by command, a
// character with two byte forms, and keys that end in half a character.
TEST(FindCommand, KeysAreComparedInShiftJisAsPeersWriteThem) {
  ProgramFolder folder;
  folder.CopyFixture("two_notes");
  // Keys as note files keep them: Shift-JIS, and one that Shift-JIS cannot
  // hold, in the UTF-8 form of a line.
  folder.Write("Label8.da2",
               Da2({"10", "177", "20", "33", "0", "0", "8454143", " ", Sjis("仕事"), "32", "32"}));
  folder.Write("Label8.dat", LabelStream("file"));
  folder.Write("Label9.da2", Da2({"10", "177", "20", "33", "0", "0", "8454143", " ",
                                  "\xEF\xBB\xBF\xF0\x9F\x98\x80key", "32", "32"}));
  folder.Write("Label9.dat", LabelStream("emoji"));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t loaded = 0;
    for (TfrmTavlo* note : main.FNoteList) {
      // The reference is taken through the note itself and not through a search, so that the
      // search in the cases below is compared with something independent of it.
      if (note->FExternalName == "仕事") loaded = main.CommandReference(*note);
      if (note->FExternalName == "😀key") {
        EXPECT_EQ(note->lbNaiyou.Caption(), "emoji");
      }
    }
    ASSERT_NE(loaded, 0u);
    std::uint32_t made = client.Create(Sjis("made"));
    client.SendText(TAVLO_CMD_SET_KEY, made, Sjis("∵メモ"));
    // Cut by the area, the key ends in a lead byte.
    std::uint32_t cut = client.Create(Sjis("cut"));
    // 254 letters and a two-byte character make exactly 256 bytes, the whole area without a zero.
    // The character is read to its second byte, so the note's key ends in 亜 and not in a lone lead
    // byte; the 255-byte search in the last case must then fail.
    client.SendText(TAVLO_CMD_SET_KEY, cut, std::string(254, 'k') + "\x88\x9F");
    EXPECT_EQ(main.NoteByCommandReference(cut)->FExternalName, std::string(254, 'k') + "亜");
    std::uint32_t lone = client.Create(Sjis("lone"));
    // Here the lead byte is followed by the terminating zero and can form no character. The note
    // keeps it as it is, and the same two bytes find it again.
    client.SendText(TAVLO_CMD_SET_KEY, lone, "k\x88");

    struct Case {
      const char* name;
      std::string key;  // as the client writes it
      std::uint32_t found;
    } cases[] = {
        {"Shift-JIS key from the note file", Sjis("仕事"), loaded},
        {"the same key in UTF-8 is another key", "仕事", 0},
        {"a key set by command 12", Sjis("∵メモ"), made},
        // "∵" has a second form in code page 932 (NEC's row 13): the note
        // only knows the character, so either form finds it.
        {"the NEC form of a character", "\x87\x9A" + Sjis("メモ"), made},
        {"a key that Shift-JIS cannot hold is found by no Shift-JIS key", "?key", 0},
        {"its UTF-8 bytes neither", "\xF0\x9F\x98\x80key", 0},
        {"a lead byte alone, as given", "k\x88", lone},
        {"a key cut after a lead byte by the area", std::string(254, 'k') + "\x88", 0},
    };
    for (const Case& c : cases) {
      TavloCommandBlock block = client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, c.key);
      EXPECT_EQ(block.Handle, c.found) << c.name;
      EXPECT_EQ(block.Code, TAVLO_RESULT_OK) << c.name;
    }
  });
}

TEST(DeleteCommand, RemovesTheNoteAndItsFilesAndItsReferenceNamesNothingAfter) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t keep = client.Create("keep");
    std::uint32_t gone = client.Create("gone");
    // Gives the note a key before it goes, so that the search afterwards can show that the key
    // went with it.
    client.SendText(TAVLO_CMD_SET_KEY, gone, "k");
    TavloCommandBlock block =
        client.Send(TAVLO_CMD_DELETE, [&](TavloCommandBlock& b) { b.Handle = gone; });
    EXPECT_EQ(block.Code, TAVLO_RESULT_OK);
    ExpectTextsReset(block);
    EXPECT_EQ(run.backend.messages.size(), 0u);  // no question asked
    ASSERT_EQ(main.FNoteList.size(), 1u);
    EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), "keep");
    EXPECT_FALSE(folder.Exists("Label2.da2"));
    EXPECT_FALSE(folder.Exists("Label2.dat"));
    EXPECT_EQ(client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, "k").Handle, 0u);
    // Removing one note leaves the others' references alone: the client may go on using the one it
    // holds for the note that stayed.
    EXPECT_EQ(main.NoteByCommandReference(keep), main.FNoteList[0]);

    // A new note does not inherit the deleted note's reference.
    std::uint32_t next = client.Create("next");
    // A client may still hold the old number. Were it given out again at once, that client's next
    // command would change a note it never asked for.
    EXPECT_NE(next, gone);
  });
}

// Twelve commands are sent with six wrong references each, 72 sends in all, against a single live
// note. Afterwards the text, the flags and the files of that note are compared with what they were
// before.
TEST(NoteCommands, AReferenceThatNamesNoOpenNoteChangesNothing) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t live = client.Create("live");
    std::uint32_t deleted = client.Create("deleted");
    client.Send(TAVLO_CMD_DELETE, [&](TavloCommandBlock& b) { b.Handle = deleted; });
    const std::uint32_t window = run.backend.WindowHandle(main);
    const std::uint32_t noteWindow = run.backend.WindowHandle(*main.FNoteList[0]);

    const std::int32_t codes[] = {
        TAVLO_CMD_SET_BOUNDS,    TAVLO_CMD_SET_FLAGS,        TAVLO_CMD_SET_TEXT,
        TAVLO_CMD_SET_COLOR,     TAVLO_CMD_SET_FONT,         TAVLO_CMD_SET_TIMER,
        TAVLO_CMD_SET_KEY,       TAVLO_CMD_APPEND_TEXT,      TAVLO_CMD_DELETE,
        TAVLO_CMD_SET_TEXT_UTF8, TAVLO_CMD_APPEND_TEXT_UTF8, TAVLO_CMD_READ_TEXT_UTF8};
    // The list holds values a client might mistake for a reference: that of a deleted note, zero,
    // the handles of the main window and of the note's own window, and numbers near or far from a
    // real one. Window handles are not accepted, even though Handle shows the main window's
    // between commands.
    const std::uint32_t references[] = {deleted, 0, window, noteWindow, live + 1, 0xFFFFFFFFu};
    std::map<std::string, std::string> files = folder.Files("Label");
    for (std::int32_t code : codes) {
      for (std::uint32_t reference : references) {
        TavloCommandBlock block = client.Send(code, [&](TavloCommandBlock& b) {
          b.Handle = reference;
          PutText(b.Text1, "t1");
          // Inputs that would change the note if it were reached.
          std::memset(b.Text2.Text, 0, sizeof b.Text2.Text);
          b.Text2.Bounds.Left = 1;
          b.Text2.Flags.Word = 0x80000u;
          b.Text2.Font.Size = 30;
          b.Text2.Text[0] = 'Z';
        });
        EXPECT_EQ(block.Code, TAVLO_RESULT_NO_NOTE) << code << " " << reference;
        // The reference is left as sent, so a client reading the refusal still sees which note it
        // had asked for.
        EXPECT_EQ(block.Handle, reference);
        ExpectTextsReset(block);
      }
    }
    ASSERT_EQ(main.FNoteList.size(), 1u);
    TfrmTavlo& note = *main.FNoteList[0];
    EXPECT_EQ(note.lbNaiyou.Caption(), "live");
    EXPECT_EQ(note.FFlags.Word(), 0u);
    EXPECT_EQ(folder.Files("Label"), files);
    EXPECT_TRUE(run.backend.messages.empty());
  });
}

TEST(UnlistedCodes, ShowTheBoxInFrontLeaveTheCodeAndStillResetTheTexts) {
  const std::int32_t codes[] = {
      8, 5, 9, 11, 15, 98, 106, 200, -100, -1, std::numeric_limits<std::int32_t>::min()};
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t reference = client.Create("note");
    std::map<std::string, std::string> files = folder.Files("Label");
    for (std::int32_t code : codes) {
      SCOPED_TRACE(code);
      // Cleared for each code, so that the count of one and the front order below speak of this
      // code alone.
      run.backend.messages.clear();
      run.backend.frontOrder.clear();
      TavloCommandBlock block = client.Send(code, [&](TavloCommandBlock& b) {
        b.Handle = reference;
        PutText(b.Text1, "in text1");
        PutText(b.Text2.Text, "in text2");
      });
      ASSERT_EQ(run.backend.messages.size(), 1u);
      const HeadlessBackend::ShownMessage& box = run.backend.messages[0];
      EXPECT_EQ(box.text, "現在のVersionでは使用できません");
      EXPECT_EQ(box.caption, "ruvのTavlo");
      EXPECT_EQ(box.flags & 0xFFu, ui::mbOK);  // one OK button, no icon
      EXPECT_TRUE(box.flags & ui::mbSetForeground);
      // Stops before back(), which may not be called on an empty list.
      ASSERT_FALSE(run.backend.frontOrder.empty());
      EXPECT_EQ(run.backend.frontOrder.back(), &main);
      // The client's number stays in Code, where a command that was carried out leaves 0. That is
      // how a client learns that the program did not know the command.
      EXPECT_EQ(block.Code, code);
      EXPECT_EQ(block.Handle, reference);
      ExpectTextsReset(block);
    }
    EXPECT_EQ(folder.Files("Label"), files);
    EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), "note");
  });
}

// The note's \".da2\" file holds one value on each line. A line break inside a key or a file name
// would push the lines after it out of place, so the value is refused before anything is stored.
TEST(NoteCommands, ValuesANoteFileCannotKeepAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    std::int32_t code;
    std::function<void(TavloCommandBlock&)> inputs;
  } cases[] = {
      {"timer not a number", TAVLO_CMD_SET_TIMER,
       [](TavloCommandBlock& b) { b.Text2.TimerAt = std::numeric_limits<double>::quiet_NaN(); }},
      {"timer infinite", TAVLO_CMD_SET_TIMER,
       [](TavloCommandBlock& b) { b.Text2.TimerAt = -std::numeric_limits<double>::infinity(); }},
      {"timer after the year 9999", TAVLO_CMD_SET_TIMER,
       [](TavloCommandBlock& b) { b.Text2.TimerAt = 1e300; }},
      {"key with a line feed", TAVLO_CMD_SET_KEY,
       [](TavloCommandBlock& b) { PutText(b.Text2.Text, "a\nb"); }},
      {"key with a carriage return", TAVLO_CMD_SET_KEY,
       [](TavloCommandBlock& b) { PutText(b.Text2.Text, "a\rb"); }},
      {"linked file with a line break", TAVLO_CMD_CREATE,
       [](TavloCommandBlock& b) { PutText(b.Text1, "C:\\a.exe\r\n32"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      Client client(run, main);
      std::uint32_t reference = client.Create("note");
      // Taken after the note was made and before the refused command, so that the comparison below
      // shows whether that command wrote anything.
      std::map<std::string, std::string> files = folder.Files("Label");
      TavloCommandBlock block = client.Send(c.code, [&](TavloCommandBlock& b) {
        b.Handle = reference;
        c.inputs(b);
      });
      EXPECT_EQ(block.Code, TAVLO_RESULT_BAD_VALUE);
      ExpectTextsReset(block);
      EXPECT_EQ(folder.Files("Label"), files);
      // For the create case this is the main check: a file name that cannot be kept makes no note
      // at all, rather than a note without a link.
      ASSERT_EQ(main.FNoteList.size(), 1u);
      EXPECT_EQ(main.FNoteList[0]->FTimerAt, 0);
      EXPECT_EQ(main.FNoteList[0]->FExternalName, " ");
    });
  }
}

// The client learns of the failed save by the code and the user by a message box, one for each
// failed command. The failure is switched on only after the first note was saved, so there is an
// old file to compare with.
TEST(NoteCommands, AFailedSaveIsReportedToTheSenderAndToTheUser) {
  FailingFileSystem files;
  ProgramFolder folder;
  TavloRun run(folder);
  run.files = &files;
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t reference = client.Create("old");
    // From now on no note file can be written.
    files.failWrite = [](const std::string& name) { return name.starts_with("Label"); };
    TavloCommandBlock block = client.SendText(TAVLO_CMD_SET_TEXT, reference, "new");
    EXPECT_EQ(block.Code, TAVLO_RESULT_NOT_SAVED);
    ExpectTextsReset(block);
    // The failed save leaves the former file in place with its old text; it is neither emptied nor
    // removed.
    EXPECT_EQ(folder.DatCaptionBytes(1), "old");
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_EQ(run.backend.messages[0].caption, kAppTitle);

    // A new note whose files cannot be written is still made and named.
    block = client.SendText(TAVLO_CMD_CREATE, 0, "unsaved");
    EXPECT_EQ(block.Code, TAVLO_RESULT_NOT_SAVED);
    ASSERT_EQ(main.FNoteList.size(), 2u);
    // Handle is filled in although the code reports an error. A client must not take NOT_SAVED for
    // \"no note was made\", or sending the command again would make a second one.
    EXPECT_EQ(main.NoteByCommandReference(block.Handle), main.FNoteList.back());
    EXPECT_EQ(run.backend.messages.size(), 2u);
  });
}

// The hook runs while the program handles waiting messages in the middle of the create command,
// the point where a second client's message could slip in. The block is shared by both, so the
// inner command must be neither carried out nor answered.
TEST(CommandsWhileBusy, ACommandArrivingInsideAnotherIsIgnoredWholly) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t first = client.Create("first");
    // While the new note is painted, another client deletes the first note.
    TavloCommandBlock inner{};
    int nested = 0;
    run.backend.onProcessMessages = [&](ui::Application&) {
      ++nested;
      // The outer command's block is put aside here and written back at the end of the hook, so
      // that the outer command goes on with its own data after the intruder has used the block.
      TavloCommandBlock saved = client.Read();
      TavloCommandBlock other = saved;
      other.Code = TAVLO_CMD_DELETE;
      other.Handle = first;
      client.Write(other);
      // The message is still taken as the program's own and returns true; ignoring the command
      // shows only in the block and in the notes.
      EXPECT_TRUE(main.NotifyUserMessage(TAVLO_WM_NOTECOMMAND, 0, 0));
      inner = client.Read();
      client.Write(saved);
    };
    std::uint32_t second = client.Create("second");
    // The hook holds references to locals of this function, so it has to be taken off before they
    // go out of scope. It would also run again at later messages and spoil the count.
    run.backend.onProcessMessages = nullptr;
    EXPECT_EQ(nested, 1);
    // An unchanged Code is the sign of an ignored command: not even a busy answer is written,
    // since that would land in the block of the command in progress.
    EXPECT_EQ(inner.Code, TAVLO_CMD_DELETE);  // untouched: not carried out
    EXPECT_EQ(main.FNoteList.size(), 2u);
    EXPECT_EQ(main.NoteByCommandReference(second), main.FNoteList.back());
  });
}

TEST(CommandsWhileBusy, DuringTheStartUpLoadNoteCommandsAreRefused) {
  ProgramFolder folder;
  folder.CopyFixture("two_notes");
  TavloRun run(folder);
  std::vector<TavloCommandBlock> answers;
  std::uint32_t window = 0;
  run.backend.onProcessMessages = [&](ui::Application&) {
    // The block exists before the notes are loaded.
    TfrmMain& main = static_cast<TfrmMain&>(*run.backend.App()->MainForm());
    // Waits for the loading phase and then runs once. The plain read below already puts an entry
    // into answers, so messages handled during the sends that follow do not start the hook again.
    if (!main.FLoading || !answers.empty()) return;
    window = run.backend.WindowHandle(main);
    Client client(run, main);
    answers.push_back(client.Read());
    answers.push_back(client.SendText(TAVLO_CMD_CREATE, 0, "during load"));
    answers.push_back(client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, " "));
    answers.push_back(client.Send(TAVLO_CMD_VERSION));
  };
  std::vector<std::string> captions;
  run.Run([&](TfrmMain& main) {
    // Loading is over when this function is called, so the hook comes off before the normal
    // commands are sent.
    run.backend.onProcessMessages = nullptr;
    for (TfrmTavlo* note : main.FNoteList) captions.push_back(note->lbNaiyou.Caption());
    Client client(run, main);
    // The same search that was refused during the load works now, so the busy state ends with the
    // load.
    EXPECT_EQ(client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, " ").Code, TAVLO_RESULT_OK);
  });
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0].Handle, window);
  EXPECT_EQ(std::string(answers[0].Text1), kVersion);
  EXPECT_EQ(answers[1].Code, TAVLO_RESULT_BUSY);
  ExpectTextsReset(answers[1]);
  EXPECT_EQ(answers[2].Code, TAVLO_RESULT_BUSY);
  EXPECT_EQ(answers[3].Code, TAVLO_RESULT_OK);
  // The version command is answered during the load like at any other time, so a client can find
  // out that the program is there before it may ask for notes.
  EXPECT_EQ(answers[3].Handle, window);
  // Both notes loaded with their own texts, and no third one.
  ASSERT_EQ(captions.size(), 2u);
  for (const std::string& caption : captions) EXPECT_NE(caption, "during load");
  EXPECT_FALSE(folder.Exists("Label3.dat"));
}

// Every command of the table reaches its own rules, never the box: while the
// notes load, each one but the version, on a note or not, is refused as busy
// before it looks at its inputs.
TEST(CommandsWhileBusy, DuringTheStartUpLoadEveryCommandButTheVersionIsBusy) {
  const std::int32_t codes[] = {
      TAVLO_CMD_CREATE,           TAVLO_CMD_SET_BOUNDS,     TAVLO_CMD_SET_FLAGS,
      TAVLO_CMD_SET_TEXT,         TAVLO_CMD_SET_COLOR,      TAVLO_CMD_SET_FONT,
      TAVLO_CMD_SET_TIMER,        TAVLO_CMD_SET_KEY,        TAVLO_CMD_FIND_BY_KEY,
      TAVLO_CMD_APPEND_TEXT,      TAVLO_CMD_DELETE,         TAVLO_CMD_SET_TEXT_UTF8,
      TAVLO_CMD_APPEND_TEXT_UTF8, TAVLO_CMD_READ_TEXT_UTF8, TAVLO_CMD_NOTE_AFTER,
      TAVLO_CMD_READ_NOTE,        TAVLO_CMD_SET_FILE_UTF8};
  ProgramFolder folder;
  folder.CopyFixture("two_notes");
  TavloRun run(folder);
  std::vector<std::pair<std::uint32_t, TavloCommandBlock>> answers;
  // Set before the first send and not after the last, so that messages handled during a send
  // cannot start the whole round again.
  bool sent = false;
  run.backend.onProcessMessages = [&](ui::Application&) {
    TfrmMain& main = static_cast<TfrmMain&>(*run.backend.App()->MainForm());
    // Waits until at least one note has been made but the load still runs. Without a note there
    // would be no valid reference, and a refusal could just as well come from that.
    if (!main.FLoading || main.FNoteList.empty() || sent) return;
    sent = true;
    // A reference that names a note already made, so that only the load refuses.
    std::uint32_t reference = main.CommandReference(*main.FNoteList[0]);
    Client client(run, main);
    for (std::int32_t code : codes) {
      // Keeps the reference with its answer: a busy command must leave Handle as sent, and the
      // check is made only after Run, when the value would otherwise be gone.
      answers.emplace_back(reference, client.Send(code, [&](TavloCommandBlock& b) {
        b.Handle = reference;
        PutText(b.Text1, "");
        PutText(b.Text2.Text, "during load");
      }));
    }
  };
  std::vector<std::string> captions;
  run.Run([&](TfrmMain& main) {
    run.backend.onProcessMessages = nullptr;
    for (TfrmTavlo* note : main.FNoteList) captions.push_back(note->lbNaiyou.Caption());
  });
  ASSERT_TRUE(sent);
  ASSERT_EQ(answers.size(), std::size(codes));
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    EXPECT_EQ(answers[i].second.Code, TAVLO_RESULT_BUSY);
    EXPECT_EQ(answers[i].second.Handle, answers[i].first);
    ExpectTextsReset(answers[i].second);
  }
  EXPECT_TRUE(run.backend.messages.empty());
  ASSERT_EQ(captions.size(), 2u);
  for (const std::string& caption : captions)
    EXPECT_EQ(caption.find("during load"), std::string::npos);
}

TEST(NoteCommands, ATextCutInsideADoubleByteCharacterBetweenTwoSendsJoinsAgain) {
  // A peer that sends a long Shift-JIS text in pieces of 255 bytes may cut a
  // character in two: the note must show it whole, as the bytes together say.
  const std::string bytes = Sjis("日本語のメモ、長い付箋");
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t note = client.Create("");
    // The text is 11 characters of two bytes each, so the cut runs from 1 to 21 and each odd value
    // splits a character. At cut 1 the first send holds only the first byte of 日, and the append
    // begins with its second byte.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      // Setting the text replaces the result of the previous cut, so one note serves for all of
      // them. The half character it may end in is accepted and kept until the append completes it.
      EXPECT_EQ(client.SendText(TAVLO_CMD_SET_TEXT, note, bytes.substr(0, cut)).Code, 0);
      EXPECT_EQ(client.SendText(TAVLO_CMD_APPEND_TEXT, note, bytes.substr(cut)).Code, 0);
      EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), "日本語のメモ、長い付箋");
      EXPECT_EQ(folder.DatCaptionBytes(1), bytes);
    }
  });
}

constexpr char kUnicode[] = "Café €5 ✓ 한국어 简体 😀";

// Command 102 at offset; the block as the program left it.
TavloCommandBlock ReadAt(Client& client, std::uint32_t note, std::uint32_t offset) {
  // The area is filled first and the offset written after it, since the offset lies in that same
  // area. Any 'R' found behind the piece later would be a byte the program failed to clear.
  return client.Send(TAVLO_CMD_READ_TEXT_UTF8, [&](TavloCommandBlock& b) {
    b.Handle = note;
    std::memset(b.Text2.Text, 'R', sizeof b.Text2.Text);  // what a client left there
    b.Text2.Read.Offset = offset;
  });
}

// The whole text by command 102, piece by piece, checking every answer.
std::string ReadWhole(Client& client, std::uint32_t note,
                      std::vector<std::size_t>* lengths = nullptr) {
  // Starts at offset 0 and moves on by the length of each answer until the total is reached. An
  // empty text takes one send, with total and length both 0.
  std::string text;
  std::uint32_t offset = 0, total = 0;
  for (int sends = 0; sends < 10000; ++sends) {
    TavloCommandBlock block = ReadAt(client, note, offset);
    EXPECT_EQ(block.Code, TAVLO_RESULT_OK);
    // The check above reports a wrong code but does not end the helper, so the loop is left here;
    // the fields of a refused answer hold no piece.
    if (block.Code != TAVLO_RESULT_OK) break;
    EXPECT_EQ(block.Handle, note);
    EXPECT_EQ(block.Text2.Read.Offset, offset);
    // From the second piece on the total must be the same as before. The first answer has nothing
    // to compare with, as total is still 0.
    if (sends > 0) {
      EXPECT_EQ(block.Text2.Read.Total, total);
    }
    total = block.Text2.Read.Total;
    std::uint32_t length = block.Text2.Read.Length;
    EXPECT_LE(length, static_cast<std::uint32_t>(TAVLO_READ_PIECE_SIZE));
    // The length is limited once more for the copy, so that a wrong value is reported by the check
    // above and does not make the helper read beyond the piece.
    std::string piece(block.Text2.Read.Piece,
                      std::min<std::uint32_t>(length, TAVLO_READ_PIECE_SIZE));
    EXPECT_TRUE(IsValidUtf8(piece)) << "a piece ends inside a character at " << offset;
    // After the piece, zero bytes to the end of the area; Text1 as after every command.
    EXPECT_EQ(
        std::string(block.Text2.Read.Piece + piece.size(), TAVLO_READ_PIECE_SIZE - piece.size()),
        std::string(TAVLO_READ_PIECE_SIZE - piece.size(), '\0'));
    EXPECT_EQ(std::string(block.Text1, 255), std::string(kVersion) + std::string(255 - 7, '\0'));
    if (lengths) lengths->push_back(length);
    text += piece;
    offset += length;
    // A piece of length 0 ends the loop as well. The offset would no longer move, and the same
    // request would be repeated up to the limit of the loop.
    if (offset >= total || length == 0) break;
  }
  EXPECT_EQ(offset, total);
  return text;
}

TEST(Utf8TextCommands, SetAndAppendStoreAnyUnicodeTextAndSaveTheNote) {
  // 252 letters and a character of four bytes fill all 256 bytes of the area, so the text has no
  // terminating zero and its last byte is the one a command leaves uncleared.
  const std::string full = std::string(252, 'x') + "😀";  // the whole area, no zero byte
  struct Case {
    const char* name;
    std::int32_t code;
    std::string text;     // Text2, UTF-8
    std::string caption;  // the note's text after it, the note holding "a" before
    char lastOfText2 = 'M';
  } cases[] = {
      {"set", TAVLO_CMD_SET_TEXT_UTF8, kUnicode, kUnicode},
      {"append: nothing put between", TAVLO_CMD_APPEND_TEXT_UTF8, kUnicode,
       std::string("a") + kUnicode},
      {"set, lines kept", TAVLO_CMD_SET_TEXT_UTF8, "一行目\n二行目 한\n", "一行目\n二行目 한\n"},
      {"set empty", TAVLO_CMD_SET_TEXT_UTF8, "", ""},
      {"append empty", TAVLO_CMD_APPEND_TEXT_UTF8, "", "a"},
      {"the whole area, no zero byte", TAVLO_CMD_SET_TEXT_UTF8, full, full, full.back()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    TavloRun run(folder);
    WriteLog log;
    run.files = &log;
    run.Run([&](TfrmMain& main) {
      Client client(run, main);
      std::uint32_t reference = client.Create("a");
      TfrmTavlo& note = *main.FNoteList.back();
      // Making the note wrote its files. The log is emptied so that the check for \"Label1.da2\"
      // below sees only the writes of the text command.
      log.written.clear();
      TavloCommandBlock block = client.Send(c.code, [&](TavloCommandBlock& b) {
        b.Handle = reference;
        PutText(b.Text2.Text, c.text);
        b.Text1[255] = 'L';
        // The mark goes in only where the text leaves room. In the full area it would replace the
        // last byte of the emoji, and the command would refuse the text as broken UTF-8.
        if (c.text.size() < 256) b.Text2.Text[255] = c.lastOfText2;
      });
      EXPECT_EQ(block.Code, TAVLO_RESULT_OK);
      EXPECT_EQ(block.Handle, reference);
      ExpectTextsReset(block, 'L', c.lastOfText2);
      EXPECT_EQ(note.lbNaiyou.Caption(), c.caption);
      // Only the text changed, which the ".dat" keeps.
      EXPECT_FALSE(log.Wrote("Label1.da2"));
      EXPECT_EQ(folder.DatCaption(1), c.caption);
      EXPECT_EQ(ReadWhole(client, reference), c.caption);
    });
    EXPECT_TRUE(run.backend.messages.empty());
  }
}

TEST(Utf8TextCommands, ALongTextIsReadInPiecesThatNeverCutACharacterAndSurvivesARestart) {
  // Characters of one to four bytes in a rhythm that is not the piece size's,
  // so that piece borders fall inside characters of every length.
  std::string text;
  const char* const characters[] = {"a", "é", "€", "😀", "한", "\n", "简", "ß", "✓", "𝄞", "z"};
  // Steps by 7 through the 11 characters, which reaches each of them because 7 and 11 share no
  // factor, and shifts by one more place after each 13 steps so the sequence does not simply
  // repeat. It begins with indexes 0, 7, 3, 10: a, ß, 😀, z.
  for (int i = 0; text.size() < 6000; ++i) text += characters[(i * 7 + i / 13) % 11];
  ASSERT_TRUE(IsValidUtf8(text));

  ProgramFolder folder;
  {
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      Client client(run, main);
      std::uint32_t note = client.Create("");
      // The key leads the second run back to the note: the search by key there gives the reference
      // to read with.
      client.SendText(TAVLO_CMD_SET_KEY, note, Sjis("長文"));
      // Sent as tavlo-cmd sends it: 255 bytes at most, cut between characters.
      std::string_view rest = text;
      for (bool first = true; first || !rest.empty(); first = false) {
        // The cut has to fall between characters, because the UTF-8 commands refuse a text that
        // ends inside one. The Shift-JIS commands do accept half a character and join it later.
        std::string_view piece = Utf8Head(rest, 255);
        TavloCommandBlock block = client.SendText(
            first ? TAVLO_CMD_SET_TEXT_UTF8 : TAVLO_CMD_APPEND_TEXT_UTF8, note, std::string(piece));
        ASSERT_EQ(block.Code, TAVLO_RESULT_OK);
        rest.remove_prefix(piece.size());
      }
      EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), text);
    });
  }
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t note = client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, Sjis("長文")).Handle;
    ASSERT_NE(note, 0u);
    std::map<std::string, std::string> files = folder.Files("Label");
    std::vector<std::size_t> lengths;
    EXPECT_EQ(ReadWhole(client, note, &lengths), text);
    ASSERT_GT(lengths.size(), 20u);
    // Pieces are as long as the area allows, less only what a character
    // straddling the border would have been cut at.
    std::set<std::size_t> shortBy;
    // The last piece is left out, as it is as long as whatever remained. Written as i + 1 < size
    // so that nothing is subtracted from an unsigned number.
    for (std::size_t i = 0; i + 1 < lengths.size(); ++i) {
      EXPECT_GE(lengths[i], static_cast<std::size_t>(TAVLO_READ_PIECE_SIZE - 3)) << i;
      shortBy.insert(TAVLO_READ_PIECE_SIZE - lengths[i]);
    }
    // Also a check on the test's own text: each shortfall has to occur. A character of four bytes
    // that misses the end by one byte leaves three unused, which is the most there can be.
    EXPECT_EQ(shortBy, (std::set<std::size_t>{0, 1, 2, 3}));

    // Reading changes and saves nothing.
    EXPECT_EQ(folder.Files("Label"), files);
    EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), text);

    // An offset at the end reads nothing; beyond it or inside a character is refused.
    const std::uint32_t total = static_cast<std::uint32_t>(text.size());
    TavloCommandBlock block = ReadAt(client, note, total);
    EXPECT_EQ(block.Code, TAVLO_RESULT_OK);
    EXPECT_EQ(block.Text2.Read.Total, total);
    EXPECT_EQ(block.Text2.Read.Length, 0u);
    // One past the first byte of the emoji is its second byte, and two further is its fourth. Both
    // lie inside the character and no piece may begin there.
    std::uint32_t inside = static_cast<std::uint32_t>(text.find("😀") + 1);
    for (std::uint32_t offset : {total + 1, inside, inside + 2, 0xFFFFFFFFu}) {
      block = ReadAt(client, note, offset);
      EXPECT_EQ(block.Code, TAVLO_RESULT_BAD_VALUE) << offset;
      EXPECT_EQ(block.Handle, note);
      // A refused read is reset like any other command and tells neither total nor length. The 'R'
      // comes from ReadAt, which filled the area up to its last byte.
      ExpectTextsReset(block, 0, 'R');
    }
  });
}

TEST(Utf8TextCommands, ReadingGivesWellFormedUtf8ForBytesThatWereNoCharacter) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    // 0x88 0x40 is no character of code page 932: the note keeps the lead
    // byte as it came, and a reader gets U+FFFD of the same three bytes.
    std::uint32_t note = client.Create("a\x88@b\x88");
    std::string text = main.FNoteList[0]->lbNaiyou.Caption();
    // Makes sure that the note really holds bytes that are not valid UTF-8. Otherwise the reading
    // below would show nothing about replacing them.
    ASSERT_FALSE(IsValidUtf8(text));
    std::string read = ReadWhole(client, note);
    EXPECT_EQ(read, "a\xEF\xBF\xBD@b\xEF\xBF\xBD");
    // Each replacement is as long as what it replaces, here 1 + 3 + 1 + 1 + 3 = 9 bytes. Offsets
    // and the total therefore mean the same place in the stored text and in the text as read.
    EXPECT_EQ(read.size(), text.size());
  });
}

TEST(Utf8TextCommands, TextThatIsNotUtf8IsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"Shift-JIS sent by mistake", Sjis("日本語")},
      {"a stray continuation byte", "ab\x80"},
      {"a sequence cut short", "caf\xC3"},
      {"a sequence cut by the end of the area", std::string(255, 'x') + "\xE2"},
      {"an overlong form", "\xC0\xAF"},
      {"a surrogate", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
      {"a byte UTF-8 never uses", "\xFF"},
  };
  // Both commands run through all the cases on one note, so a refused text that left a trace would
  // also show in the cases after it.
  for (std::int32_t code : {TAVLO_CMD_SET_TEXT_UTF8, TAVLO_CMD_APPEND_TEXT_UTF8}) {
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      Client client(run, main);
      std::uint32_t reference = client.Create(Sjis("元の内容"));
      std::map<std::string, std::string> files = folder.Files("Label");
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", code " + std::to_string(code));
        TavloCommandBlock block = client.SendText(code, reference, c.text);
        EXPECT_EQ(block.Code, TAVLO_RESULT_BAD_VALUE);
        EXPECT_EQ(block.Handle, reference);
        // Only the text of 255 letters and one lead byte fills the area; its last byte, 0xE2,
        // stays where it was. For the shorter texts a zero is expected there.
        ExpectTextsReset(block, 0, c.text.size() >= 256 ? c.text[255] : 0);
        EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), "元の内容");
      }
      EXPECT_EQ(folder.Files("Label"), files);
    });
    EXPECT_TRUE(run.backend.messages.empty());
  }
}

// Every reference command 103 gives, from 0 until it answers 0.
std::vector<std::uint32_t> Walk(Client& client) {
  // Starts with Handle 0, which asks for the first note, and sends each reference it gets back to
  // ask for the one after it. An answer of 0 is the end of the list, and the limit on the sends
  // ends the walk if the references ever went round in a circle.
  std::vector<std::uint32_t> references;
  std::uint32_t at = 0;
  for (int sends = 0; sends < 1000; ++sends) {
    TavloCommandBlock block = client.Send(TAVLO_CMD_NOTE_AFTER, [&](TavloCommandBlock& b) {
      b.Handle = at;
      PutText(b.Text2.Text, "left here");
    });
    EXPECT_EQ(block.Code, TAVLO_RESULT_OK);
    ExpectTextsReset(block);
    if (block.Code != TAVLO_RESULT_OK || block.Handle == 0) break;
    // Stores the reference in at and in the list in one step; without the assignment the next send
    // would ask for the same note again.
    references.push_back(at = block.Handle);
  }
  return references;
}

// The notes of the note list in its order, as references.
std::vector<std::uint32_t> ListOrder(TfrmMain& main) {
  // Reads the field directly and does not go through CommandReference, so it shows what the walk
  // handed out. It is called after Walk for that reason.
  std::vector<std::uint32_t> references;
  for (TfrmTavlo* note : main.FNoteList) references.push_back(note->FCommandReference);
  return references;
}

TEST(NoteAfterCommand, WalksEveryNoteInListOrderAlsoAfterARestart) {
  ProgramFolder folder;
  {
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      Client client(run, main);
      EXPECT_TRUE(Walk(client).empty());  // no note: 0 at once
      std::uint32_t first = client.Create("1");
      std::uint32_t gone = client.Create("2");
      client.Create("3");
      client.SendText(TAVLO_CMD_SET_KEY, first, "k");
      // A note made by the user, never named to a client, is reached as well.
      main.btNewClick();
      // Takes a note out of the middle, so the walk has to step from the first straight to the
      // third.
      client.Send(TAVLO_CMD_DELETE, [&](TavloCommandBlock& b) { b.Handle = gone; });
      ASSERT_EQ(main.FNoteList.size(), 3u);
      std::map<std::string, std::string> files = folder.Files("Label");
      std::vector<std::uint32_t> walked = Walk(client);
      EXPECT_EQ(walked, ListOrder(main));
      EXPECT_EQ(walked.front(), first);
      EXPECT_EQ(folder.Files("Label"), files);  // nothing saved
    });
  }
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::vector<std::uint32_t> walked = Walk(client);
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(walked, ListOrder(main));
    // The references are the ones find hands out for the same notes.
    EXPECT_EQ(client.SendText(TAVLO_CMD_FIND_BY_KEY, 0, "k").Handle, walked.front());
    EXPECT_EQ(main.FNoteList.front()->lbNaiyou.Caption(), "1");

    // A reference that names no open note: refused, Handle left as sent.
    client.Send(TAVLO_CMD_DELETE, [&](TavloCommandBlock& b) { b.Handle = walked[1]; });
    for (std::uint32_t bad : {walked[1], walked[2] + 12345u}) {
      TavloCommandBlock block =
          client.Send(TAVLO_CMD_NOTE_AFTER, [&](TavloCommandBlock& b) { b.Handle = bad; });
      EXPECT_EQ(block.Code, TAVLO_RESULT_NO_NOTE);
      EXPECT_EQ(block.Handle, bad);
      ExpectTextsReset(block);
    }
    // With the middle note deleted, the walk goes from the first to the last, and the two keep the
    // references they had.
    EXPECT_EQ(Walk(client), (std::vector<std::uint32_t>{walked[0], walked[2]}));
    EXPECT_TRUE(run.backend.messages.empty());
  });
}

std::string Area(const char* area, std::size_t size) {
  // Reads up to the first zero but never past the size given, so an area filled to its end can be
  // read too.
  return std::string(area, strnlen(area, size));
}

TavloCommandBlock ReadNote(Client& client, std::uint32_t note) {
  return client.Send(TAVLO_CMD_READ_NOTE, [&](TavloCommandBlock& b) {
    b.Handle = note;
    // Both areas get content that must not survive: the command has to replace the text in Text1
    // by the linked file and the 'R' bytes by the note's values.
    PutText(b.Text1, "left in text1");
    std::memset(b.Text2.Text, 'R', sizeof b.Text2.Text);
  });
}

TEST(ReadNoteCommand, GivesBackWhatEachCommandSetInTheFieldsThatCommandTakes) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    // A first note is made so that the one under test gets number 2; a number that was always 1
    // would go unnoticed.
    client.Create("before");
    const std::string file = Sjis("C:\\資料\\メモ.txt");
    TavloCommandBlock made = client.Send(TAVLO_CMD_CREATE, [&](TavloCommandBlock& b) {
      PutText(b.Text1, file);
      PutText(b.Text2.Text, "text");
    });
    std::uint32_t note = made.Handle;
    // Sets several groups of bits with different values, 0xD34E in all, so that a group lost or
    // moved to another place changes the number that comes back.
    const std::uint32_t flags = (2u << 5) | (3u << 8) | (5u << 12) | (1u << 15) | 0x0Eu;
    // The fraction .75 has an exact binary form, so the value can be compared for equality after
    // it went through the block.
    const double at = 80000.75;
    client.Send(TAVLO_CMD_SET_BOUNDS, [&](TavloCommandBlock& b) {
      b.Handle = note;
      b.Text2.Bounds = {-40, 700, 321, 99};
    });
    client.Send(TAVLO_CMD_SET_FLAGS, [&](TavloCommandBlock& b) {
      b.Handle = note;
      b.Text2.Flags.Word = flags;
    });
    client.Send(TAVLO_CMD_SET_COLOR, [&](TavloCommandBlock& b) {
      b.Handle = note;
      b.Text2.Color = 0x123456;
    });
    client.Send(TAVLO_CMD_SET_TIMER, [&](TavloCommandBlock& b) {
      b.Handle = note;
      b.Text2.TimerAt = at;
    });
    client.SendText(TAVLO_CMD_SET_KEY, note, Sjis("仕事 1"));
    std::map<std::string, std::string> files = folder.Files("Label");

    TavloCommandBlock block = ReadNote(client, note);
    ASSERT_EQ(block.Code, TAVLO_RESULT_OK);
    EXPECT_EQ(block.Handle, note);
    const auto& n = block.Text2.Note;
    EXPECT_EQ(n.Left, -40);
    EXPECT_EQ(n.Top, 700);
    EXPECT_EQ(n.Width, 321);
    EXPECT_EQ(n.Height, 99);
    EXPECT_EQ(n.Flags, flags);
    EXPECT_EQ(n.Color, 0x123456);
    EXPECT_EQ(n.TimerAt, at);
    EXPECT_EQ(n.Number, 2);
    // No bit is set because the key and the file name both fit their areas whole and in Shift-JIS.
    EXPECT_EQ(n.Forms, 0u);
    EXPECT_EQ(Area(n.Key, sizeof n.Key), Sjis("仕事 1"));
    EXPECT_EQ(std::string(n.Key + strlen(n.Key), n.Key + sizeof n.Key),
              std::string(sizeof n.Key - strlen(n.Key), '\0'));
    // The one answer where Text1 does not carry the version text: it holds the linked file,
    // followed by zeros to the end of the area.
    EXPECT_EQ(std::string(block.Text1, 256), file + std::string(256 - file.size(), '\0'));
    EXPECT_EQ(folder.Files("Label"), files);  // nothing saved

    // The next command puts the version text back.
    ExpectTextsReset(client.Send(TAVLO_CMD_VERSION));

    // A note never given a key or a file: " " and an empty Text1.
    block = ReadNote(client, client.Create("plain"));
    EXPECT_EQ(Area(block.Text2.Note.Key, TAVLO_NOTE_KEY_SIZE), " ");
    // The two empty values differ: a note without a link keeps \" \" as its file name but gives an
    // empty Text1, while the key comes back as the blank it is.
    EXPECT_EQ(Area(block.Text1, 256), "");
    EXPECT_EQ(block.Text2.Note.TimerAt, 0.0);
    EXPECT_EQ(block.Text2.Note.Number, 3);

    // References that name no open note: refused, both areas reset.
    std::uint32_t gone = client.Create("gone");
    client.Send(TAVLO_CMD_DELETE, [&](TavloCommandBlock& b) { b.Handle = gone; });
    for (std::uint32_t bad : {0u, gone}) {
      block = ReadNote(client, bad);
      EXPECT_EQ(block.Code, TAVLO_RESULT_NO_NOTE) << bad;
      EXPECT_EQ(block.Handle, bad);
      // Refused, this command resets Text1 to the version text like the others. A client has to
      // look at Code before it takes Text1 for a file name.
      ExpectTextsReset(block, 0, 'R');
    }
    EXPECT_TRUE(run.backend.messages.empty());
  });
}

TEST(ReadNoteCommand, KeysAndFileNamesShiftJisCannotHoldComeInTheNoteFilesForm) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t reference = client.Create("x");
    TfrmTavlo& note = *main.FNoteList[0];
    struct Case {
      // The first pair is what the note holds, the second what the client must see. In the last
      // case the mark and 250 letters take 253 bytes; the next emoji would make 257, so it is
      // dropped whole.
      std::string key, file;
      std::string keyBytes, fileBytes;
      std::uint32_t forms;
    } cases[] = {
        {"Zoë 😀", "C:\\Menü.pdf", test::kUtf8Mark + "Zoë 😀", test::kUtf8Mark + "C:\\Menü.pdf",
         TAVLO_NOTE_KEY_UTF8 | TAVLO_NOTE_FILE_UTF8},
        // 216 bytes do not fit the key's area: cut at 215, or at 214 before a
        // double-byte character; never inside one.
        {std::string(300, 'k'), "a.txt", std::string(215, 'k'), "a.txt", TAVLO_NOTE_KEY_CUT},
        {test::Repeat("仕", 120), "", test::Repeat(Sjis("仕"), 107), "", TAVLO_NOTE_KEY_CUT},
        {"k", std::string(250, 'f') + "😀😀", "k", test::kUtf8Mark + std::string(250, 'f'),
         TAVLO_NOTE_FILE_UTF8 | TAVLO_NOTE_FILE_CUT},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key.substr(0, 12));
      // Written into the note directly, since a key of 300 letters could not be sent through an
      // area of 256 bytes. Nothing is saved here; the command reads the note as it is in memory.
      note.FExternalName = c.key;
      note.FFileName = c.file;
      TavloCommandBlock block = ReadNote(client, reference);
      ASSERT_EQ(block.Code, TAVLO_RESULT_OK);
      EXPECT_EQ(Area(block.Text2.Note.Key, TAVLO_NOTE_KEY_SIZE), c.keyBytes);
      EXPECT_EQ(Area(block.Text1, 256), c.fileBytes);
      EXPECT_EQ(block.Text2.Note.Forms, c.forms);
      // A key that came whole can be turned back into the note's text, whether it is marked as
      // UTF-8 or plain Shift-JIS. After a cut there is nothing to compare with.
      if (!(c.forms & TAVLO_NOTE_KEY_CUT)) {
        EXPECT_EQ(DecodeLine(c.keyBytes), c.key);
      }
    }
  });
}

// Sends the bytes [begin, end) of a linked file's name in UTF-8 with command
// 105, in pieces of at most pieceSize bytes cut wherever they fall; the block
// after each send.
std::vector<TavloCommandBlock> SendFile(Client& client, std::uint32_t note, const std::string& name,
                                        std::size_t pieceSize = TAVLO_FILE_PIECE_SIZE,
                                        std::size_t begin = 0,
                                        std::size_t end = std::string::npos) {
  std::vector<TavloCommandBlock> answers;
  // Turns the default end, npos, into the real length and keeps a given one within the name.
  end = std::min(end, name.size());
  std::size_t offset = begin;
  // Runs at least once, so an empty range still sends one piece of length 0 and the caller always
  // has an answer to look at.
  do {
    std::string piece = name.substr(offset, std::min(pieceSize, end - offset));
    answers.push_back(client.Send(TAVLO_CMD_SET_FILE_UTF8, [&](TavloCommandBlock& b) {
      b.Handle = note;
      b.Text2.File.Offset = static_cast<tavlo_uint32>(offset);
      // The total is that of the whole name even when only a part of it is sent. By it the program
      // knows whether the name is complete or more pieces must follow.
      b.Text2.File.Total = static_cast<tavlo_uint32>(name.size());
      b.Text2.File.Length = static_cast<tavlo_uint32>(piece.size());
      // Copies without a check of its own: pieceSize may not be larger than the piece field,
      // TAVLO_FILE_PIECE_SIZE.
      std::memcpy(b.Text2.File.Piece, piece.data(), piece.size());
    }));
    offset += piece.size();
  } while (offset < end);
  return answers;
}

TEST(FileCommand, LinksANoteAsCreateLinksANewNoteWhateverTheNamesCharacters) {
  // The same name through Text1 of command 1 and through command 105, with and
  // without the launch button new notes get by default: the same note.
  const std::string name = "C:\\Tools\\エディタ.exe";
  for (int buttonMode : {0, 1}) {
    SCOPED_TRACE(buttonMode);
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      // Set before either note is made, because new notes take their button mode from it. Set
      // later, the two notes would have been made under different defaults.
      main.FDefaultButtonMode = buttonMode;
      Client client(run, main);
      client.Send(TAVLO_CMD_CREATE, [&](TavloCommandBlock& b) {
        PutText(b.Text1, Sjis(name));
        PutText(b.Text2.Text, "a");
      });
      std::uint32_t reference = client.Create("a");
      TfrmTavlo& byCreate = *main.FNoteList[0];
      TfrmTavlo& byFile = *main.FNoteList[1];
      // The starting point: the second note has no link and no icon yet, so what is found below
      // was brought about by command 105.
      EXPECT_EQ(byFile.FFileName, " ");
      EXPECT_FALSE(byFile.FIconImage);
      std::vector<TavloCommandBlock> answers = SendFile(client, reference, name);
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].Code, TAVLO_RESULT_OK);
      EXPECT_EQ(answers[0].Handle, reference);
      ExpectTextsReset(answers[0]);

      for (TfrmTavlo* note : {&byCreate, &byFile}) {
        EXPECT_EQ(note->FFileName, name);
        ASSERT_TRUE(note->FIconImage);
        EXPECT_EQ(note->FIconImage->IconSource(), name);
        EXPECT_EQ(note->FIconImage->Hint(), byCreate.FIconImage->Hint());
        EXPECT_EQ(static_cast<bool>(note->FIconButton), buttonMode == 1);
        EXPECT_EQ(note->FFlags.ButtonMode(), buttonMode == 1);
        EXPECT_EQ(note->HelpContext(), 4);
        EXPECT_EQ(note->FIconWidth, byCreate.FIconWidth);
      }
      // Saved with the link: the files differ only in the place of the note.
      for (size_t line : {4u, 5u, 6u, 7u, 8u, 9u, 10u})
        EXPECT_EQ(Da2Line(folder, 2, line), Da2Line(folder, 1, line)) << line;
      // A name that Shift-JIS can hold is stored in Shift-JIS although it arrived as UTF-8. The
      // way a name came in leaves no trace in the file.
      EXPECT_NE(folder.Read("Label2.da2").find(Sjis(name)), std::string::npos);
    });
  }
}

TEST(FileCommand, ALongNameComesInPiecesAndLinksOnlyWhenWholeThenSurvivesARestart) {
  // Longer than Text1 takes, with characters Shift-JIS lacks, cut inside them.
  std::string name = "\\\\server\\共有";
  while (name.size() < 700) name += "\\Café 😀 한국어";
  name += "\\計画.xlsx";
  ProgramFolder folder;
  {
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      Client client(run, main);
      std::uint32_t reference = client.Create("linked");
      TfrmTavlo& note = *main.FNoteList[0];
      const std::string before = folder.Read("Label1.da2");
      // Every piece but the last three bytes: nothing may change before them.
      const std::size_t last = name.size() - 3;
      std::vector<TavloCommandBlock> answers = SendFile(client, reference, name, 100, 0, last);
      // The number of pieces, rounded up: adding 99 before dividing by 100 counts a shorter last
      // piece as one.
      ASSERT_EQ(answers.size(), (last + 99) / 100);
      for (TavloCommandBlock& answer : answers) {
        // OK for a piece says only that it was taken. The link, the icon and the file stay as they
        // were until the name is complete, as the checks after the loop show.
        EXPECT_EQ(answer.Code, TAVLO_RESULT_OK);
        ExpectTextsReset(answer);
      }
      EXPECT_EQ(note.FFileName, " ");
      EXPECT_FALSE(note.FIconImage);
      EXPECT_EQ(folder.Read("Label1.da2"), before);

      // Continues at the offset where the first round ended. The last three bytes complete the
      // name, and only now is the note linked and saved.
      answers = SendFile(client, reference, name, 100, last);
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].Code, TAVLO_RESULT_OK);
      EXPECT_EQ(note.FFileName, name);
      ASSERT_TRUE(note.FIconImage);
      EXPECT_EQ(Da2Line(folder, 1, 7), name);
      // Looks at the raw bytes, since Da2Line gives decoded text: the line carries the UTF-8 mark
      // because the name has characters that Shift-JIS cannot hold.
      EXPECT_NE(folder.Read("Label1.da2").find("\r\n" + test::kUtf8Mark + name + "\r\n"),
                std::string::npos);

      // Linked again, to another file: the new name replaces the old.
      answers = SendFile(client, reference, "D:\\ノート.txt");
      EXPECT_EQ(answers[0].Code, TAVLO_RESULT_OK);
      EXPECT_EQ(note.FFileName, "D:\\ノート.txt");
      EXPECT_EQ(note.FIconImage->IconSource(), "D:\\ノート.txt");
      // Links the long name once more, so that the second run has to read that one back from the
      // file and not the short name.
      answers = SendFile(client, reference, name);
    });
  }
  TavloRun again(folder);
  again.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 1u);
    EXPECT_EQ(main.FNoteList[0]->FFileName, name);
    EXPECT_TRUE(main.FNoteList[0]->FIconImage);
  });
}

TEST(FileCommand, APieceOrANameThatCannotBeKeptIsRefusedAndChangesNothing) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t reference = client.Create("x");
    std::uint32_t other = client.Create("y");
    TfrmTavlo& note = *main.FNoteList[0];
    // The note is linked beforehand, so that a refused command which cleared or replaced the link
    // would be noticed; an unlinked note could not show that.
    SendFile(client, reference, "C:\\a.txt");
    const std::string before = folder.Read("Label1.da2");
    // Sends a single piece with freely chosen offset and total. SendFile keeps these consistent,
    // so it could not produce the broken sequences needed here.
    auto send = [&](std::uint32_t handle, tavlo_uint32 offset, tavlo_uint32 total,
                    const std::string& piece) {
      return client.Send(TAVLO_CMD_SET_FILE_UTF8, [&](TavloCommandBlock& b) {
        b.Handle = handle;
        b.Text2.File.Offset = offset;
        b.Text2.File.Total = total;
        b.Text2.File.Length = static_cast<tavlo_uint32>(piece.size());
        std::memcpy(b.Text2.File.Piece, piece.data(), piece.size());
      });
    };
    struct Case {
      const char* what;
      std::function<TavloCommandBlock()> last;
      std::int32_t code;
    } cases[] = {
        {"a line break", [&] { return send(reference, 0, 6, "C:\\a\nb"); }, TAVLO_RESULT_BAD_VALUE},
        {"no UTF-8", [&] { return send(reference, 0, 5, Sjis("C:\\表")); }, TAVLO_RESULT_BAD_VALUE},
        {"a blank", [&] { return send(reference, 0, 1, " "); }, TAVLO_RESULT_BAD_VALUE},
        {"blanks and control characters", [&] { return send(reference, 0, 4, " \t\x01 "); },
         TAVLO_RESULT_BAD_VALUE},
        {"a piece that skips",
         [&] {
           send(reference, 0, 10, "C:\\");
           // The piece before ended at byte 3, so one that starts at 4 leaves a gap. It is refused
           // although offset and length together reach the total.
           return send(reference, 4, 10, "bc.txt");
         },
         TAVLO_RESULT_BAD_VALUE},
        {"the rest sent for another note",
         [&] {
           send(reference, 0, 8, "C:\\");
           // The first three bytes were sent for another note. Pieces belong to the note they were
           // sent for, so this one has no beginning and neither note may be linked.
           return send(other, 3, 8, "b.txt");
         },
         TAVLO_RESULT_BAD_VALUE},
        {"a reference that names no note",
         [&] { return send(reference + other + 1, 0, 5, "C:\\b"); }, TAVLO_RESULT_NO_NOTE},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Runs the whole sequence of the case and keeps the last answer. All cases share one
      // program, so pieces left over from a refused name must not help or harm the next one.
      TavloCommandBlock answer = c.last();
      EXPECT_EQ(answer.Code, c.code);
      ExpectTextsReset(answer);
      EXPECT_EQ(note.FFileName, "C:\\a.txt");
      EXPECT_EQ(main.FNoteList[1]->FFileName, " ");
      EXPECT_EQ(folder.Read("Label1.da2"), before);
    }
    EXPECT_TRUE(run.backend.messages.empty());
  });
}

TEST(TextCommands, ANoteNeverGrowsPastWhatItsFilesMayHold) {
  // The longest text in its largest stored form: a wide string, two bytes
  // for each one-byte character. The limit counts the text as its editor
  // commits it, a last line ended by LF, so that whatever a note takes also
  // leaves its editor unchanged.
  const std::string filler = "한" + std::string(format::kMaxNoteTextBytes - 3 - 8, 'x');
  // With M for kMaxNoteTextBytes, the filler is 3 + (M - 11) = M - 8 bytes long. A tail of 8 bytes
  // with its LF makes exactly M; 7 bytes without one become M in the editor; 8 bytes without one
  // would become M + 1 and are refused.
  struct Case {
    std::string tail;
    bool taken;
  } cases[] = {
      {"1234567\n", true},    // the most there is
      {"1234567", true},      // the editor adds the LF that makes the most
      {"12345678", false},    // as long, but the editor would add an LF
      {"12345678\n", false},  // one byte over
  };
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    Client client(run, main);
    std::uint32_t reference = client.Create("a");
    TfrmTavlo& note = *main.FNoteList.back();
    for (std::int32_t code : {TAVLO_CMD_APPEND_TEXT, TAVLO_CMD_APPEND_TEXT_UTF8}) {
      for (const Case& c : cases) {
        // Puts the text back before each send, since an accepted tail stays in the note and the
        // sums hold only for the bare filler.
        note.lbNaiyou.SetCaption(filler);
        TavloCommandBlock block = client.SendText(code, reference, c.tail);
        if (!c.taken) {
          EXPECT_EQ(block.Code, TAVLO_RESULT_BAD_VALUE) << code << " " << c.tail;
          // Compared with == inside EXPECT_TRUE, so that a failure does not print two texts of
          // about a megabyte each.
          EXPECT_TRUE(note.lbNaiyou.Caption() == filler) << code << " " << c.tail;
          continue;
        }
        ASSERT_EQ(block.Code, TAVLO_RESULT_OK) << code << " " << c.tail;
        // Opened and closed unchanged, it commits with no word.
        note.lbNaiyou.NotifyDblClick();
        // Leaving the editor commits the text. That it closes shows the limit of the commands and
        // that of the editor agree: a note may not take a text by command that its own editor
        // would then refuse.
        note.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
        EXPECT_FALSE(note.reNaiyou.Visible()) << code << " " << c.tail;
        // Both accepted tails end up as the same text, because the editor adds the LF that
        // \"1234567\" lacks.
        EXPECT_TRUE(note.lbNaiyou.Caption() == filler + "1234567\n") << code << " " << c.tail;
      }
    }
    EXPECT_TRUE(run.backend.messages.empty());
    ASSERT_EQ(client.SendText(TAVLO_CMD_APPEND_TEXT, reference, "1234567\n").Code, TAVLO_RESULT_OK);
    // The note now holds the largest text allowed, so a single typed letter is enough to go over
    // the limit.
    ASSERT_EQ(note.lbNaiyou.Caption().size(), format::kMaxNoteTextBytes);
    // Typed into the note, one byte more is refused and the editor stays.
    note.lbNaiyou.NotifyDblClick();
    const std::string opened = note.reNaiyou.Caption();
    note.reNaiyou.NotifyText(opened + "x");
    note.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
    // The editor stays open with the refused text in it, so what the user typed is not lost; the
    // message names the limit.
    EXPECT_TRUE(note.reNaiyou.Visible());
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_NE(run.backend.messages[0].text.find("1024 KB"), std::string::npos);
    // Puts the accepted text back so that the editor can close and the program ends with a note it
    // is able to save.
    note.reNaiyou.NotifyText(opened);
    note.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
    EXPECT_FALSE(note.reNaiyou.Visible());
  });
  // What the program wrote it reads again; nothing is set aside.
  TavloRun next(folder);
  next.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 1u);
    EXPECT_TRUE(main.FNoteList[0]->lbNaiyou.Caption() == filler + "1234567\n");
  });
  // A label file the program could not read would have brought up a message at the start; none
  // means the largest stored form is accepted on the way in as well.
  EXPECT_TRUE(next.backend.messages.empty());
}

}  // namespace
}  // namespace tavlo::testing
