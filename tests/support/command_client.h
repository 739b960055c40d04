#pragma once
// Another program driving the running program through the command block and
// its message: the test writes the block through the public header's layout
// and sends the message to the main window, as the platform would deliver it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <string>

#include "support/program_fixture.h"
#include "tavlo_command.h"

namespace tavlo::testing {

// A text area of the block: the text, zeros after it, cut at the area's end.
inline void PutText(char (&area)[256], const std::string& text) {
  std::memset(area, 0, sizeof area);
  std::memcpy(area, text.data(), std::min(text.size(), sizeof area));
}

class Client {
 public:
  Client(TavloRun& run, TfrmMain& main) : run_(run), main_(main) {}

  TavloCommandBlock Read() const {
    TavloCommandBlock block;
    std::span<std::uint8_t> bytes = run_.sharedMemory.Bytes("Tavlo");
    EXPECT_EQ(bytes.size(), sizeof block);
    std::memcpy(&block, bytes.data(), sizeof block);
    return block;
  }
  void Write(const TavloCommandBlock& block) {
    std::memcpy(run_.sharedMemory.Bytes("Tavlo").data(), &block, sizeof block);
  }
  // Writes the code and whatever inputs sets into the block as it stands,
  // sends the message and returns the block as the program left it.
  TavloCommandBlock Send(std::int32_t code,
                         const std::function<void(TavloCommandBlock&)>& inputs = {}) {
    TavloCommandBlock block = Read();
    if (inputs) inputs(block);
    block.Code = code;
    Write(block);
    EXPECT_TRUE(main_.NotifyUserMessage(TAVLO_WM_NOTECOMMAND, 0, 0));
    return Read();
  }
  // Command 1 with an empty Text1: an unlinked note; its reference. text is
  // the block's bytes, Shift-JIS.
  std::uint32_t Create(const std::string& text) {
    TavloCommandBlock result = Send(TAVLO_CMD_CREATE, [&](TavloCommandBlock& b) {
      PutText(b.Text1, "");
      PutText(b.Text2.Text, text);
    });
    EXPECT_EQ(result.Code, TAVLO_RESULT_OK);
    return result.Handle;
  }
  TavloCommandBlock SendText(std::int32_t code, std::uint32_t note, const std::string& text) {
    return Send(code, [&](TavloCommandBlock& b) {
      b.Handle = note;
      PutText(b.Text2.Text, text);
    });
  }

 private:
  TavloRun& run_;
  TfrmMain& main_;
};

}  // namespace tavlo::testing
