#pragma once
// What serving other programs' commands keeps for the run: the shared block,
// the next reference to give a note, whether a command is being served now,
// and the pieces of a linked file's name that a client is sending. The main
// window serves each command (command/note_command.cpp); this is its state.
#include <cstdint>
#include <memory>

#include "command/command_block.h"
#include "os/services.h"

namespace tavlo::command {

struct CommandServer {
  // The block, while other programs can reach it; none when the system
  // could not make it.
  std::unique_ptr<os::SharedBlock> block;
  // The reference the next note asked for gets (TfrmMain::CommandReference).
  std::uint32_t nextReference = 1;
  // Set while a command runs, through any message loop it enters.
  bool serving = false;
  // A linked file's name that a client is sending in pieces.
  FileNamePieces fileNamePieces;
};

}  // namespace tavlo::command
