// The replay device: script parsing, delivery of events at input requests, snapshots, and the
// ways a run ends (script used up, bad script, unwritable snapshot folder).
#include "devices/replay_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/platform.h"
#include "devices/snapshot.h"
#include "tests/support/replay_run.h"

namespace {

using Kind = replay::Event::Kind;

std::string TempDir() {
  char pattern[] = "/tmp/gyrolux-replay-XXXXXX";
  EXPECT_NE(mkdtemp(pattern), nullptr);
  return pattern;
}

class ReplayDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Reset();
    machine::SetAdapter(machine::Adapter::Vga);
    dir = TempDir();
  }
  void TearDown() override {
    replay::Stop();
    machine::Reset();
    std::filesystem::remove_all(dir);
  }
  // Starts the device on a script; the test fails when the script is refused.
  void Start(const std::string& script) {
    std::string error;
    ASSERT_TRUE(replay::StartFromText(script, dir, &error)) << error;
  }
  std::string dir;
};

// ---------------------------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------------------------

struct KeyCase {
  const char* line;
  uint16_t code;
};

TEST(ReplayParse, KeyLinesGiveThePcCodes) {
  const KeyCase cases[] = {
      {"key d", 0x2064},        {"key D", 0x2044},     {"key 7", 0x0837},
      {"key 0", 0x0B30},        {"key q", 0x1071},     {"key Q", 0x1051},
      {"key z", 0x2C7A},        {"key /", 0x352F},     {"key ?", 0x353F},
      {"key -", 0x0C2D},        {"key .", 0x342E},     {"key ,", 0x332C},
      {"key Enter", 0x1C0D},    {"key Esc", 0x011B},   {"key F1", 0x3B00},
      {"key F10", 0x4400},      {"key Backspace", 0x0E08}, {"key Del", 0x5300},
      {"key Tab", 0x0F09},      {"key Up", 0x4800},    {"key Down", 0x5000},
      {"key Left", 0x4B00},     {"key Right", 0x4D00}, {"key Home", 0x4700},
      {"key End", 0x4F00},      {"key PgUp", 0x4900},  {"key PgDn", 0x5100},
      {"key Space", 0x3920},    {"key enter", 0x1C0D}, {"key 0x3B00", 0x3B00},
      {"key 0x1c0d", 0x1C0D},   {"key 0x41", 0x0041},  {"  key   Esc  ", 0x011B},
      {"key \xC3\xA9", 0x0082},  // é is code page 437 byte 0x82
  };
  for (const KeyCase& c : cases) {
    std::vector<replay::Event> events;
    std::string error;
    ASSERT_TRUE(replay::ParseScript(c.line, &events, &error)) << c.line << ": " << error;
    ASSERT_EQ(events.size(), 1u) << c.line;
    EXPECT_EQ(events[0].kind, Kind::Key) << c.line;
    EXPECT_EQ(events[0].key, c.code) << c.line;
  }
}

TEST(ReplayParse, OtherEventsAndSkippedLines) {
  std::vector<replay::Event> events;
  std::string error;
  const std::string script =
      "# a comment\n"
      "\n"
      "   \n"
      "move 120 -5\r\n"
      "click left\n"
      "click right\n"
      "idle\n"
      "idle 7\n"
      "snap main_screen-2.x\n"
      "type a B\n"
      "type  x \n";
  ASSERT_TRUE(replay::ParseScript(script, &events, &error)) << error;
  ASSERT_EQ(events.size(), 12u);
  EXPECT_EQ(events[0].kind, Kind::Move);
  EXPECT_EQ(events[0].x, 120);
  EXPECT_EQ(events[0].y, -5);
  EXPECT_EQ(events[0].line, 4);
  EXPECT_EQ(events[1].kind, Kind::Click);
  EXPECT_EQ(events[1].button, 0);
  EXPECT_EQ(events[2].button, 1);
  EXPECT_EQ(events[3].kind, Kind::Idle);
  EXPECT_EQ(events[3].count, 1);
  EXPECT_EQ(events[4].count, 7);
  EXPECT_EQ(events[5].kind, Kind::Snap);
  EXPECT_EQ(events[5].name, "main_screen-2.x");
  // "type a B": a, blank, B -- each character a key, the blank included.
  const uint16_t typed[] = {0x1E61, 0x3920, 0x3042, 0x3920, 0x2D78, 0x3920};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(events[6 + i].kind, Kind::Key) << i;
    EXPECT_EQ(events[6 + i].key, typed[i]) << i;
  }
  EXPECT_EQ(events[6].line, 10);
  EXPECT_EQ(events[9].line, 11);
}

