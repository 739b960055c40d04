/*
 * tavlo_command.h - drive a running Tavlo from another program.
 *
 * Plain C (C89 and later) and C++. Needs no other header of Tavlo's and no
 * Windows header; the Windows calls named below are the client's own.
 *
 * A running Tavlo keeps a block of 520 bytes of named shared memory,
 * TAVLO_COMMAND_BLOCK_NAME, and serves the window message
 * TAVLO_WM_NOTECOMMAND on its main window. One command goes like this:
 *
 *   1. Open the file mapping (OpenFileMappingA with FILE_MAP_READ |
 *      FILE_MAP_WRITE) and map its TAVLO_COMMAND_BLOCK_SIZE bytes
 *      (MapViewOfFile). When there is no such mapping, Tavlo is not running.
 *   2. Take the main window's handle from Handle: it is there from start-up
 *      and after TAVLO_CMD_VERSION. After the other commands Handle holds a
 *      note reference instead, so keep the window handle once you have it, or
 *      find the window by its class TAVLO_MAIN_WINDOW_CLASS and title
 *      TAVLO_MAIN_WINDOW_TITLE. Text1 holds TAVLO_COMMAND_VERSION_TEXT.
 *   3. Write the command's inputs into Handle, Text1 and Text2, then its code
 *      into Code.
 *   4. Send the message to the main window and wait until it is handled
 *      (SendMessageA, or SendMessageTimeoutA); both message parameters are 0.
 *      Tavlo does the whole command while handling the message, so when the
 *      send returns the results are in the block.
 *   5. Read Code (TAVLO_RESULT_OK when the command was carried out) and, after
 *      TAVLO_CMD_CREATE, TAVLO_CMD_FIND_BY_KEY and TAVLO_CMD_NOTE_AFTER, Handle;
 *      after the reading commands 102 and 104, their answers.
 *
 * After every command Tavlo clears both text areas and writes the version text
 * into Text1 again (only the reading commands 102 and 104 then put their answer
 * there), so write every input before every send; in particular,
 * empty Text1 before TAVLO_CMD_CREATE unless the note is to be linked.
 *
 * The block has no lock: clients must take turns, one command at a time, and
 * must not write to the block between a send and the reading of its results.
 * Clients that agree on it can take turns by holding the named mutex
 * TAVLO_CLIENT_MUTEX_NAME around each command (Tavlo itself never takes it).
 * A command sent while Tavlo is still serving another one is ignored.
 *
 * Byte order is little-endian. Texts end with a zero byte: at most 255 bytes
 * and the zero in a 256-byte area (127 and the zero for a font name). Tavlo
 * never reads a text beyond its area. Every text of the commands 0 to 99 is
 * Shift-JIS (code page 932), and its lengths count Shift-JIS bytes: file
 * names, note texts, keys and font names, as peers of every version write
 * them. Only the commands 100 to 102 and 105 carry UTF-8, so that a note's
 * text and its linked file's name can hold any Unicode character (see
 * TAVLO_CMD_SET_TEXT_UTF8 and TAVLO_CMD_SET_FILE_UTF8).
 *
 * Note reference: a nonzero 32-bit value naming one open note of the running
 * Tavlo. It stays valid while that note is open and means nothing else; it is
 * not a window handle. A reference that names no open note (never handed out,
 * or its note deleted) changes nothing and gives TAVLO_RESULT_NO_NOTE.
 *
 * Note key: a text that TAVLO_CMD_SET_KEY attaches to a note and
 * TAVLO_CMD_FIND_BY_KEY looks for. A note that never got a key has the key
 * " " (one space). Keys are kept in the note's files and survive a restart.
 * Keys are compared on their Shift-JIS form (see TAVLO_CMD_FIND_BY_KEY).
 */
#ifndef TAVLO_COMMAND_H
#define TAVLO_COMMAND_H

#include <stddef.h>

/* ---- Names and numbers --------------------------------------------------- */

