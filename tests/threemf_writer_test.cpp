// The 3MF writer, read back with lib3mf and unzip, and sliced by PrusaSlicer; its zip and CRC-32.
#include "scene/threemf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Model/COM/NMR_DLLInterfaces.h"
#include "scene/ordered_jobs.h"
#include "scene/zip_writer.h"
#include "tests/support/external_tools.h"
#include "tests/support/hand_meshes.h"
#include "tests/support/saved_bytes.h"
#include "tests/support/swept_meshes.h"
#include "tests/support/work_folder.h"

// lib3mf 1.8 leaks the zip sources that it opens through libzip on every read, even of files it
// wrote itself; that leak is the library's, not the test's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libzip.so\n"; }

namespace {

using externaltools::Capture;
using externaltools::Quoted;

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> Encoded(const Mesh& mesh, const LinearColor* color = nullptr) {
  std::string error;
  std::vector<unsigned char> bytes =
      SavedBytes([&](SaveFile* file) { return Write3mf(file, mesh, color, nullptr, &error); });
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

// What lib3mf reads from a 3MF file.
struct Read3mf {
  bool ok = false;
  std::string error;
  DWORD unit = 0;
  int meshObjects = 0, buildItems = 0, warnings = 0;
  std::vector<NMR::MODELMESHVERTEX> vertices;
  std::vector<NMR::MODELMESHTRIANGLE> triangles;
  BOOL manifoldAndOriented = false;
  bool hasBaseMaterial = false;
  BYTE red = 0, green = 0, blue = 0, alpha = 0;
  std::string application;
};

// The handle releases itself.
struct Released {
  void operator()(NMR::PLib3MFBase* p) const { NMR::lib3mf_release(p); }
};
using Handle = std::unique_ptr<NMR::PLib3MFBase, Released>;

Read3mf ReadWithLib3mf(const std::string& path) {
  using namespace NMR;
  Read3mf r;
  PLib3MFModel* model = nullptr;
  if (lib3mf_createmodel(&model) != LIB3MF_OK) return r;
  Handle modelHandle(model);
  PLib3MFModelReader* reader = nullptr;
  if (lib3mf_model_queryreader(model, "3mf", &reader) != LIB3MF_OK) return r;
  Handle readerHandle(reader);
  if (lib3mf_reader_readfromfileutf8(reader, path.c_str()) != LIB3MF_OK) {
    DWORD code = 0;
    LPCSTR message = nullptr;
    lib3mf_getlasterror(reader, &code, &message);
    r.error = message != nullptr ? message : "lib3mf failed with code " + std::to_string(code);
    return r;
  }
  DWORD warnings = 0;
  lib3mf_reader_getwarningcount(reader, &warnings);
  r.warnings = static_cast<int>(warnings);
  lib3mf_model_getunit(model, &r.unit);

  PLib3MFModelResourceIterator* objects = nullptr;
  lib3mf_model_getmeshobjects(model, &objects);
  Handle objectsHandle(objects);
  BOOL more = false;
  while (lib3mf_resourceiterator_movenext(objects, &more) == LIB3MF_OK && more) {
    ++r.meshObjects;
    PLib3MFModelResource* object = nullptr;
    lib3mf_resourceiterator_getcurrent(objects, &object);
    Handle objectHandle(object);
    DWORD count = 0;
    lib3mf_meshobject_getvertexcount(object, &count);
    r.vertices.resize(count);
    lib3mf_meshobject_getvertices(object, r.vertices.data(), count, nullptr);
    lib3mf_meshobject_gettrianglecount(object, &count);
    r.triangles.resize(count);
    lib3mf_meshobject_gettriangleindices(object, r.triangles.data(), count, nullptr);
    lib3mf_meshobject_ismanifoldandoriented(object, &r.manifoldAndOriented);
    PLib3MFDefaultPropertyHandler* properties = nullptr;
    if (lib3mf_object_createdefaultpropertyhandler(object, &properties) == LIB3MF_OK) {
      Handle propertiesHandle(properties);
      DWORD group = 0, index = 0;
      if (lib3mf_defaultpropertyhandler_getbasematerial(properties, &group, &index) == LIB3MF_OK &&
          group != 0) {
        PLib3MFModelBaseMaterial* material = nullptr;
        if (lib3mf_model_getbasematerialbyid(model, group, &material) == LIB3MF_OK) {
          Handle materialHandle(material);
          r.hasBaseMaterial =
              lib3mf_basematerial_getdisplaycolor(material, index, &r.red, &r.green, &r.blue, &r.alpha) == LIB3MF_OK;
        }
      }
    }
  }
  PLib3MFModelBuildItemIterator* items = nullptr;
  lib3mf_model_getbuilditems(model, &items);
  Handle itemsHandle(items);
  while (lib3mf_builditemiterator_movenext(items, &more) == LIB3MF_OK && more) ++r.buildItems;

  DWORD metadata = 0;
  lib3mf_model_getmetadatacount(model, &metadata);
  for (DWORD i = 0; i < metadata; ++i) {
    char key[64] = "", value[64] = "";
    ULONG needed = 0;
    lib3mf_model_getmetadatakeyutf8(model, i, key, sizeof key, &needed);
    lib3mf_model_getmetadatavalueutf8(model, i, value, sizeof value, &needed);
    if (std::string(key) == "Application") r.application = value;
  }
  r.ok = true;
  return r;
}

class ThreeMfWriter : public ::testing::Test {
 protected:
  void SetUp() override { folder_.Enter("threemf"); }
  std::string Write(const std::string& name, const Mesh& mesh, const LinearColor* color = nullptr) {
    WriteFile(folder_.Path(name), Encoded(mesh, color));
    return folder_.Path(name);
  }
  WorkFolder folder_;
};

TEST_F(ThreeMfWriter, Lib3mfReadsTheWeldedBoxInMillimetres) {
  const Mesh box = handmeshes::Box({20.0f, 39.0f, 12.5f});
  Read3mf r = ReadWithLib3mf(Write("box.3mf", box));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.warnings, 0);
  EXPECT_EQ(r.unit, static_cast<DWORD>(NMR::MODELUNIT_MILLIMETER));
  EXPECT_EQ(r.meshObjects, 1);
  EXPECT_EQ(r.buildItems, 1);
  EXPECT_EQ(r.application, "GYROLUX 1.0");
  EXPECT_TRUE(r.manifoldAndOriented);
  EXPECT_FALSE(r.hasBaseMaterial);
  ASSERT_EQ(r.vertices.size(), box.weldedCount);
  ASSERT_EQ(r.triangles.size(), box.triangles.size());
  // Every corner of every triangle is the welded vertex at the render vertex's position.
  for (std::size_t t = 0; t < box.triangles.size(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t render = box.triangles[t][k];
      ASSERT_EQ(r.triangles[t].m_nIndices[k], box.weldedIndex[render]);
      const NMR::MODELMESHVERTEX& v = r.vertices[box.weldedIndex[render]];
      EXPECT_EQ(v.m_fPosition[0], box.positions[render].x);
      EXPECT_EQ(v.m_fPosition[1], box.positions[render].y);
      EXPECT_EQ(v.m_fPosition[2], box.positions[render].z);
    }
  }
}

// A revolve of a profile closed on the axis and a capped helix of a circle, as the mesh
// builder makes them: lib3mf finds one manifold, oriented object with the mesh's welded
// vertices, at their positions, and every triangle.
TEST_F(ThreeMfWriter, RevolveAndHelixAreReadAsTheMeshesWeldedShells) {
  for (const MeshOptions& options : sweptmeshes::RevolveAndHelix()) {
    SCOPED_TRACE(options.helical ? "helix" : "revolve");
    MeshBuild build = BuildMesh(options);
    ASSERT_EQ(build.error, MeshError::None);
    const Mesh& mesh = build.mesh;
    Read3mf r = ReadWithLib3mf(Write("swept.3mf", mesh));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.meshObjects, 1);
    EXPECT_TRUE(r.manifoldAndOriented);
    ASSERT_EQ(r.vertices.size(), mesh.weldedCount);
    ASSERT_EQ(r.triangles.size(), mesh.triangles.size());
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
      for (int k = 0; k < 3; ++k) {
        const uint32_t render = mesh.triangles[t][k];
        ASSERT_EQ(r.triangles[t].m_nIndices[k], mesh.weldedIndex[render]) << t;
        EXPECT_EQ(r.vertices[mesh.weldedIndex[render]].m_fPosition[1], mesh.positions[render].y);
      }
    }
  }
}