struct BadLine {
  const char* line;
  const char* reason;  // part of the message
};

TEST(ReplayParse, MalformedLinesNameTheirLineNumber) {
  const BadLine cases[] = {
      {"jump 3", "unknown event \"jump\""},
      {"Key a", "unknown event \"Key\""},
      {"key", "missing argument"},
      {"key Foo", "unknown key \"Foo\""},
      {"key ab", "unknown key \"ab\""},
      {"key a b", "too many arguments"},
      {"key 0x10000", "bad key code"},
      {"key 0xZZ", "bad key code"},
      {"move 10", "missing argument"},
      {"move 10 x", "bad number \"x\""},
      {"move 1.5 2", "bad number \"1.5\""},
      {"move 10 20 30", "too many arguments"},
      {"move 99999999999 0", "bad number"},
      {"click", "missing argument"},
      {"click middle", "left or right"},
      {"click left 5", "with both X and Y"},
      {"click left 5 y", "bad number \"y\""},
      {"click left 1 2 3", "too many arguments"},
      {"idle x", "bad number \"x\""},
      {"idle -1", "bad number \"-1\""},
      {"idle 1 2", "too many arguments"},
      {"snap", "missing argument"},
      {"snap ../up", "bad snapshot name"},
      {"snap a/b", "bad snapshot name"},
      {"type", "missing argument"},
      {"type ", "missing argument"},
      {"type \xE2\x82\xAC", "cannot be typed"},  // the euro sign is not in code page 437
      {"type \xFF", "not valid UTF-8"},
  };
  for (const BadLine& c : cases) {
    std::vector<replay::Event> events;
    std::string error;
    const std::string script = std::string("key a\n# comment\n\n") + c.line + "\nkey b\n";
    EXPECT_FALSE(replay::ParseScript(script, &events, &error)) << c.line;
    EXPECT_EQ(error.rfind("4: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(ReplayParse, StartFromTextPrefixesTheScriptName) {
  std::string error;
  EXPECT_FALSE(replay::StartFromText("key a\nkey b c\n", "", &error, "demo.txt"));
  EXPECT_EQ(error, "demo.txt:2: too many arguments: key takes one key (a character, a key name "
                   "or a code like 0x3B00)");
}

TEST(ReplayParse, ScriptFilesAreReadUpToTheirLimits) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;  // empty: the script is taken
  };
  const std::string longest = "# " + std::string(4094, 'x');  // a comment of 4096 characters
  const Case cases[] = {
      {"a line of 4096 characters", "key a\n" + longest + "\nkey b\n", ""},
      {"a line of 4096 characters and a CR LF line end", longest + "\r\nkey b\r\n", ""},
      {"a last line of 4096 characters without a line end", "key a\n" + longest, ""},
      {"a line of 4097 characters", "key a\n" + longest + "x\nkey b\n",
       ":2: the line is longer than 4096 characters"},
      {"16 MB of short lines and one more", std::string(16 << 20, '\n') + "key a\n", " is larger than 16 MB"},
  };
  char pattern[] = "/tmp/gyrolux-script-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/script.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, c.text);
    std::string error;
    const bool started = replay::StartFromFile(path, "", &error);
    replay::Stop();
    EXPECT_EQ(started, c.error.empty()) << error;
    if (!c.error.empty()) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  std::filesystem::remove_all(pattern);
}

// Every prefix of a good script, as an editor's save cut short would leave it, from a file and
// as text: each is taken or refused with "NAME:LINE: reason" for the line it cuts, and a refused
// one leaves the device that runs as it was. A prefix that ends at a line end is a good script.
TEST(ReplayParse, EveryPrefixOfAGoodScriptIsRefusedCleanlyOrTaken) {
  const std::string good =
      "# every kind of line\n"
      "key Enter\n"
      "type H\xC3\xA4user 1\n"  // a two-byte character: a cut inside it is not UTF-8
      "move 320 -12\n"
      "click left\n"
      "idle 12\n"
      "key 0x3B00\r\n"
      "snap cut-1\n"
      "click right\n"
      "key PgDn\n";
  std::vector<replay::Event> whole;
  std::string error;
  ASSERT_TRUE(replay::ParseScript(good, &whole, &error)) << error;
  auto same = [](const replay::Event& a, const replay::Event& b) {
    return a.kind == b.kind && a.line == b.line && a.key == b.key && a.x == b.x && a.y == b.y &&
           a.button == b.button && a.count == b.count && a.name == b.name;
  };
  const std::string dir = TempDir();
  const std::string path = dir + "/cut.txt";
  int taken = 0, refused = 0;
  for (size_t n = 0; n <= good.size(); ++n) {
    const std::string prefix = good.substr(0, n);
    SCOPED_TRACE("the first " + std::to_string(n) + " bytes");
    const int lastLine = 1 + static_cast<int>(std::count(prefix.begin(), prefix.end(), '\n'));
    const bool atLineEnd = n == 0 || prefix.back() == '\n' || prefix.back() == '\r';
    std::vector<replay::Event> events;
    const bool parsed = replay::ParseScript(prefix, &events, &error);
    if (atLineEnd) {
      EXPECT_TRUE(parsed) << error;
    }
    if (parsed) {
      ++taken;
      // The lines the prefix holds whole give the events they give in the whole script.
      for (size_t i = 0; i < whole.size() && whole[i].line < lastLine; ++i) {
        ASSERT_LT(i, events.size());
        EXPECT_TRUE(same(events[i], whole[i])) << "event " << i;
      }
      for (const replay::Event& e : events) EXPECT_LE(e.line, lastLine);
    } else {
      ++refused;
      EXPECT_EQ(error.rfind(std::to_string(lastLine) + ": ", 0), 0u) << error;
    }

    // Both ways in, over a device that runs a script of its own.
    WriteFile(path, prefix);
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "from the file" : "as text");
      std::string reason;
      ASSERT_TRUE(replay::StartFromText("key z\nkey y\n", dir, &reason)) << reason;
      const bool started = fromFile ? replay::StartFromFile(path, dir, &reason)
                                    : replay::StartFromText(prefix, dir, &reason, path);
      EXPECT_EQ(started, parsed) << reason;
      if (started) {
        EXPECT_EQ(replay::EventsLeft(), events.size());
      } else {
        EXPECT_EQ(reason, path + ":" + error);
        EXPECT_EQ(replay::EventsLeft(), 2u);
        EXPECT_EQ(bioskey(0), 'z' | 0x2C00) << "the running script goes on";
      }
      replay::Stop();
    }
  }
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, 0);
  std::filesystem::remove_all(dir);
}