#define TAVLO_COMMAND_BLOCK_NAME "Tavlo"
#define TAVLO_COMMAND_BLOCK_SIZE 520
/* WM_USER + 401. */
#define TAVLO_WM_NOTECOMMAND 1425
/* Names the command set below; 7 bytes and the zero. */
#define TAVLO_COMMAND_VERSION_TEXT "Ver1.33"
/* How to find the main window when Handle no longer holds it (FindWindowA). */
#define TAVLO_MAIN_WINDOW_CLASS "TfrmMain"
#define TAVLO_MAIN_WINDOW_TITLE "Tavlo"
/* A named mutex by which cooperating clients take turns. */
#define TAVLO_CLIENT_MUTEX_NAME "TavloCommandClient"

/* Handle holds a window handle only in its low 32 bits; widen it to a 64-bit
   HWND with sign extension, as Windows does for handles shared between 32-bit
   and 64-bit programs. Needs <windows.h> where it is used. */
#define TAVLO_HWND_FROM_HANDLE(handle) ((HWND)(INT_PTR)(tavlo_int32)(handle))

/* ---- Commands: the value written to Code ---------------------------------- */

/* Handle := the main window's handle. No inputs. */
#define TAVLO_CMD_VERSION 0
/* New note with the default settings and the text Text2 (an empty Text2 gives
   an empty note); linked to the file Text1 unless Text1 is empty.
   Handle := the new note's reference. A file name with a line break (CR or
   LF) gives TAVLO_RESULT_BAD_VALUE and no note. */
#define TAVLO_CMD_CREATE 1
/* Handle: note; Text2.Bounds: the note window's left, top, width and height
   in screen pixels. Tavlo keeps notes at least 36 x 20. */
#define TAVLO_CMD_SET_BOUNDS 2
/* Handle: note; Text2.Flags.Word: the note's whole flag word (auto-launch,
   argument mode, timer action, repeat, button mode, layer, hidden). Only
   stored: the note is not shown, hidden or re-laid out. A word with a timer
   action also starts Tavlo's clock for timers if it was not running, so that
   a timer set from outside fires when due, as one set in Tavlo does (left
   alone, the clock could stay stopped and such a timer wait for ever). */
#define TAVLO_CMD_SET_FLAGS 3
/* Handle: note; Text2.Text: the note's new text. Lines are separated by LF. */
#define TAVLO_CMD_SET_TEXT 4
/* Handle: note; Text2.Color: the note's colour, 0x00BBGGRR. */
#define TAVLO_CMD_SET_COLOR 6
/* Handle: note; Text2.Font: face name, size in points, colour (0x00BBGGRR)
   and style bits (TAVLO_FONT_*) of the note's text. */
#define TAVLO_CMD_SET_FONT 7
/* Handle: note; Text2.TimerAt: when the note's timer falls due, as days since
   1899-12-30 00:00 local time, the fraction being the time of day. Leaves the
   timer's action in the flag word alone (set it with TAVLO_CMD_SET_FLAGS).
   A value that is no date between the years 1 and 9999 gives
   TAVLO_RESULT_BAD_VALUE. When the note has a timer action, Tavlo's clock
   for timers is started as TAVLO_CMD_SET_FLAGS starts it. */
#define TAVLO_CMD_SET_TIMER 10
/* Handle: note; Text2.Text: the note's key. A key with a line break (CR or LF)
   gives TAVLO_RESULT_BAD_VALUE. */
#define TAVLO_CMD_SET_KEY 12
/* Text2.Text: a key, in Shift-JIS. Handle := the reference of the first note
   whose key equals it in Shift-JIS, or 0 when none has it. The
   notes are taken in the order of Tavlo's note list: the order in which they
   were made during this run, the notes loaded at start-up first, in the order
   they were loaded (a restart renumbers the notes in that order). Code is
   TAVLO_RESULT_OK either way.
   A note's key is compared in the Shift-JIS form Tavlo writes to its files,
   and not only byte for byte: a character that code page 932 has twice
   (NEC's and IBM's copies of the same symbol, which look alike and which
   different programs write differently) is written in one form, so a key
   given in either form finds it, not only the bytes the note was given; a key holding a character Shift-JIS lacks is found by no
   Shift-JIS text. */
