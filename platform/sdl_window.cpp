#include "platform/sdl_window.h"

#include <SDL.h>

#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "platform/platform.h"
#include "platform/snapshot.h"

namespace sdlwindow {

namespace {

// The text cursor shows for this long, then hides for as long: the PC's underline blink.
constexpr Uint32 CursorBlinkMs = 250;
// At most one picture a display frame.
constexpr Uint32 FrameMs = 16;

struct Device {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureHeight = 0;
  std::vector<uint32_t> frame;  // ARGB of the picture being shown
  // What the last picture showed, to present only on a change.
  uint64_t shownVersion = ~uint64_t{0};
  bool shownBlink = false;
  int shownPointerX = -1, shownPointerY = -1;
  bool shownPointer = false;
  bool forcePresent = true;
  Uint32 lastPresentMs = 0;
  bool relativeMouse = false;
};
Device device;

uint32_t Argb(int colour) {
  const uint8_t* rgb = snapshot::Palette[colour & 0x0F];
  return 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

bool CursorBlinkOn() { return (SDL_GetTicks() / CursorBlinkMs) % 2 == 0; }

// Builds the picture: the screen, then the cursor (text) or the pointer (graphics) on top.
void BuildFrame(int* height) {
  snapshot::Image image = snapshot::RenderScreen();
  snapshot::DrawOverlay(&image, CursorBlinkOn());
  *height = image.height;
  device.frame.resize(image.pixels.size());
  for (size_t i = 0; i < image.pixels.size(); ++i) device.frame[i] = Argb(image.pixels[i]);
}

// Draws the picture into the renderer's back buffer, stretched into a centred 4:3 rectangle.
void Draw() {
  int height = 0;
  BuildFrame(&height);
  if (device.texture == nullptr || device.textureHeight != height) {
    if (device.texture != nullptr) SDL_DestroyTexture(device.texture);
    device.texture = SDL_CreateTexture(device.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, machine::GraphicsWidth, height);
    device.textureHeight = height;
  }
  SDL_SetRenderDrawColor(device.renderer, 0, 0, 0, 255);
  SDL_RenderClear(device.renderer);
  if (device.texture == nullptr) return;
  SDL_UpdateTexture(device.texture, nullptr, device.frame.data(),
                    machine::GraphicsWidth * static_cast<int>(sizeof(uint32_t)));
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(device.renderer, &outW, &outH);
  SDL_Rect dest{0, 0, outW, outH};
  if (outW * 3 > outH * 4) {
    dest.w = outH * 4 / 3;
    dest.x = (outW - dest.w) / 2;
  } else {
    dest.h = outW * 3 / 4;
    dest.y = (outH - dest.h) / 2;
  }
  SDL_RenderCopy(device.renderer, device.texture, nullptr, &dest);
}

void Present() {
  Draw();
  SDL_RenderPresent(device.renderer);
  device.shownVersion = machine::ScreenVersion;
  device.shownBlink = CursorBlinkOn();
  device.shownPointer = machine::GraphicsMode && machine::MousePointerShown();
  device.shownPointerX = machine::MouseX();
  device.shownPointerY = machine::MouseY();
  device.forcePresent = false;
  device.lastPresentMs = SDL_GetTicks();
}

// Presents when what the window shows is out of date, but not twice within a frame.
void PresentIfChanged() {
  bool changed = device.forcePresent || machine::ScreenVersion != device.shownVersion;
  if (!machine::GraphicsMode) {
    changed = changed || CursorBlinkOn() != device.shownBlink;
  } else {
    bool pointer = machine::MousePointerShown();
    changed = changed || pointer != device.shownPointer ||
              (pointer && (machine::MouseX() != device.shownPointerX ||
                           machine::MouseY() != device.shownPointerY));
  }
  if (changed && SDL_GetTicks() - device.lastPresentMs >= FrameMs) Present();
}

// In graphics mode the window takes the mouse and reports motion as mickeys.
void FollowScreenMode() {
  if (machine::GraphicsMode == device.relativeMouse) return;
  device.relativeMouse = machine::GraphicsMode;
  SDL_SetRelativeMouseMode(device.relativeMouse ? SDL_TRUE : SDL_FALSE);
}

// Handles every waiting SDL event; true when one of them was input for the program.
bool PumpEvents() {
  bool input = false;
  SDL_Event event;
  // Events wait in SDL's queue while the keyboard buffer is full, so that keys typed ahead
  // while the program was busy are not lost when they all arrive at once.
  while (!machine::KeyBufferFull() && SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        EndProgram(0);
      case SDL_KEYDOWN: {
        uint16_t code = KeyDownCode(event.key.keysym.sym, event.key.keysym.mod);
        if (code != 0) {
          machine::PushKey(code);
          input = true;
        }
        break;
      }
      case SDL_TEXTINPUT:
        for (uint16_t code : TextInputCodes(event.text.text)) {
          machine::PushKey(code);
          input = true;
        }
        break;
      case SDL_MOUSEMOTION:
        if (device.relativeMouse && (event.motion.xrel != 0 || event.motion.yrel != 0)) {
          machine::MouseMickeys(event.motion.xrel, event.motion.yrel);
          input = true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
          machine::MouseButton(event.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                               event.type == SDL_MOUSEBUTTONDOWN);
          input = true;
        }
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          device.forcePresent = true;
        }
        break;
      default:
        break;
    }
  }
  return input;
}

void OnInputRequest() {
  FollowScreenMode();
  bool input = PumpEvents();
  PresentIfChanged();
  // A poll that finds nothing new gives the processor back for a moment.
  if (!input && !machine::KeyWaiting()) SDL_Delay(1);
}

void OnShutdown(int) { Close(); }

}  // namespace