TEST(ReplayParse, UnreadableScriptFileIsReported) {
  std::string error;
  EXPECT_FALSE(replay::StartFromFile("/nonexistent/script.txt", "", &error));
  EXPECT_NE(error.find("cannot read the replay script /nonexistent/script.txt"),
            std::string::npos)
      << error;
}

// ---------------------------------------------------------------------------------------------
// Delivery at input requests
// ---------------------------------------------------------------------------------------------

TEST_F(ReplayDevice, TypedKeysArriveInOrderForEveryWayOfReading) {
  Start("type hi\nkey Enter\nkey F1\nkey x\n");
  // A program that polls bioskey(1) before it reads sees each key, in order.
  std::vector<int> codes;
  for (int i = 0; i < 3; ++i) {
    while (bioskey(1) == 0) {
    }
    codes.push_back(bioskey(0));
  }
  EXPECT_EQ(codes, (std::vector<int>{0x2368, 0x1769, 0x1C0D}));
  // getch hands out F1 as 0 and then its scan code.
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x3B);
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(replay::EventsLeft(), 0u);
}

TEST_F(ReplayDevice, TheNextLineWaitsUntilTheProgramHasTakenTheKey) {
  Start("key a\nkey b\n");
  EXPECT_EQ(bioskey(1), 0x1E61);
  // Polling again without reading: still a, and b is not yet delivered behind it.
  EXPECT_EQ(bioskey(1), 0x1E61);
  EXPECT_EQ(replay::EventsLeft(), 1u);
  EXPECT_EQ(bioskey(0), 0x1E61);
  EXPECT_EQ(bioskey(0), 0x3062);
}