#define TAVLO_CMD_FIND_BY_KEY 13
/* Handle: note; Text2.Text: appended to the note's text, with nothing put in
   between. A note holds at most TAVLO_MAX_NOTE_TEXT bytes of text in UTF-8,
   counted with the line feed (0x0A) that Tavlo's editor puts after a last
   line that has none, so a text of exactly that size ends with one: a
   command that would make it longer (this one, TAVLO_CMD_CREATE,
   TAVLO_CMD_SET_TEXT and their UTF-8 forms) gives TAVLO_RESULT_BAD_VALUE and
   changes nothing. */
#define TAVLO_CMD_APPEND_TEXT 14
#define TAVLO_MAX_NOTE_TEXT 1048576
/* Handle: note. The note and its files are deleted; no question is asked. */
#define TAVLO_CMD_DELETE 99

/* The note's text in UTF-8, for texts that Shift-JIS cannot hold. Each does
   what the command of the same name above does, with the same results: */

/* Handle: note; Text2.Text: the note's new text in UTF-8, as
   TAVLO_CMD_SET_TEXT. Text that is not well-formed UTF-8 (a stray or missing
   continuation byte, an overlong form, a surrogate, a sequence cut by the end
   of the area) gives TAVLO_RESULT_BAD_VALUE and changes nothing. A text longer
   than 255 bytes is sent in pieces cut between characters, the first with
   this command and the rest with TAVLO_CMD_APPEND_TEXT_UTF8. */
#define TAVLO_CMD_SET_TEXT_UTF8 100
/* Handle: note; Text2.Text: UTF-8 appended to the note's text, as
   TAVLO_CMD_APPEND_TEXT; refused as TAVLO_CMD_SET_TEXT_UTF8 refuses. */
#define TAVLO_CMD_APPEND_TEXT_UTF8 101
/* Handle: note; Text2.Read.Offset: where to start, a byte offset into the
   note's text in UTF-8. Tavlo answers in Text2.Read (see the layout below):
   Total := the length in bytes of the note's whole text in UTF-8; Length :=
   the number of bytes in Piece; Piece := the text from Offset on, as much as
   fits in its TAVLO_READ_PIECE_SIZE bytes without cutting a character, the
   rest of Piece zero bytes. Offset keeps the value sent. Nothing is changed
   or saved. To read a text of any length, start at 0 and send again with
   Offset := Offset + Length until Offset equals Total. A character that is
   no Unicode character (a byte Shift-JIS could not read, given by an older
   peer) reads as U+FFFD, three bytes as it has in the note. An Offset beyond
   Total or inside a character gives TAVLO_RESULT_BAD_VALUE. When Code is not
   TAVLO_RESULT_OK, Text2 is cleared as after every other command. */
#define TAVLO_CMD_READ_TEXT_UTF8 102

/* Walking the notes and reading what the commands above set, so that a client
   can reach every open note, not only the ones it made or tagged: */

/* Handle: 0, or a note. Handle := the reference of the first note of Tavlo's
   note list (for 0) or of the note that follows the given one there (the
   order of TAVLO_CMD_FIND_BY_KEY), or 0 when there is none. To visit every
   note, start at 0 and send again with the answer until it is 0. A nonzero
   Handle that names no open note gives TAVLO_RESULT_NO_NOTE and Handle keeps
   it. Nothing is changed or saved. */