// Millions of triangles through the pieces of the model part: lib3mf reads every vertex and
// triangle as the mesh has them, unzip finds the checksums good, and the deflated model takes
// well under half the bytes of its text.
TEST_F(ThreeMfWriter, ASpringOfMillionsOfTrianglesComesBackWholeAndDeflated) {
  MeshBuild build = BuildMesh(sweptmeshes::LongSpring(30, /*shading=*/false));
  ASSERT_EQ(build.error, MeshError::None);
  const Mesh& mesh = build.mesh;
  ASSERT_GT(mesh.triangles.size(), 2000000u);
  const std::string path = Write("spring.3mf", mesh);
  Read3mf r = ReadWithLib3mf(path);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.manifoldAndOriented);
  ASSERT_EQ(r.vertices.size(), mesh.weldedCount);
  ASSERT_EQ(r.triangles.size(), mesh.triangles.size());
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
    const NMR::MODELMESHVERTEX& read = r.vertices[mesh.weldedIndex[v]];
    ASSERT_EQ(read.m_fPosition[0], mesh.positions[v].x) << v;
    ASSERT_EQ(read.m_fPosition[1], mesh.positions[v].y) << v;
    ASSERT_EQ(read.m_fPosition[2], mesh.positions[v].z) << v;
  }
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(r.triangles[t].m_nIndices[k], mesh.weldedIndex[mesh.triangles[t][k]]) << t;

  int status = -1;
  std::string test = Capture("unzip -tq " + Quoted(path), &status);
  EXPECT_EQ(status, 0) << test;
  const std::string text = Capture("unzip -p " + Quoted(path) + " 3D/3dmodel.model", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("</model>"), std::string::npos);
  if (ZipDeflates()) {
    const auto size = std::ifstream(path, std::ios::binary | std::ios::ate).tellg();
    EXPECT_LT(static_cast<double>(size), 0.4 * static_cast<double>(text.size()));
  }
}

