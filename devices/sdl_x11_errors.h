// The X error that SDL2's X11 driver lets end the program although nothing went wrong.
//
// While the program waits for events, SDL wakes its window by sending it an event over a second
// X connection of its own. The X server serves its clients in an order of its own: under load it
// can take the window's destruction (a later request, on the first connection) before that
// event, and answer the event with BadWindow. The error is read when SDL_Quit closes the second
// connection, after SDL has put back the error handler it found at its start, and Xlib's default
// handler prints it and ends the process with status 1, whatever status the program was ending
// with.
//
// The handler installed here passes over that error, an event sent to a window this process has
// destroyed, and hands every other X error to the handler it replaced.
#pragma once

struct SDL_Window;

namespace sdlx11 {

// Installs the handler, once (later calls do nothing). To be called before SDL_Init: SDL's own
// handler then passes errors on to it, and SDL_Quit puts it back before it closes its
// connections. Does nothing where there is no X library.
void PassOverEventsToDestroyedWindows();

// The window is about to be destroyed: from now on, an event that reaches its X window too late
// is passed over. Does nothing for a window on another video driver.
void WindowGoing(SDL_Window* window);

}  // namespace sdlx11