#define TAVLO_CMD_NOTE_AFTER 103
/* Handle: note. Tavlo answers in Text2.Note (see the layout below) and in
   Text1, in the fields the commands that set each value take it in:
   Left, Top, Width, Height (TAVLO_CMD_SET_BOUNDS); Flags, the whole flag word
   (TAVLO_CMD_SET_FLAGS); Color (TAVLO_CMD_SET_COLOR); TimerAt, 0 when no timer
   was ever set (TAVLO_CMD_SET_TIMER); Number, the number of the note's files
   ("Label<Number>.da2"); Key (TAVLO_CMD_SET_KEY), " " when it has none; and
   in Text1 the linked file's name (TAVLO_CMD_CREATE), empty when it has none.
   Key and the file name are Shift-JIS as every text of the table is. One that
   Shift-JIS cannot hold is written as the note files write it: the bytes EF BB
   BF and then its UTF-8 (no Shift-JIS text starts so), and the bit
   TAVLO_NOTE_KEY_UTF8 or TAVLO_NOTE_FILE_UTF8 is set in Forms. A text longer
   than its area (255 bytes for the file name, TAVLO_NOTE_KEY_SIZE - 1 for the
   key) is cut there between characters, and TAVLO_NOTE_KEY_CUT or
   TAVLO_NOTE_FILE_CUT is set. Text1 holds the file name only until the next
   command, which writes the version text there again; after a Code that is
   not TAVLO_RESULT_OK both text areas are reset as after every command.
   Nothing is changed or saved. */
#define TAVLO_CMD_READ_NOTE 104

/* Linking a note to a file whose name Shift-JIS cannot hold, or that is longer
   than Text1 takes: */

/* Handle: note; Text2.File (all in): Total, the length in bytes of the whole
   file name in UTF-8 (1 to TAVLO_MAX_FILE_NAME_UTF8); Offset, where this
   piece starts in it; Length, the number of bytes in Piece (at most
   TAVLO_FILE_PIECE_SIZE). A name that fits in Piece is sent once, with Offset
   0 and Length equal to Total. A longer one is sent piece by piece, Offset 0
   first, each next piece at the Offset where the previous one ended, all with
   the same Handle and Total; pieces may be cut anywhere, even inside a
   character. The pieces are only gathered: when the last one has arrived
   (Offset + Length equals Total), the note is linked to the whole name as
   TAVLO_CMD_CREATE links a new note to Text1 (its icon, or its launch button
   where its flag word asks for one), replacing any file it was linked to, and
   saved. A piece with Offset 0 starts a name afresh. A piece that does not
   follow the previous one, a Length past Piece or past Total, or a whole name
   that is not well-formed UTF-8, holds a line break (CR or LF) or a zero
   byte, or holds nothing but characters of code 32 and below (" " is no
   file) gives TAVLO_RESULT_BAD_VALUE, drops the pieces gathered so far and
   changes nothing. */
#define TAVLO_CMD_SET_FILE_UTF8 105
/* The longest name Windows takes (32,767 UTF-16 units) at three bytes each. */
#define TAVLO_MAX_FILE_NAME_UTF8 98301

/* Any other code: Tavlo shows its user a message box saying that this version
   cannot do it, and the send returns only when the user has closed the box.
   Code keeps the code sent. */

/* ---- Results: the value Tavlo leaves in Code ------------------------------ */

#define TAVLO_RESULT_OK 0
/* Handle names no open note; nothing was changed. */
#define TAVLO_RESULT_NO_NOTE (-1)
/* Tavlo is still loading its notes at start-up; nothing was done. Send again
   a little later. */
#define TAVLO_RESULT_BUSY (-2)
/* A value the note cannot keep (a text longer than TAVLO_MAX_NOTE_TEXT
   included), or a text that is not well-formed UTF-8, or an offset outside
   the text (see the command); nothing was changed. */
#define TAVLO_RESULT_BAD_VALUE (-3)
/* The change was made but the note's files could not be written; Tavlo has
   shown the error to its user, and the send returned after that. */
#define TAVLO_RESULT_NOT_SAVED (-4)