// The model part is made in pieces on worker threads; the file is the same whatever their
// number, and the same on every run.
TEST(ThreeMfPieces, TheSameMeshGivesTheSameBytesOnOneThreadAndOnMany) {
  MeshBuild build = BuildMesh(sweptmeshes::LongSpring(2, /*shading=*/false));
  ASSERT_EQ(build.error, MeshError::None);
  std::vector<std::vector<unsigned char>> files;
  for (unsigned threads : {1u, 8u, 3u}) {
    SetWorkerThreads(threads);
    files.push_back(Encoded(build.mesh));
  }
  SetWorkerThreads(0);
  ASSERT_GT(files[0].size(), 1000u);
  EXPECT_TRUE(files[0] == files[1]);
  EXPECT_TRUE(files[0] == files[2]);
}

TEST_F(ThreeMfWriter, ColourBecomesTheObjectsBaseMaterialInSrgb) {
  struct Case {
    LinearColor linear;
    BYTE r, g, b;
  };
  for (const Case& c : {Case{{0.5f, 0.5f, 0.5f}, 188, 188, 188}, Case{{1.0f, 0.0f, 0.2158605f}, 255, 0, 128}}) {
    Read3mf r = ReadWithLib3mf(Write("colour.3mf", handmeshes::Box({1, 1, 1}), &c.linear));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.hasBaseMaterial);
    EXPECT_EQ((std::vector<int>{r.red, r.green, r.blue, r.alpha}), (std::vector<int>{c.r, c.g, c.b, 255}));
  }
}

