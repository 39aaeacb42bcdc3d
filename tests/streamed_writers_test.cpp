// The streamed writers hold nothing of the size of the mesh: in a child process whose address
// space is capped a little above what it uses once the mesh is built, too small for any copy of
// the mesh, glb, .gltf and 3MF are still written whole.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mesh/mesh_builder.h"
#include "pc/platform.h"
#include "scene/gltf_writer.h"
#include "scene/ordered_jobs.h"
#include "scene/threemf_writer.h"
#include "tests/support/swept_meshes.h"
#include "tests/support/work_folder.h"

namespace {

// Bytes of address space the process has mapped now.
std::size_t MappedBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (f != nullptr) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t MeshBytes(const Mesh& mesh) {
  return mesh.positions.size() * sizeof(Vec3f) + mesh.normals.size() * sizeof(Vec3f) +
         mesh.uvs.size() * sizeof(Vec2f) + mesh.weldedIndex.size() * sizeof(uint32_t) +
         mesh.triangles.size() * sizeof(mesh.triangles[0]);
}

// Room above the mapped bytes for the writer: its pieces in flight, the threads' stacks, the
// save's buffer and the JSON.
constexpr std::size_t Headroom = 96u << 20;

// What the child reports with its exit status.
enum ChildResult { Wrote = 0, BuildFailed = 10, LimitFailed, LimitTooLoose, GlbFailed, GltfFailed, ThreeMfFailed };

// Runs in the child: builds the spring, caps the address space, writes it in every streamed
// format into folder. (Unused where the test is skipped, under the address sanitizer.)
[[maybe_unused]] int WriteUnderTheCap(const std::string& folder) {
  MeshBuild build = BuildMesh(sweptmeshes::LongSpring(40));
  if (build.error != MeshError::None) return BuildFailed;
  const Mesh& mesh = build.mesh;
  // One malloc arena: each thread's own would map 64 MB of address space for nothing.
  mallopt(M_ARENA_MAX, 1);
  SetWorkerThreads(4);
  const std::size_t cap = MappedBytes() + Headroom;
  struct rlimit limit = {cap, cap};
  if (setrlimit(RLIMIT_AS, &limit) != 0) return LimitFailed;
  // The cap must be too small for a copy of the mesh's arrays, or the test proves nothing.
  void* copy = std::malloc(MeshBytes(mesh));
  if (copy != nullptr) {
    std::free(copy);
    return LimitTooLoose;
  }
  std::string error;
  const struct {
    const char* name;
    ChildResult failure;
  } files[] = {{"spring.glb", GlbFailed}, {"spring.gltf", GltfFailed}, {"spring.3mf", ThreeMfFailed}};
  for (const auto& f : files) {
    SaveFile* file = SaveOpen((folder + "/" + f.name).c_str());
    if (file == nullptr) return f.failure;
    const bool written =
        f.failure == ThreeMfFailed
            ? Write3mf(file, mesh, nullptr, &build.facts, &error)
            : WriteGltf(file, mesh, f.failure == GlbFailed ? GltfContainer::Binary : GltfContainer::Embedded,
                        DefaultSurfaceColor, &build.facts, &error);
    if (!written) {
      SaveAbandon(file);
      return f.failure;
    }
    if (!SaveCommit(file)) return f.failure;
  }
  return Wrote;
}

TEST(StreamedWriters, WriteAMeshInAnAddressSpaceTooSmallForACopyOfIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps terabytes of shadow memory, so no cap can hold";
#else
  WorkFolder folder;
  folder.Enter("streamed");
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(WriteUnderTheCap(folder.Path()));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended on signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), Wrote);
  for (const char* name : {"spring.glb", "spring.gltf", "spring.3mf"}) {
    struct stat st = {};
    EXPECT_EQ(stat(folder.Path(name).c_str(), &st), 0) << name;
    EXPECT_GT(st.st_size, 10 << 20) << name;
  }
#endif
}

}  // namespace
