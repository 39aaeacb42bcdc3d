// The heads a bolt may have besides the hex (ISO 4017, in the hex band): a socket head cap
// (ISO 4762), a button head (ISO 7380), a countersunk head (ISO 10642), each with its hex socket,
// and a knurled thumb head whose wall carries the shaping stage's knurl; and the plain washer of
// ISO 7089. Each head is one radial surface from the plane under it to the floor of its socket
// (or its top), so that a bolt stays one closed solid with its thread.
#pragma once

#include "mesh/radial_grid.h"
#include "mesh/thread_size.h"

enum class HeadKind { Hex, Socket, Button, Countersunk, Knurled };

// A head's sizes in mm: its diameter dk, its height k above the bearing plane, the socket's
// width across flats s and its depth t (0 for none).
struct HeadSize {
  double diameter = 0, height = 0, key = 0, depth = 0;
};

// The head of this kind for a metric size the standard's table lists (the knurled head for any
// metric size from M2: 3.5 d + 2 across and 1.5 d + 3 high, close to DIN 464's); false for
// the others and for Hex, whose sizes are the thread's own (ThreadSpec::flats, headHeight).
bool HeadSizeOf(HeadKind kind, const ThreadSpec& spec, HeadSize* size);

// ISO 7089's plain washer: hole d1, outside d2, thickness h, in mm.
struct WasherSize {
  double inner = 0, outer = 0, thickness = 0;
};
bool WasherSizeOf(const ThreadSpec& spec, WasherSize* size);

// The head's surface standing on the bearing plane at y0: its first point in every column is on
// that plane (at the head's rim, or for the countersunk head at 0.55 d, a shoulder beside the
// thread), its last on the socket's flat floor (or the knurled head's top), for a disc to close.
// segments: columns per turn at least.
RadialSurface MakeHeadSurface(HeadKind kind, const HeadSize& size, const ThreadSpec& spec, double y0, int segments);