TEST_F(ThreeMfWriter, TrianglesWithoutAreaAreLeftOutAndTheShellStaysClosed) {
  // Two corners on one welded position: what a quad beside the axis becomes once welded.
  Mesh box = handmeshes::Box({1, 1, 1});
  const uint32_t a = box.triangles[0][0], b = box.triangles[0][1];
  box.triangles.push_back({a, a, b});
  Read3mf r = ReadWithLib3mf(Write("degenerate.3mf", box));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.triangles.size(), 12u);
  EXPECT_TRUE(r.manifoldAndOriented);
}

TEST(ThreeMfRefusal, OpenOrInsideOutSurfacesAreRefusedSayingWhy) {
  struct Case {
    const char* name;
    Mesh mesh;
    const char* says;
  };
  const Case cases[] = {
      {"open box", handmeshes::Box({1, 1, 1}, true), "open (4 boundary edges)"},
      {"flat grid", handmeshes::Grid(3, 3), "open (8 boundary edges)"},
      {"inside-out box", handmeshes::Reversed(handmeshes::Box({1, 1, 1})), "not one consistent outward"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::vector<unsigned char> bytes =
        SavedBytes([&](SaveFile* file) { return Write3mf(file, c.mesh, nullptr, nullptr, &error); });
    EXPECT_TRUE(bytes.empty()) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find("3MF holds closed solids only"), std::string::npos) << error;
  }
}

TEST(ZipWriter, Crc32OfTheCheckString) {
  // The check value of CRC-32 (ISO-HDLC) for "123456789", and going on in two pieces.
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("56789", 5, Crc32("1234", 4)), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
}

TEST_F(ThreeMfWriter, UnzipFindsThePackageWithGoodChecksumsAndTheModelDeflated) {
  const std::string path = Write("parts.3mf", handmeshes::Box({1, 2, 3}));
  int status = -1;
  std::string test = Capture("unzip -t " + Quoted(path), &status);
  EXPECT_EQ(status, 0) << test;
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  std::string listing = Capture("unzip -v " + Quoted(path), &status);
  for (const char* part : {"[Content_Types].xml", "_rels/.rels", "3D/3dmodel.model"})
    EXPECT_NE(listing.find(part), std::string::npos) << listing;
  // The model part is deflated where the build has zlib; the two small parts are stored.
  auto lineOf = [&](const std::string& part) {
    const std::size_t at = listing.find(part);
    const std::size_t start = listing.rfind('\n', at) + 1;
    return listing.substr(start, at - start);
  };
  EXPECT_NE(lineOf("3D/3dmodel.model").find(ZipDeflates() ? "Defl:N" : "Stored"), std::string::npos) << listing;
  EXPECT_NE(lineOf("[Content_Types].xml").find("Stored"), std::string::npos) << listing;
  EXPECT_NE(lineOf("_rels/.rels").find("Stored"), std::string::npos) << listing;
  std::string model = Capture("unzip -p " + Quoted(path) + " 3D/3dmodel.model", &status);
  EXPECT_NE(model.find("unit=\"millimeter\""), std::string::npos) << model;
}

TEST_F(ThreeMfWriter, PrusaSlicerReadsOneManifoldObjectAndSlicesIt) {
  const std::string path = Write("slice.3mf", handmeshes::Box({20.0f, 39.0f, 12.0f}));
  int status = -1;
  std::string info = Capture("prusa-slicer --info " + Quoted(path), &status);
  EXPECT_EQ(status, 0) << info;
  EXPECT_NE(info.find("manifold = yes"), std::string::npos) << info;
  EXPECT_NE(info.find("number_of_parts =  1"), std::string::npos) << info;
  const std::string gcode = folder_.Path("slice.gcode");
  std::string log = Capture("prusa-slicer --export-gcode --output " + Quoted(gcode) + " " + Quoted(path), &status);
  EXPECT_EQ(status, 0) << log;
  std::ifstream sliced(gcode);
  std::string text((std::istreambuf_iterator<char>(sliced)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("G1 "), std::string::npos) << log;
}

}  // namespace
