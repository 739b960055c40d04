/* The public command header as other programs build it: strict C89 and C99
   here, C++98 through command_header_check.cpp. Building is the check. */
#include "tavlo_command.h"

#include <string.h>

/* Touches the command header's block fields, command codes, limits and texts from plain C, so a
   missing name or an incompatible type stops the build. The caller passes a writable, non-null
   block, whose old contents are lost. The checks run in order, and an early one that holds ends
   the function before the later steps. */
int tavlo_header_check(TavloCommandBlock* block) {
  /* Static initializers must be constant expressions in C, so each code has to stay a compile-time
     constant. */
  static const int codes[] = {TAVLO_CMD_VERSION,    TAVLO_CMD_CREATE,     TAVLO_CMD_SET_BOUNDS,
                              TAVLO_CMD_SET_FLAGS,  TAVLO_CMD_SET_TEXT,   TAVLO_CMD_SET_COLOR,
                              TAVLO_CMD_SET_FONT,   TAVLO_CMD_SET_TIMER,  TAVLO_CMD_SET_KEY,
                              TAVLO_CMD_FIND_BY_KEY, TAVLO_CMD_APPEND_TEXT, TAVLO_CMD_DELETE,
                              TAVLO_CMD_SET_TEXT_UTF8, TAVLO_CMD_APPEND_TEXT_UTF8,
                              TAVLO_CMD_READ_TEXT_UTF8, TAVLO_CMD_NOTE_AFTER,
                              TAVLO_CMD_READ_NOTE, TAVLO_CMD_SET_FILE_UTF8};
  /* Fields such as Read.Length are compared below without being assigned here; clearing first
     keeps the caller's old bytes out of those tests. */
  memset(block, 0, sizeof *block);
  strcpy(block->Text1, TAVLO_COMMAND_VERSION_TEXT);
  block->Text2.Bounds.Left = 1;
  block->Text2.Flags.Word = 2u;
  block->Text2.Color = 3;
  strcpy(block->Text2.Font.Name, TAVLO_COMMAND_BLOCK_NAME);
  block->Text2.Font.Style = TAVLO_FONT_BOLD | TAVLO_FONT_ITALIC | TAVLO_FONT_UNDERLINE | TAVLO_FONT_STRIKEOUT;
  block->Text2.TimerAt = 1.5;
  block->Text2.Read.Offset = 4u;
  if (block->Text2.Read.Length > sizeof block->Text2.Read.Piece ||
      block->Text2.Read.Total < block->Text2.Read.Offset)
    return -1;
  /* Six bytes: three ASCII letters, two bytes for the accented letter and the terminating zero. */
  memcpy(block->Text2.Read.Piece, "Caf\xC3\xA9", 6);
  block->Text2.File.Offset = 0u;
  block->Text2.File.Total = 6u;
  block->Text2.File.Length = 6u;
  memcpy(block->Text2.File.Piece, "Caf\xC3\xA9", 6);
  if (block->Text2.File.Total > TAVLO_MAX_FILE_NAME_UTF8 ||
      block->Text2.File.Length > TAVLO_FILE_PIECE_SIZE)
    return -2;
  if ((block->Text2.Note.Forms & (TAVLO_NOTE_KEY_UTF8 | TAVLO_NOTE_KEY_CUT | TAVLO_NOTE_FILE_UTF8 |
                                  TAVLO_NOTE_FILE_CUT)) != 0 &&
      block->Text2.Note.TimerAt > 0 && block->Text2.Note.Key[TAVLO_NOTE_KEY_SIZE - 1] != 0)
    return block->Text2.Note.Number + block->Text2.Note.Color + (int)block->Text2.Note.Flags;
  /* With 18 entries the index is 17, the last code, and it follows the list when codes are added. */
  block->Code = codes[sizeof codes / sizeof codes[0] - 1];
  /* The three names join into one literal only while each macro is a string literal; its size
     counts the terminating zero, so that comparison is always false. */
  return block->Code == TAVLO_RESULT_OK || block->Code == TAVLO_RESULT_NO_NOTE ||
         block->Code == TAVLO_RESULT_BUSY || block->Code == TAVLO_RESULT_BAD_VALUE ||
         block->Code == TAVLO_RESULT_NOT_SAVED || TAVLO_WM_NOTECOMMAND != 1425 ||
         sizeof(TAVLO_MAIN_WINDOW_CLASS TAVLO_MAIN_WINDOW_TITLE TAVLO_CLIENT_MUTEX_NAME) == 0 ||
         TAVLO_OFFSET_TEXT2 + TAVLO_TEXT_SIZE != TAVLO_COMMAND_BLOCK_SIZE ||
         TAVLO_OFFSET_READ_PIECE + TAVLO_READ_PIECE_SIZE != TAVLO_COMMAND_BLOCK_SIZE;
}
