// The keyboard buffer and its readers: peeking, taking, the two-step getch of special keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/machine.h"
#include "pc/platform.h"

namespace {

int requests = 0;
std::vector<uint16_t> arriving;  // keys the fake device hands over, one a request

// The request is counted even when no key is left to hand over, so tests can see how often the
// device was asked.
void FeedOne() {
  ++requests;
  if (!arriving.empty()) {
    machine::PushKey(arriving.front());
    arriving.erase(arriving.begin());
  }
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Reset();
    // The handler is installed after Reset, and the counter is cleared last, so each test counts
    // from 0.
    machine::SetInputRequestHandler(FeedOne);
    requests = 0;
    arriving.clear();
  }
  void TearDown() override { machine::SetInputRequestHandler(nullptr); }
};

TEST_F(KeyboardTest, PeekDoesNotTakeTheKey) {
  EXPECT_EQ(bioskey(1), 0);
  machine::PushKey(0x011B);
  EXPECT_EQ(bioskey(1), 0x011B);
  EXPECT_EQ(bioskey(1), 0x011B);
  EXPECT_EQ(bioskey(0), 0x011B);
  EXPECT_FALSE(machine::KeyWaiting());
  // The final bioskey(0) finds a key waiting and adds no request.
  EXPECT_EQ(requests, 3);  // every peek asks the device
}

TEST_F(KeyboardTest, ReadWaitsForTheDevice) {
  arriving = {0x1C0D};
  EXPECT_EQ(bioskey(0), 0x1C0D);
  EXPECT_EQ(requests, 1);
}

TEST_F(KeyboardTest, GetchGivesCharacterOrZeroThenScanCode) {
  // The low byte is the character and the high byte the scan code. 0x1E61 gives 'a' at once;
  // 0x3B00 has no character, so it gives 0 and then 0x3B.
  for (uint16_t code : {0x3B00, 0x1E61, 0x4800, 0x1C0D, 0x5300}) machine::PushKey(code);
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x3B);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x48);
  EXPECT_EQ(getch(), 13);
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x53);
}

TEST_F(KeyboardTest, BufferHoldsSixteenKeysAndDropsMore) {
  for (int i = 1; i <= 20; ++i) machine::PushKey(static_cast<uint16_t>(i));
  // Keys 17 to 20 arrive at a full buffer and are lost; the oldest sixteen stay in order.
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(bioskey(0), i);
  EXPECT_FALSE(machine::KeyWaiting());
}

TEST(KeyboardWithoutDevice, WaitingWithNothingToComeEndsWithStatus3) {
  machine::Reset();
  machine::SetInputRequestHandler(nullptr);
  // The exit happens in a child process, so this one can go on to use the keyboard.
  EXPECT_EXIT(bioskey(0), ::testing::ExitedWithCode(3), "gyrolux: no more input");
  EXPECT_EXIT(bioskey(1), ::testing::ExitedWithCode(3), "gyrolux: no more input");
  machine::PushKey(0x1E61);
  EXPECT_EQ(getch(), 'a');  // a waiting key is read without a device
}

}  // namespace