/* Bits of Text2.Note.Forms after TAVLO_CMD_READ_NOTE. */
#define TAVLO_NOTE_KEY_UTF8 0x01
#define TAVLO_NOTE_KEY_CUT 0x02
#define TAVLO_NOTE_FILE_UTF8 0x04
#define TAVLO_NOTE_FILE_CUT 0x08

/* Font style bits (TAVLO_CMD_SET_FONT); bits 4 to 7 are ignored. */
#define TAVLO_FONT_BOLD 0x01
#define TAVLO_FONT_ITALIC 0x02
#define TAVLO_FONT_UNDERLINE 0x04
#define TAVLO_FONT_STRIKEOUT 0x08

/* ---- The block ------------------------------------------------------------- */

#if (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L) || \
    (defined(__cplusplus) && __cplusplus >= 201103L) || (defined(_MSC_VER) && _MSC_VER >= 1600)
#include <stdint.h>
typedef int32_t tavlo_int32;
typedef uint32_t tavlo_uint32;
#else
/* Every Windows compiler makes int 32 bits wide; checked below. */
typedef int tavlo_int32;
typedef unsigned int tavlo_uint32;
#endif

/* Byte offsets and sizes, for clients that address the bytes themselves. */
#define TAVLO_OFFSET_HANDLE 0
#define TAVLO_OFFSET_CODE 4
#define TAVLO_OFFSET_TEXT1 8
#define TAVLO_OFFSET_TEXT2 264
#define TAVLO_TEXT_SIZE 256
#define TAVLO_OFFSET_LEFT 264
#define TAVLO_OFFSET_TOP 268
#define TAVLO_OFFSET_WIDTH 272
#define TAVLO_OFFSET_HEIGHT 276
#define TAVLO_OFFSET_FLAGS 280
#define TAVLO_OFFSET_COLOR 264
#define TAVLO_OFFSET_FONT_NAME 264
#define TAVLO_FONT_NAME_SIZE 128
#define TAVLO_OFFSET_FONT_SIZE 392
#define TAVLO_OFFSET_FONT_COLOR 396
#define TAVLO_OFFSET_FONT_STYLE 400
#define TAVLO_OFFSET_TIMER 264
#define TAVLO_OFFSET_READ_OFFSET 264
#define TAVLO_OFFSET_READ_TOTAL 268
#define TAVLO_OFFSET_READ_LENGTH 272
#define TAVLO_OFFSET_READ_PIECE 276
#define TAVLO_READ_PIECE_SIZE 244
/* Text2.File lies where Text2.Read does. */
#define TAVLO_FILE_PIECE_SIZE 244
#define TAVLO_OFFSET_NOTE_COLOR 284
#define TAVLO_OFFSET_NOTE_TIMER 288
#define TAVLO_OFFSET_NOTE_NUMBER 296
#define TAVLO_OFFSET_NOTE_FORMS 300
#define TAVLO_OFFSET_NOTE_KEY 304
#define TAVLO_NOTE_KEY_SIZE 216

