// The extent of a profile curve: the smallest box that holds it, a cubic's bulge included (its
// control points are not counted).
#pragma once

#include "mesh/profile_curve.h"

ProfileBounds BoundsOfCurve(const ProfileCurve& curve);
// The same for one piece.
ProfileBounds BoundsOfPiece(const CurvePiece& piece);
