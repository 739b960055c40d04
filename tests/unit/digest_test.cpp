// The digest this PC keeps of its own writes must be SHA-256 exactly: a
// copy an engine kept is known by it, also after a restart.
#include <gtest/gtest.h>

#include "knowledge/digest.h"

namespace tavlo::knowledge {
namespace {

TEST(Digest, IsSha256AcrossTheBlockBoundaries) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // The longest tail that still takes its length in the same block, and
      // the shortest that does not.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Digest(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

}  // namespace
}  // namespace tavlo::knowledge
