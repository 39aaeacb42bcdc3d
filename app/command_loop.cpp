// The main loop: the main screen, the menu choices and what each of them runs, with the guards
// that refuse a command while the model is not ready for it.
#include "app/command_loop.h"

#include <cstdint>

#include "model/model.h"
#include "tui/wait_key.h"
#include "pc/platform.h"
#include "profile/pixel_scale.h"
#include "profile/profile_editor.h"
#include "profile/profile_file.h"
#include "scene/dat_export.h"
#include "scene/scene_writer.h"
#include "solid/helical.h"
#include "solid/revolve.h"
#include "tui/info_screen.h"
#include "tui/menu.h"
#include "tui/settings_prompts.h"
#include "xform/matrix.h"
#include "xform/wireframe.h"
#include "xform/xform_commands.h"

namespace {

// What a menu choice does.
enum class Action : uint8_t {
  GoTo,     // open another menu (or the same one) at once, without redrawing
  Command,  // run a command (guarded), then redraw the main screen and reopen the same item
  Quit,     // clear the screen and leave the loop
};

// The refusals that keep a command from running while the model is not ready.
enum class Guard : uint8_t {
  None,
  ProfileAndSolid,  // G1 without a profile, else G2 without a valid solid (View)
  Solid,            // G2 without a valid solid (XForm)
  ProfilePoints,    // G3 without profile points to edit (Profile-Edit)
  Profile,          // G1 without a profile (DAT-Export, which sweeps the profile itself)
};

// The steps that follow a command.
enum class FollowUp : uint8_t {
  None,
  ProfileSuccess,    // a new profile: flags, transform and extents back to a fresh start
  TransformAndView,  // recompute Vertices and show the solid
};

// One row of the dispatch table: the pair (menu, item) and what it does. A command either
// runs for its effect (run), after which the follow-up always comes, or reports whether it
// succeeded (runChecked), and the follow-up comes only on a nonzero result.
struct Route {
  int16_t menu;
  int16_t item;
  Action action;
  int16_t toMenu;  // GoTo: the menu to open
  int16_t toItem;  // GoTo: its highlighted item
  Guard guard;
  void (*run)();
  int16_t (*runChecked)();
  FollowUp followUp;
};

constexpr Route GoTo(int16_t menu, int16_t item, int16_t toMenu, int16_t toItem) {
  return {menu, item, Action::GoTo, toMenu, toItem, Guard::None, nullptr, nullptr, FollowUp::None};
}

constexpr Route Run(int16_t menu, int16_t item, void (*command)(), Guard guard = Guard::None,
                    FollowUp followUp = FollowUp::None) {
  return {menu, item, Action::Command, 0, 0, guard, command, nullptr, followUp};
}

constexpr Route RunChecked(int16_t menu, int16_t item, int16_t (*command)(), FollowUp followUp,
                           Guard guard = Guard::None) {
  return {menu, item, Action::Command, 0, 0, guard, nullptr, command, followUp};
}

constexpr Route Quit(int16_t menu, int16_t item) {
  return {menu, item, Action::Quit, 0, 0, Guard::None, nullptr, nullptr, FollowUp::None};
}

// Profile-Draw: the editor starts with an empty profile. A profile drawn anew is no file's until
// it is saved; one edited keeps the name of the file it came from.
int16_t ProfileDraw() {
  ProfileDrawMode = 1;
  ProfileEditMode = 0;
  const int16_t accepted = ProfileEditor();
  if (accepted != 0) ProfileName[0] = '\0';
  return accepted;
}

// Profile-Edit: the editor starts from the current profile.
int16_t ProfileEdit() {
  ProfileDrawMode = 0;
  ProfileEditMode = 1;
  return ProfileEditor();
}

// The View item shows the solid as it stands; it does not recompute Vertices.
void ViewCurrentSolid() { ViewSolid(); }

constexpr int16_t Esc = 0;

// Every pair the menus can return and what it does.
constexpr Route DispatchTable[] = {
    // The bar.
    GoTo(1, Esc, 1, 1),
    GoTo(1, 1, 2, 1),
    GoTo(1, 2, 3, 1),
    GoTo(1, 3, 6, 1),
    Run(1, 4, ViewCurrentSolid, Guard::ProfileAndSolid),
    GoTo(1, 5, 7, 1),
    Run(1, 6, ShowSettings),
    Quit(1, 7),
    // Profile.
    GoTo(2, Esc, 1, 1),
    RunChecked(2, 1, ProfileDraw, FollowUp::ProfileSuccess),
    RunChecked(2, 2, ProfileEdit, FollowUp::ProfileSuccess, Guard::ProfilePoints),
    Run(2, 3, ProfileXSnap),
    Run(2, 4, ProfileYSnap),
    Run(2, 5, ProfileRead),
    Run(2, 6, ProfileSave),
    GoTo(2, ToLeftMenu, 1, 1),
    GoTo(2, ToRightMenu, 3, 1),
    // Spin.
    GoTo(3, Esc, 1, 2),
    RunChecked(3, 1, SpinRevolve, FollowUp::TransformAndView),
    RunChecked(3, 2, SpinHelical, FollowUp::TransformAndView),
    GoTo(3, 3, 5, 1),
    GoTo(3, ToLeftMenu, 2, 1),
    GoTo(3, ToRightMenu, 6, 1),
    // Spin-Settings: Esc goes back to Helical, the arrows back to Settings.
    GoTo(5, Esc, 3, 2),
    Run(5, 1, PromptRevolutions),
    Run(5, 2, PromptPitch),
    Run(5, 3, PromptSegments),
    GoTo(5, ToLeftMenu, 3, 3),
    GoTo(5, ToRightMenu, 3, 3),
    // XForm: the solid is transformed and shown again whatever the command did.
    GoTo(6, Esc, 1, 3),
    Run(6, 1, XFormScale, Guard::Solid, FollowUp::TransformAndView),
    Run(6, 2, XFormTranslate, Guard::Solid, FollowUp::TransformAndView),
    Run(6, 3, XFormRotate, Guard::Solid, FollowUp::TransformAndView),
    Run(6, 4, XFormOriginal, Guard::Solid, FollowUp::TransformAndView),
    GoTo(6, ToLeftMenu, 3, 1),
    GoTo(6, ToRightMenu, 1, 4),  // View has no pull-down: the bar with View highlighted
    // DAT.
    GoTo(7, Esc, 1, 5),
    Run(7, 1, PromptBoundingClearance),
    Run(7, 2, DatGenerate),
    Run(7, 3, PromptTexture),
    Run(7, 4, ClearTexture),
    Run(7, 5, DatExport, Guard::Profile),
    GoTo(7, ToLeftMenu, 1, 4),
    GoTo(7, ToRightMenu, 1, 6),
};

const Route* FindRoute(int16_t menu, int16_t item) {
  for (const Route& route : DispatchTable)
    if (route.menu == menu && route.item == item) return &route;
  return nullptr;
}

bool SolidValid() { return RevolveDone == 1 || HelicalDone == 1; }

// Prints a refusal at (2, 20) and waits for a key.
void Refuse(const char* message) {
  gotoxy(2, 20);
  ttyprintf("%s", message);
  WaitForAnyKey();
}

// True when the guard lets the command run; otherwise the refusal has been shown.
bool PassGuard(Guard guard) {
  if ((guard == Guard::ProfileAndSolid || guard == Guard::Profile) && ProfileDefined == 0) {
    Refuse("XY profile not defined, use Profile-Draw or Profile-Read, hit any key");
    return false;
  }
  if ((guard == Guard::ProfileAndSolid || guard == Guard::Solid) && !SolidValid()) {
    Refuse("Profile not spun, use Spin-Revolve or Spin-Helical, hit any key");
    return false;
  }
  if (guard == Guard::ProfilePoints && NumProfilePoints == 0) {
    Refuse("No profile to edit, use DRAW or READ, hit any key");
    return false;
  }
  return true;
}

// A freshly drawn or edited profile invalidates the solid and starts the transform afresh.
void ProfileSuccessSteps() {
  ProfileDefined = 1;
  HelicalDone = 0;
  RevolveDone = 0;
  XFormOriginal();
  for (double& e : Extents) e = 0.0;
}

void RunFollowUp(FollowUp followUp) {
  switch (followUp) {
    case FollowUp::None:
      break;
    case FollowUp::ProfileSuccess:
      ProfileSuccessSteps();
      break;
    case FollowUp::TransformAndView:
      ApplyNetTransform();
      ViewSolid();
      break;
  }
}

void RunCommand(const Route& route) {
  if (!PassGuard(route.guard)) return;
  if (route.run != nullptr) {
    route.run();
    RunFollowUp(route.followUp);
  } else if (route.runChecked() != 0) {
    RunFollowUp(route.followUp);
  }
}

}  // namespace

