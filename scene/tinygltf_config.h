// tinygltf as the program uses it: glTF JSON and GLB made in memory, with no image codecs, so
// that it builds anywhere the C++ standard library does. Every file that includes tinygltf
// includes it through this header, so all of them see the same classes.
#pragma once

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
