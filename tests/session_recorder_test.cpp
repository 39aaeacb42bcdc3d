// The session recorder: a stand-in for the window feeds a polling program keys, moves and
// presses through the recorder's hooks, as the window device does, at chosen input requests;
// the recording then drives the same program on the replay device, which must see the same
// keys, presses and positions in the same order.
#include "devices/session_recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "devices/replay_device.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "profile/mouse.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

// What the program saw, one entry a change: "key 0x1C0D", "press 1 at 120,80", "at 30,40".
std::vector<std::string> seen;
std::string lastPosition;

// One pass of a program's poll loop: a mouse read as the profile editor makes it, then a key
// test and a key read.
void PollOnce() {
  int16_t button = 0, x = 0, y = 0;
  MouseRead(&button, &x, &y);
  std::string at = std::to_string(x) + "," + std::to_string(y);
  if (button != 0) {
    seen.push_back("press " + std::to_string(button) + " at " + at);
  } else if (at != lastPosition) {
    seen.push_back("at " + at);
  }
  lastPosition = at;
  if (bioskey(1) != 0) {
    char code[16];
    std::snprintf(code, sizeof code, "key 0x%04X", static_cast<unsigned>(bioskey(0)));
    seen.push_back(code);
  }
}

// The window stand-in: at the first input request of the poll passes numbered in the table
// (before the pass's press reads) it does what a user did then, telling the recorder as the
// window device does.
int pass = 0;
bool passStarts = false;
std::map<int, std::function<void()>> userActions;
void LiveRequest() {
  recorder::BeforeInput();
  if (!passStarts) return;
  passStarts = false;
  auto action = userActions.find(pass);
  if (action != userActions.end()) action->second();
}
void LivePasses(int passes) {
  for (pass = 1; pass <= passes; ++pass) {
    passStarts = true;
    PollOnce();
  }
}
// After the replay's last event: the program reads on with no more input.
void NoInput() {}
void Move(int x, int y) {
  machine::MouseMoveTo(x, y);
  recorder::PointerMoved();
}
void Press(int button) {
  recorder::ButtonPressing(button);
  machine::MouseButton(button, true);
  machine::MouseButton(button, false);
}
void Key(uint16_t code) {
  machine::PushKey(code);
  recorder::KeyPushed(code);
}

TEST(SessionRecorder, TheRecordingShowsTheProgramWhatTheSessionShowedIt) {
  WorkFolder folder;
  folder.Enter("recorder");
  machine::Reset();
  machine::GraphicsMode = true;  // where the program reads the mouse
  MouseReset();
  std::string error;
  ASSERT_TRUE(recorder::Start(folder.Path("session.txt"), "", &error)) << error;
  userActions = {
      // Two moves between two reads: the program sees only the second position.
      {1, [] { Move(10, 10); Move(20, 30); }},
      // Two left presses before a read are one press to the program, at the second's place.
      {3, [] { Press(0); Move(40, 50); Press(0); }},
      // A press before the program has read the position it was made at.
      {5, [] { Move(200, 100); Press(1); }},
      // Keys typed ahead: a name, a character, a function key, one with no ASCII character.
      {7, [] { Key(0x1C0D); Key(0x1E61); Key(0x3B00); Key(0x0082); }},
      // A move away and back before the program looks: nothing it sees changes.
      {9, [] { Move(60, 60); Move(200, 100); }},
      // A press the program reads at once, where it has seen the pointer.
      {11, [] { Move(90, 70); }},
      {13, [] { Press(0); }},
  };
  seen.clear();
  lastPosition.clear();
  machine::SetInputRequestHandler(LiveRequest);
  LivePasses(16);
  machine::SetInputRequestHandler(nullptr);
  recorder::Stop();
  const std::vector<std::string> live = seen;

  std::string recording = ReadFile(folder.Path("session.txt"));
  EXPECT_NE(recording.find("\nmove 20 30\n"), std::string::npos) << recording;
  EXPECT_EQ(recording.find("move 10 10"), std::string::npos) << "a position the program never read\n"
                                                              << recording;
  EXPECT_NE(recording.find("\nclick left 40 50\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nclick right 200 100\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nmove 90 70\nclick left\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nkey Enter\nkey a\nkey F1\nkey 0x0082\n"), std::string::npos)
      << recording;
  size_t lefts = 0;
  for (size_t at = recording.find("click left"); at != std::string::npos;
       at = recording.find("click left", at + 1))
    ++lefts;
  EXPECT_EQ(lefts, 2u) << recording;

  machine::Reset();
  machine::GraphicsMode = true;
  MouseReset();
  seen.clear();
  lastPosition.clear();
  ASSERT_TRUE(replay::StartFromText(recording, "", &error)) << error;
  while (replay::EventsLeft() > 0) PollOnce();
  replay::Stop();
  machine::SetInputRequestHandler(NoInput);
  for (int more = 0; more < 3; ++more) PollOnce();
  machine::SetInputRequestHandler(nullptr);
  EXPECT_EQ(seen, live) << recording;
  machine::Reset();
}

TEST(SessionRecorder, AFileThatCannotBeMadeIsRefusedInOneLine) {
  std::string error;
  EXPECT_FALSE(recorder::Start("/nonexistent-folder/session.txt", "", &error));
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_NE(error.find("/nonexistent-folder/session.txt"), std::string::npos) << error;
}

}  // namespace