typedef struct TavloCommandBlock {
  /* Window handle, or note reference (see above). */
  tavlo_uint32 Handle;
  /* Command code in, result out. */
  tavlo_int32 Code;
  /* TAVLO_CMD_CREATE: the file to link, or empty. Otherwise the version text. */
  char Text1[TAVLO_TEXT_SIZE];
  /* The command's other inputs, by command. */
  union {
    char Text[TAVLO_TEXT_SIZE];
    struct {
      tavlo_int32 Left, Top, Width, Height;
    } Bounds;
    struct {
      char Unused[16];
      tavlo_uint32 Word;
    } Flags;
    tavlo_int32 Color;
    struct {
      char Name[TAVLO_FONT_NAME_SIZE];
      tavlo_int32 Size;
      tavlo_int32 Color;
      unsigned char Style;
    } Font;
    double TimerAt;
    /* TAVLO_CMD_READ_TEXT_UTF8: Offset in; Total, Length and Piece out. */
    struct {
      tavlo_uint32 Offset;
      tavlo_uint32 Total;
      tavlo_uint32 Length;
      char Piece[TAVLO_READ_PIECE_SIZE];
    } Read;
    /* TAVLO_CMD_SET_FILE_UTF8: all in. */
    struct {
      tavlo_uint32 Offset;
      tavlo_uint32 Total;
      tavlo_uint32 Length;
      char Piece[TAVLO_FILE_PIECE_SIZE];
    } File;
    /* TAVLO_CMD_READ_NOTE: all out. Left to Flags lie where TAVLO_CMD_SET_BOUNDS
       and TAVLO_CMD_SET_FLAGS take them. */
    struct {
      tavlo_int32 Left, Top, Width, Height;
      tavlo_uint32 Flags;
      tavlo_int32 Color;
      double TimerAt;
      tavlo_int32 Number;
      tavlo_uint32 Forms;
      char Key[TAVLO_NOTE_KEY_SIZE];
    } Note;
  } Text2;
} TavloCommandBlock;

/* Compile-time checks that the struct is the block, byte for byte. A failed
   check is an array of negative size. */