bool Open(std::string* error, int width, int height) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    SDL_Quit();
    return false;
  }
  // Without a display SDL falls back to a driver that shows nothing and takes no input; the
  // program would then wait unseen for keys nobody can type. Only a driver asked for by name
  // (as the tests do) may be one of those.
  const char* videoDriver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (videoDriver != nullptr && (asked == nullptr || *asked == '\0') &&
      (SDL_strcmp(videoDriver, "offscreen") == 0 || SDL_strcmp(videoDriver, "dummy") == 0)) {
    *error = "no display found (set DISPLAY or WAYLAND_DISPLAY)";
    SDL_Quit();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  device = Device{};
  device.window = SDL_CreateWindow("GYROLUX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_RESIZABLE);
  if (device.window != nullptr) device.renderer = SDL_CreateRenderer(device.window, -1, 0);
  if (device.renderer == nullptr && device.window != nullptr) {
    device.renderer = SDL_CreateRenderer(device.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (device.renderer == nullptr) {
    *error = SDL_GetError();
    if (device.window != nullptr) SDL_DestroyWindow(device.window);
    device = Device{};
    SDL_Quit();
    return false;
  }
  SDL_StartTextInput();
  machine::SetInputRequestHandler(OnInputRequest);
  machine::SetShutdownHandler(OnShutdown);
  PresentNow();
  return true;
}

void Close() {
  if (device.window == nullptr) return;
  machine::SetInputRequestHandler(nullptr);
  machine::SetShutdownHandler(nullptr);
  if (device.relativeMouse) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (device.texture != nullptr) SDL_DestroyTexture(device.texture);
  SDL_DestroyRenderer(device.renderer);
  SDL_DestroyWindow(device.window);
  device = Device{};
  SDL_Quit();
}

void PresentNow() {
  if (device.renderer != nullptr) Present();
}

bool ReadPixels(std::vector<uint8_t>* rgb, int* width, int* height) {
  if (device.renderer == nullptr) return false;
  Draw();
  SDL_GetRendererOutputSize(device.renderer, width, height);
  rgb->assign(static_cast<size_t>(*width) * *height * 3, 0);
  return SDL_RenderReadPixels(device.renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb->data(),
                              *width * 3) == 0;
}

uint16_t KeyDownCode(int32_t keycode, uint16_t modifiers) {
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // Keypad keys with Num Lock off are the cursor keys; with it on they type digits (text input).
  bool keypadMoves = (modifiers & KMOD_NUM) == 0;
  switch (keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return pckeys::Enter;
    case SDLK_ESCAPE:
      return pckeys::Esc;
    case SDLK_BACKSPACE:
      return pckeys::Backspace;
    case SDLK_TAB:
      return shift ? 0x0F00 : pckeys::Tab;
    case SDLK_DELETE:
      return pckeys::Del;
    case SDLK_INSERT:
      return 0x5200;
    case SDLK_UP:
      return pckeys::Up;
    case SDLK_DOWN:
      return pckeys::Down;
    case SDLK_LEFT:
      return pckeys::Left;
    case SDLK_RIGHT:
      return pckeys::Right;
    case SDLK_HOME:
      return pckeys::Home;
    case SDLK_END:
      return pckeys::End;
    case SDLK_PAGEUP:
      return pckeys::PgUp;
    case SDLK_PAGEDOWN:
      return pckeys::PgDn;
    case SDLK_KP_8:
      return keypadMoves ? pckeys::Up : 0;
    case SDLK_KP_2:
      return keypadMoves ? pckeys::Down : 0;
    case SDLK_KP_4:
      return keypadMoves ? pckeys::Left : 0;
    case SDLK_KP_6:
      return keypadMoves ? pckeys::Right : 0;
    case SDLK_KP_7:
      return keypadMoves ? pckeys::Home : 0;
    case SDLK_KP_1:
      return keypadMoves ? pckeys::End : 0;
    case SDLK_KP_9:
      return keypadMoves ? pckeys::PgUp : 0;
    case SDLK_KP_3:
      return keypadMoves ? pckeys::PgDn : 0;
    case SDLK_KP_PERIOD:
      return keypadMoves ? pckeys::Del : 0;
    case SDLK_KP_0:
      return keypadMoves ? 0x5200 : 0;
    default:
      break;
  }
  if (keycode >= SDLK_F1 && keycode <= SDLK_F10) {
    return static_cast<uint16_t>(pckeys::F1 + ((keycode - SDLK_F1) << 8));
  }
  // Ctrl with a letter brings no text input; the PC gives the control character.
  if (ctrl && keycode >= SDLK_a && keycode <= SDLK_z) {
    uint16_t letter = pckeys::ForCharacter(static_cast<uint8_t>(keycode));
    return static_cast<uint16_t>((letter & 0xFF00) | (keycode - SDLK_a + 1));
  }
  return 0;
}

std::vector<uint16_t> TextInputCodes(const char* utf8) {
  std::vector<uint16_t> codes;
  std::string text = utf8 == nullptr ? "" : utf8;
  size_t at = 0;
  while (at < text.size()) {
    char32_t c = 0;
    uint16_t code = 0;
    if (!pckeys::DecodeUtf8(text, &at, &c)) {
      ++at;
      continue;
    }
    if (pckeys::ForUnicode(c, &code)) codes.push_back(code);
  }
  return codes;
}

}  // namespace sdlwindow