TEST_F(ReplayDevice, IdleLetsThatManyRequestsPassEmpty) {
  Start("idle 3\nkey a\nidle 0\nidle\nkey b\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bioskey(1), 0) << "request " << i + 1;
  EXPECT_EQ(bioskey(1), 0x1E61);
  EXPECT_EQ(bioskey(0), 0x1E61);
  // idle 0 passes no request; plain idle passes one.
  EXPECT_EQ(bioskey(1), 0);
  EXPECT_EQ(bioskey(1), 0x3062);
}

// A click with a position presses there; the program has not read the position before.
TEST_F(ReplayDevice, AClickWithAPositionPressesThere) {
  Start("move 100 50\nclick left 300 200\nidle 3\n");
  MouseRegs regs{0, 0, 0, 0};
  mousedriver(&regs);
  regs = {3, 0, 0, 0};
  mousedriver(&regs);
  EXPECT_EQ(regs.cx, 100);
  regs = {5, 0, 0, 0};
  mousedriver(&regs);
  EXPECT_EQ(regs.bx, 1);
  EXPECT_EQ(regs.cx, 300);
  EXPECT_EQ(regs.dx, 200);
}

TEST_F(ReplayDevice, MoveAndClickReachTheMouseDriver) {
  Start("move 100 50\nclick right\nmove 5000 -20\n");
  MouseRegs regs{0, 0, 0, 0};
  mousedriver(&regs);  // reset: no input request
  ASSERT_EQ(regs.ax, -1);
  regs = {3, 0, 0, 0};
  mousedriver(&regs);
  EXPECT_EQ(regs.cx, 100);
  EXPECT_EQ(regs.dx, 50);
  regs = {5, 1, 0, 0};  // the request delivers the click, then reads the right button
  mousedriver(&regs);
  EXPECT_EQ(regs.bx, 1);
  EXPECT_EQ(regs.cx, 100);
  EXPECT_EQ(regs.dx, 50);
  EXPECT_EQ(regs.ax, 0);  // released again
  regs = {3, 0, 0, 0};
  mousedriver(&regs);  // kept within the ranges
  EXPECT_EQ(regs.cx, 639);
  EXPECT_EQ(regs.dx, 0);
}

// A click holds the script until a press read of its button has reported it, a move until a
// position read has; reads of anything else leave the script waiting.
TEST_F(ReplayDevice, ClickOrMoveHoldsTheScriptUntilTheProgramHasReadIt) {
  enum Read { KeyTest, LeftPresses, RightPresses, Position };
  struct Case {
    const char* line;
    std::vector<Read> notReading;
    Read reading;
  };
  const Case cases[] = {
      {"click left", {KeyTest, RightPresses, Position}, LeftPresses},
      {"click right", {KeyTest, LeftPresses, Position}, RightPresses},
      {"move 30 40", {KeyTest, LeftPresses, RightPresses}, Position},
  };
  auto read = [](Read what) {
    MouseRegs regs{0, 0, 0, 0};
    switch (what) {
      case KeyTest:
        return bioskey(1);
      case LeftPresses:
      case RightPresses:
        regs = {5, static_cast<int16_t>(what == RightPresses), 0, 0};
        break;
      case Position:
        regs = {3, 0, 0, 0};
        break;
    }
    mousedriver(&regs);
    return static_cast<int>(regs.bx);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    replay::Stop();
    machine::Reset();
    Start(std::string(c.line) + "\nkey a\n");
    EXPECT_EQ(bioskey(1), 0);  // this request delivers the mouse event
    for (Read other : c.notReading) {
      read(other);
      EXPECT_EQ(bioskey(1), 0);
      EXPECT_EQ(replay::EventsLeft(), 1u);
    }
    read(c.reading);
    EXPECT_EQ(bioskey(1), 0x1E61);
  }
}

// Two clicks of one button in a row are two presses for the program, each with its position.
TEST_F(ReplayDevice, BackToBackClicksAreReadOneByOne) {
  Start("click right\nclick right\nmove 30 40\nclick right\nidle 100\n");
  std::vector<std::vector<int>> presses;
  // The editor's mouse read: the left button's presses, else the right's, else the position;
  // each of the three asks for input.
  for (int reads = 0; reads < 20 && presses.size() < 3; ++reads) {
    MouseRegs regs{5, 0, 0, 0};
    mousedriver(&regs);
    if (regs.bx > 0) continue;
    regs = {5, 1, 0, 0};
    mousedriver(&regs);
    if (regs.bx > 0) {
      presses.push_back({regs.bx, regs.cx, regs.dx});
      continue;
    }
    regs = {3, 0, 0, 0};
    mousedriver(&regs);
  }
  EXPECT_EQ(presses, (std::vector<std::vector<int>>{{1, 320, 240}, {1, 320, 240}, {1, 30, 40}}));
}

// A click, a move and a key that the program never reads are let go after the same number of
// input requests, so that a script goes on past a screen that does not read them.
TEST_F(ReplayDevice, UnreadClickMoveOrKeyIsLetGoAfterTheSameNumberOfRequests) {
  std::vector<long> requests;
  for (const char* line : {"key x", "click left", "move 5 5"}) {
    replay::Stop();
    machine::Reset();
    Start(std::string(line) + "\nidle 1000\n");
    long count = 0;
    while (replay::EventsLeft() > 0 && count < 100000) {
      machine::RequestInput();
      ++count;
    }
    requests.push_back(count);
  }
  EXPECT_GT(requests[0], 100);
  EXPECT_EQ(requests[1], requests[0]);
  EXPECT_EQ(requests[2], requests[0]);
}

TEST_F(ReplayDevice, ScriptUsedUpWhileWaitingEndsWithStatus3) {
  Start("key a\n");
  EXPECT_EXIT(
      {
        bioskey(0);
        bioskey(0);
      },
      ::testing::ExitedWithCode(3),
      "^gyrolux: replay script ended while the program waited for input\n$");
}

TEST_F(ReplayDevice, AKeyNeverReadDoesNotHoldTheRunForEver) {
  // A loop that reads only the mouse while a key waits must still reach the end of the script.
  Start("key a\nmove 10 10\n");
  auto pollMouseOnly = [] {
    for (;;) {
      MouseRegs regs{3, 0, 0, 0};
      mousedriver(&regs);
    }
  };
  EXPECT_EXIT(pollMouseOnly(), ::testing::ExitedWithCode(3), "replay script ended");
}

// ---------------------------------------------------------------------------------------------
// Snapshots
// ---------------------------------------------------------------------------------------------

TEST_F(ReplayDevice, SnapShowsTheScreenAtTheNextRequest) {
  Start("snap before\nkey x\nsnap after\n");
  gotoxy(1, 1);
  cprintf("first");
  EXPECT_EQ(bioskey(0), 0x2D78);  // the snap comes first, then the key
  gotoxy(1, 1);
  cprintf("second");
  EXPECT_EXIT(bioskey(0), ::testing::ExitedWithCode(3), "replay script ended");

  TextSnap before = ReadTextSnap(dir, "before");
  TextSnap after = ReadTextSnap(dir, "after");
  ASSERT_TRUE(before.ok);
  ASSERT_TRUE(after.ok);
  EXPECT_EQ(before.Text(1, 1, 6), "first ");
  EXPECT_EQ(after.Text(1, 1, 6), "second");
  EXPECT_EQ(ReadPng(dir + "/after.png").width, 640);
}

TEST_F(ReplayDevice, TextSnapshotFilesHoldCharactersAttributesAndPixels) {
  // Yellow full blocks on blue, a blank in attribute 0xF4 (bit 7 must not brighten the
  // background: it stays light grey), and the double-line box pieces.
  machine::Text[0][0] = {0xDB, 0x1E};
  machine::Text[0][1] = {' ', 0xF4};
  const uint8_t box[] = {201, 205, 187, 186, 200, 188};
  for (int i = 0; i < 6; ++i) machine::Text[24][74 + i] = {box[i], 0x07};
  machine::Text[12][40] = {'A', 0x4F};
  std::string error;
  ASSERT_TRUE(snapshot::Write(dir, "cells", &error)) << error;

  TextSnap snap = ReadTextSnap(dir, "cells");
  ASSERT_TRUE(snap.ok);
  EXPECT_EQ(snap.Cell(1, 1), U'\u2588');
  EXPECT_EQ(snap.Attr(1, 1), 0x1E);
  EXPECT_EQ(snap.Attr(2, 1), 0xF4);
  EXPECT_EQ(snap.Text(75, 25, 6), "╔═╗║╚╝");
  EXPECT_EQ(snap.Text(40, 13, 3), " A ");
  EXPECT_EQ(snap.Attr(41, 13), 0x4F);
  EXPECT_EQ(snap.Attr(80, 25), 0x07);
  std::string attrFile = ReadFile(dir + "/cells.attr");
  EXPECT_EQ(attrFile.substr(0, 6), "1ef407");
  EXPECT_EQ(attrFile.size(), 25u * 161u);

  PngImage png = ReadPng(dir + "/cells.png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 400);
  EXPECT_EQ(png.ColorIndex(3, 7), 14);   // inside the full block
  EXPECT_EQ(png.ColorIndex(12, 7), 7);   // the blank's background, bits 4-6 only
  EXPECT_EQ(png.ColorIndex(320, 192), 4);  // top row of the 'A' cell is background
  // The 'A' has foreground pixels in its cell, and only two colours.
  int white = 0;
  for (int y = 192; y < 208; ++y) {
    for (int x = 320; x < 328; ++x) {
      int c = png.ColorIndex(x, y);
      EXPECT_TRUE(c == 15 || c == 4) << x << "," << y;
      white += c == 15;
    }
  }
  EXPECT_GT(white, 10);
}

TEST_F(ReplayDevice, GraphicsSnapshotIsOnePixelPerScreenPixelWithoutPointer) {
  for (machine::Adapter adapter : {machine::Adapter::Vga, machine::Adapter::Ega}) {
    machine::SetAdapter(adapter);
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    setcolor(12);
    line(200, 100, 200, 100);
    line(0, getmaxy(), 639, getmaxy());
    MouseRegs regs{0, 0, 0, 0};
    mousedriver(&regs);
    regs = {4, 0, 300, 200};
    mousedriver(&regs);
    regs = {1, 0, 0, 0};
    mousedriver(&regs);
    std::remove((dir + "/g.txt").c_str());
    std::string error;
    ASSERT_TRUE(snapshot::Write(dir, "g", &error)) << error;
    PngImage png = ReadPng(dir + "/g.png");
    ASSERT_TRUE(png.ok);
    int height = adapter == machine::Adapter::Vga ? 480 : 350;
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, height);
    EXPECT_EQ(png.ColorIndex(200, 100), 12);
    EXPECT_EQ(png.ColorIndex(201, 100), 0);
    EXPECT_EQ(png.ColorIndex(5, height - 1), 12);
    EXPECT_EQ(png.ColorIndex(300, 200), 0);  // the pointer is left out
    EXPECT_EQ(png.ColorIndex(301, 202), 0);
    EXPECT_TRUE(ReadFile(dir + "/g.txt").empty());  // text files only in text mode
    closegraph();
  }
}

TEST_F(ReplayDevice, SnapshotThatCannotBeWrittenEndsTheRunWithAMessage) {
  Start("snap late\nkey a\n");
  // The folder was fine at start; now a file stands where it was.
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  WriteFile(dir, "in the way");
  EXPECT_EXIT(bioskey(0), ::testing::ExitedWithCode(replay::SnapshotFailedStatus),
              "^gyrolux: script:1: cannot write " + dir + "/late.txt: Not a directory\n$");
  std::remove(dir.c_str());
}

TEST_F(ReplayDevice, SnapshotFolderIsCreatedOrRefusedAtStart) {
  std::string error;
  // Missing levels are created.
  std::string nested = dir + "/a/b/snaps";
  ASSERT_TRUE(replay::StartFromText("snap x\n", nested, &error)) << error;
  struct stat info;
  EXPECT_EQ(stat(nested.c_str(), &info), 0);
  replay::Stop();
  // A regular file in the path makes the folder impossible (the tests run as root, so
  // permissions would not stop the write).
  WriteFile(dir + "/file", "x");
  EXPECT_FALSE(replay::StartFromText("snap x\n", dir + "/file/snaps", &error));
  EXPECT_EQ(error, "cannot create the snapshot folder " + dir + "/file/snaps: Not a directory");
  EXPECT_FALSE(replay::StartFromText("key a\n", dir + "/file", &error));
  EXPECT_NE(error.find("a file of that name is in the way"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------------
// The whole program on the replay device
// ---------------------------------------------------------------------------------------------

TEST(ReplayProgram, RunThatTypesSnapsAndRunsOutEndsWithStatus3) {
  ReplayRun run = RunReplay("snap report\nkey Enter\nidle 2\nsnap main\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.stderrText, "gyrolux: replay script ended while the program waited for input\n");
  TextSnap report = ReadTextSnap(run.snapDir, "report");
  TextSnap main = ReadTextSnap(run.snapDir, "main");
  ASSERT_TRUE(report.ok);
  ASSERT_TRUE(main.ok);
  // The key took the program from the memory report to the main screen with its menu bar.
  EXPECT_NE(report.Row(1), main.Row(1));
  EXPECT_NE(main.Row(1).find("Profile"), std::string::npos) << main.Row(1);
  PngImage png = ReadPng(run.snapDir + "/main.png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.height, 400);
}

// The profile editor on the replay device, with no idle lines: two back-to-back right clicks
// end drawing and accept the profile, and a snap right after a move shows the rubber band to it.
TEST(ReplayProgram, BackToBackClicksFinishAProfileAndASnapAfterAMoveShowsTheBand) {
  ReplayRun run = RunReplay(
      "key Space\nkey p\nkey d\n"
      "move 100 300\nclick left\nmove 300 100\nclick left\nmove 500 300\nsnap band\n"
      "click right\nclick right\nsnap listing\n");
  EXPECT_EQ(run.status, 3) << run.stderrText;
  PngImage band = ReadPng(run.snapDir + "/band.png");
  ASSERT_TRUE(band.ok);
  // The band runs from the last point (300, 100) to the pointer (500, 300), white on black
  // (the point itself, where exclusive-or lines meet, aside).
  for (int t = 25; t <= 200; t += 25) EXPECT_EQ(band.ColorIndex(300 + t, 100 + t), 15) << t;
  TextSnap listing = ReadTextSnap(run.snapDir, "listing");
  ASSERT_TRUE(listing.ok) << "the editor did not end";
  EXPECT_EQ(listing.Row(1).substr(0, 44), "Point:     1  X:     1.00000  Y:    -0.61000");
  EXPECT_EQ(listing.Row(2).substr(0, 44), "Point:     2  X:     3.00000  Y:     1.39000");
  EXPECT_EQ(listing.Row(3).substr(0, 11), "Hit any key");
}

TEST(ReplayProgram, BadScriptStopsBeforeTheRunAndNamesItsLine) {
  ReplayRun run = RunReplay("key Enter\n\nmove 10 ten\nsnap never\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.stderrText, "gyrolux: script.txt:3: bad number \"ten\" in move\n");
  struct stat info;
  EXPECT_NE(stat(run.snapDir.c_str(), &info), 0) << "nothing may happen before the check";
}

TEST(ReplayProgram, UnwritableSnapshotFolderIsAMessageNotACrash) {
  char pattern[] = "/tmp/gyrolux-replay-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string work = pattern;
  WriteFile(work + "/file", "a plain file");
  ReplayRun run = RunReplay("snap x\n", {"--snapshots", work + "/file/snaps"}, work);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.stderrText,
            "gyrolux: cannot create the snapshot folder " + work + "/file/snaps: Not a directory\n");
  std::filesystem::remove_all(work);
}

TEST(ReplayProgram, CommandLineMistakesExitWith2) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},         {"--adapter", "cga"}, {"--adapter"},
      {"--snapshots"},     {"--mouse"},          {"--mouse", "sideways"},
      {"--mouse", "relative"}};
  for (const auto& args : cases) {
    ReplayRun run = RunReplay("key Enter\n", args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_NE(run.stderrText.find("gyrolux: "), std::string::npos) << args[0];
  }
}

}  // namespace
