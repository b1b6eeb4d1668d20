// tinygltf's implementation, compiled once for the engine. Images are left to the
// importer's own callback (it skips them), so no image codec is compiled in.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