// Draws the double-line frame with the help tag and the program's name, and clears the inside.
void DrawMainScreen() {
  window(1, 1, 80, 25);
  // Writing the bottom right corner must not scroll the screen.
  SetLastColumnAdvance(false);
  textcolor(15);
  textbackground(0);

  // Code page 437 double-line characters.
  constexpr int TopLeft = 201, Vertical = 186, BottomLeft = 200, Horizontal = 205,
                BottomRight = 188, TopRight = 187;
  gotoxy(1, 1);
  putch(TopLeft);
  for (int y = 2; y <= 24; ++y) {
    gotoxy(1, y);
    putch(Vertical);
  }
  gotoxy(1, 25);
  putch(BottomLeft);
  gotoxy(2, 25);
  for (int x = 2; x <= 79; ++x) putch(Horizontal);
  gotoxy(80, 25);
  putch(BottomRight);
  for (int y = 2; y <= 24; ++y) {
    gotoxy(80, y);
    putch(Vertical);
  }
  gotoxy(80, 1);
  putch(TopRight);
  // Columns 2 to 46 of the top row belong to the menu bar.
  gotoxy(47, 1);
  for (int x = 47; x <= 79; ++x) putch(Horizontal);

  textbackground(7);
  gotoxy(70, 1);
  textcolor(12);
  cprintf(" F1");
  textcolor(0);
  cprintf("-Help ");

  textbackground(0);
  textcolor(11);
  gotoxy(2, 25);
  cprintf(" GYROLUX V1.0 ");

  textcolor(15);
  SetLastColumnAdvance(true);

  window(2, 2, 79, 24);
  textbackground(0);
  clrscr();
  window(1, 1, 80, 25);
}

// Runs the menus and their commands until the user chooses Quit.
int16_t CommandLoop() {
  int16_t menu = 0;
  int16_t item = 0;
  DrawMainScreen();
  OpenMenu(1, 1, &menu, &item);
  for (;;) {
    CurrentMenu = menu;
    CurrentItem = item;
    const Route* route = FindRoute(menu, item);
    if (route == nullptr) {
      // No menu returns such a pair; start again from the bar.
      OpenMenu(1, 1, &menu, &item);
      continue;
    }
    switch (route->action) {
      case Action::GoTo:
        OpenMenu(route->toMenu, route->toItem, &menu, &item);
        break;
      case Action::Quit:
        clrscr();
        return 0;
      case Action::Command: {
        int16_t handledMenu = menu;
        int16_t handledItem = item;
        RunCommand(*route);
        DrawMainScreen();
        OpenMenu(handledMenu, handledItem, &menu, &item);
        break;
      }
    }
  }
}
