// The formats registered by init. The order of the readers is the probe order.
// Formats of packages built on this one (Alembic) register themselves after init.

#include "assetry/exr.h"
#include "assetry/fga.h"
#include "assetry/gltf_writer.h"
#include "assetry/image.h"
#include "assetry/image_raw.h"
#include "assetry/image_stb.h"
#include "assetry/lrx.h"
#include "assetry/obj_reader.h"
#include "assetry/obj_writer.h"
#include "assetry/png_write.h"
#include "assetry/registry_internal.h"
#include "assetry/vdb.h"
#include "assetry/volume.h"

namespace assetry {

namespace {

// Each entry is a name, a test, a reader and a free function. Four formats share image_read_stb
// and differ only in their tests. FGA's test never accepts a file, so its place in this order
// never matters during probing.
const Reader readers[] = {
    {"PNG", png_test, image_read_stb, image_free_untyped},
    {"JPG", jpg_test, image_read_stb, image_free_untyped},
    {"HDR", hdr_test, image_read_stb, image_free_untyped},
    {"BMP", bmp_test, image_read_stb, image_free_untyped},
    {"EXR", exr_test, image_read_exr, image_free_untyped},
    {"LRX", lrx_test, image_read_lrx_vfsys, image_free_untyped},
    {"FGA", fga_test, fga_read, fga_free_untyped},
    {"RAW", raw_test, image_read_raw, image_free_untyped},
    {"TGA", tga_test, image_read_stb, image_free_untyped},
    {"VDB", vdb_test, volume_read, volume_free_untyped},
    {"OBJ", obj_test, obj_read, obj_free_untyped},
};

// Each entry is a name, a writer, a clone and a free function. Image writers clone with
// image_clone; GLTF has no reader above, and its clone and free change the reference count of the
// scene they are given instead of copying it.
const Writer writers[] = {
    {"PNG", image_write_png, image_clone, image_free_untyped},
    {"JPG", image_write_jpg, image_clone, image_free_untyped},
    {"HDR", image_write_hdr, image_clone, image_free_untyped},
    {"BMP", image_write_bmp, image_clone, image_free_untyped},
    {"EXR", image_write_exr, image_clone, image_free_untyped},
    {"LRX", image_write_lrx, image_clone, image_free_untyped},
    {"RAW", image_write_raw, image_clone, image_free_untyped},
    {"TGA", image_write_tga, image_clone, image_free_untyped},
    {"VDB", volume_write, volume_clone, volume_free_untyped},
    {"OBJ", obj_write, obj_clone, arena_scene_free},
    {"GLTF", convert_to_gltf, gltf_clone, gltf_free},
};

}  // namespace

// Both spans view the static arrays, which live for the whole program.
std::span<const Reader> builtin_readers() { return readers; }
std::span<const Writer> builtin_writers() { return writers; }

}  // namespace assetry
