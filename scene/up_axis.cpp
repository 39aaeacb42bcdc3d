/*
 * Rewrites positions and normals in place: for Z, (1, 2, 3) becomes (1, -3, 2).
 */
#include "scene/up_axis.h"

void TurnToUpAxis(UpAxis up, Mesh* mesh) {
  if (up == UpAxis::Y) return;
  for (auto* points : {&mesh->positions, &mesh->normals})
    for (Vec3f& p : *points) p = {p.x, -p.z, p.y};
}
