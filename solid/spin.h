// Spinning the model's profile into the classic arrays, as Spin-Revolve and Spin-Helical do once
// their checks pass, and as the batch and the tests do after theirs.
#pragma once

enum class SpinKind { Revolve, Helical };

// Spins the model's profile with its Spin-Settings (Number_Of_Segments, and for a helix its
// pitch and revolutions) into SpunVertices and the facet arrays, and sets RevolveDone or
// HelicalDone to say which solid they hold (the other flag clears). The caller has checked the
// settings against the classic capacities (RevolveRefusal, HelicalRefusal).
void SpinModelProfile(SpinKind kind);