#define TAVLO_LAYOUT_CHECK_(name, condition) typedef char tavlo_layout_check_##name[(condition) ? 1 : -1]
TAVLO_LAYOUT_CHECK_(int32, sizeof(tavlo_int32) == 4 && sizeof(tavlo_uint32) == 4);
TAVLO_LAYOUT_CHECK_(double, sizeof(double) == 8);
TAVLO_LAYOUT_CHECK_(size, sizeof(TavloCommandBlock) == TAVLO_COMMAND_BLOCK_SIZE);
TAVLO_LAYOUT_CHECK_(handle, offsetof(TavloCommandBlock, Handle) == TAVLO_OFFSET_HANDLE);
TAVLO_LAYOUT_CHECK_(code, offsetof(TavloCommandBlock, Code) == TAVLO_OFFSET_CODE);
TAVLO_LAYOUT_CHECK_(text1, offsetof(TavloCommandBlock, Text1) == TAVLO_OFFSET_TEXT1);
TAVLO_LAYOUT_CHECK_(text2, offsetof(TavloCommandBlock, Text2) == TAVLO_OFFSET_TEXT2);
TAVLO_LAYOUT_CHECK_(text2_size, sizeof(((TavloCommandBlock*)0)->Text2) == TAVLO_TEXT_SIZE);
TAVLO_LAYOUT_CHECK_(left, offsetof(TavloCommandBlock, Text2.Bounds.Left) == TAVLO_OFFSET_LEFT);
TAVLO_LAYOUT_CHECK_(top, offsetof(TavloCommandBlock, Text2.Bounds.Top) == TAVLO_OFFSET_TOP);
TAVLO_LAYOUT_CHECK_(width, offsetof(TavloCommandBlock, Text2.Bounds.Width) == TAVLO_OFFSET_WIDTH);
TAVLO_LAYOUT_CHECK_(height, offsetof(TavloCommandBlock, Text2.Bounds.Height) == TAVLO_OFFSET_HEIGHT);
TAVLO_LAYOUT_CHECK_(flags, offsetof(TavloCommandBlock, Text2.Flags.Word) == TAVLO_OFFSET_FLAGS);
TAVLO_LAYOUT_CHECK_(color, offsetof(TavloCommandBlock, Text2.Color) == TAVLO_OFFSET_COLOR);
TAVLO_LAYOUT_CHECK_(font_name, offsetof(TavloCommandBlock, Text2.Font.Name) == TAVLO_OFFSET_FONT_NAME);
TAVLO_LAYOUT_CHECK_(font_size, offsetof(TavloCommandBlock, Text2.Font.Size) == TAVLO_OFFSET_FONT_SIZE);
TAVLO_LAYOUT_CHECK_(font_color, offsetof(TavloCommandBlock, Text2.Font.Color) == TAVLO_OFFSET_FONT_COLOR);
TAVLO_LAYOUT_CHECK_(font_style, offsetof(TavloCommandBlock, Text2.Font.Style) == TAVLO_OFFSET_FONT_STYLE);
TAVLO_LAYOUT_CHECK_(timer, offsetof(TavloCommandBlock, Text2.TimerAt) == TAVLO_OFFSET_TIMER);
TAVLO_LAYOUT_CHECK_(read_offset, offsetof(TavloCommandBlock, Text2.Read.Offset) == TAVLO_OFFSET_READ_OFFSET);
TAVLO_LAYOUT_CHECK_(read_total, offsetof(TavloCommandBlock, Text2.Read.Total) == TAVLO_OFFSET_READ_TOTAL);
TAVLO_LAYOUT_CHECK_(read_length, offsetof(TavloCommandBlock, Text2.Read.Length) == TAVLO_OFFSET_READ_LENGTH);
TAVLO_LAYOUT_CHECK_(read_piece, offsetof(TavloCommandBlock, Text2.Read.Piece) == TAVLO_OFFSET_READ_PIECE);
TAVLO_LAYOUT_CHECK_(file_offset, offsetof(TavloCommandBlock, Text2.File.Offset) == TAVLO_OFFSET_READ_OFFSET);
TAVLO_LAYOUT_CHECK_(file_total, offsetof(TavloCommandBlock, Text2.File.Total) == TAVLO_OFFSET_READ_TOTAL);
TAVLO_LAYOUT_CHECK_(file_length, offsetof(TavloCommandBlock, Text2.File.Length) == TAVLO_OFFSET_READ_LENGTH);
TAVLO_LAYOUT_CHECK_(file_piece, offsetof(TavloCommandBlock, Text2.File.Piece) == TAVLO_OFFSET_READ_PIECE);
TAVLO_LAYOUT_CHECK_(note_left, offsetof(TavloCommandBlock, Text2.Note.Left) == TAVLO_OFFSET_LEFT);
TAVLO_LAYOUT_CHECK_(note_height, offsetof(TavloCommandBlock, Text2.Note.Height) == TAVLO_OFFSET_HEIGHT);
TAVLO_LAYOUT_CHECK_(note_flags, offsetof(TavloCommandBlock, Text2.Note.Flags) == TAVLO_OFFSET_FLAGS);
TAVLO_LAYOUT_CHECK_(note_color, offsetof(TavloCommandBlock, Text2.Note.Color) == TAVLO_OFFSET_NOTE_COLOR);
TAVLO_LAYOUT_CHECK_(note_timer, offsetof(TavloCommandBlock, Text2.Note.TimerAt) == TAVLO_OFFSET_NOTE_TIMER);
TAVLO_LAYOUT_CHECK_(note_number, offsetof(TavloCommandBlock, Text2.Note.Number) == TAVLO_OFFSET_NOTE_NUMBER);
TAVLO_LAYOUT_CHECK_(note_forms, offsetof(TavloCommandBlock, Text2.Note.Forms) == TAVLO_OFFSET_NOTE_FORMS);
TAVLO_LAYOUT_CHECK_(note_key, offsetof(TavloCommandBlock, Text2.Note.Key) == TAVLO_OFFSET_NOTE_KEY);
TAVLO_LAYOUT_CHECK_(note_end, TAVLO_OFFSET_NOTE_KEY + TAVLO_NOTE_KEY_SIZE == TAVLO_COMMAND_BLOCK_SIZE);
TAVLO_LAYOUT_CHECK_(read_end, TAVLO_OFFSET_READ_PIECE + TAVLO_READ_PIECE_SIZE == TAVLO_COMMAND_BLOCK_SIZE);

#endif /* TAVLO_COMMAND_H */
