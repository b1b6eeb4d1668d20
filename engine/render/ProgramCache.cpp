/*
 * Saves linked GL programs as files and loads them back. Store writes a header followed by the
 * driver's bytes, and Load checks the file against that header before it gives the bytes to the
 * driver. Both get the path from FileFor, which mixes in the driver text gathered by the
 * constructor. An empty folder_ is the off switch: enabled() reads it, and Load and Store then do
 * nothing.
 */
#include "engine/render/ProgramCache.h"

// The browser's WebGL2 is OpenGL ES 3.0 from its own header, and hands out no
// program binaries: there the cache keeps nothing.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <vector>

namespace engine {
namespace {

constexpr char kMagic[8] = {'T', 'I', 'T', 'A', 'N', 'S', 'P', '1'};

// Goes to disk as raw memory, so a change to these fields needs a new kMagic for older files to be
// turned down.
struct Header {
  char magic[8];
  std::uint32_t format;
  std::uint32_t length;
  std::uint64_t binaryHash;
};

std::string GlString(GLenum name) {
  // glGetString returns null on an error, and a std::string cannot be built from null.
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

std::uint64_t Hash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {
#ifdef __EMSCRIPTEN__
  folder_.clear();
#endif
  if (folder_.empty()) return;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  // A driver that hands out no binaries has nothing to keep.
  if (formats <= 0) {
    folder_.clear();
    return;
  }
  driver_ = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION);
}

std::filesystem::path ProgramCache::FileFor(const std::string& vertex, const std::string& fragment) const {
  std::ostringstream name;
  // The zero characters keep the parts apart, so moving text from the end of one source to the
  // start of the other changes the hashed bytes.
  name << std::hex << Hash(driver_ + '\0' + vertex + '\0' + fragment) << ".bin";
  return folder_ / name.str();
}

unsigned ProgramCache::Load(const std::string& vertex, const std::string& fragment) const {
  if (!enabled()) return 0;
  std::ifstream in(FileFor(vertex, fragment), std::ios::binary);
  if (!in) return 0;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return 0;
  std::string binary(h.length, '\0');
  // The file must end exactly where the header says: both a short file and one with extra bytes
  // are refused.
  if (!in.read(binary.data(), static_cast<std::streamsize>(binary.size())) || in.peek() != EOF) return 0;
  if (Hash(binary) != h.binaryHash) return 0;
  const GLuint program = glCreateProgram();
  glProgramBinary(program, h.format, binary.data(), static_cast<GLsizei>(binary.size()));
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  // The driver may still refuse the binary, and the link status is where that shows. The empty
  // program is deleted; one that links belongs to the caller.
  if (!linked) {
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

void ProgramCache::Store(const std::string& vertex, const std::string& fragment, unsigned program) const {
  if (!enabled()) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::string binary(static_cast<size_t>(length), '\0');
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, binary.data());
  if (written <= 0) return;
  binary.resize(static_cast<size_t>(written));
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.format = format;
  h.length = static_cast<std::uint32_t>(binary.size());
  h.binaryHash = Hash(binary);

  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path file = FileFor(vertex, fragment);
  // Written beside and renamed over: another run never reads half a file.
  const std::filesystem::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(binary.data(), static_cast<std::streamsize>(binary.size()));
    // Closing flushes the last bytes, so a full disk shows in the stream's state before the
    // rename.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      return;
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) std::filesystem::remove(temporary, ec);
}

}  // namespace engine
