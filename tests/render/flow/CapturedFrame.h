#pragma once
// A frame the game captured to PNG, read back for the window tests to look at.

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace captured {

struct Rgb {
  int r, g, b;
};

class Frame {
 public:
  explicit Frame(const std::filesystem::path& path) {
    int channels = 0;
    data_.reset(stbi_load(path.string().c_str(), &width_, &height_, &channels, 3));
  }
  bool loaded() const { return data_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // (x, y) as fractions of the width and height, y down from the top as in the image file.
  Rgb At(float fx, float fy) const {
    const int x = static_cast<int>(fx * static_cast<float>(width_ - 1));
    const int y = static_cast<int>(fy * static_cast<float>(height_ - 1));
    const unsigned char* p = data_.get() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
    return {p[0], p[1], p[2]};
  }
  // How many sampled pixels along a row differ from `background` (text, buttons).
  int InkAcrossRow(float fy, Rgb background) const {
    int ink = 0;
    for (int i = 0; i < 100; ++i) {
      const Rgb c = At(static_cast<float>(i) / 99.0f, fy);
      ink += std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 60 ? 1 : 0;
    }
    return ink;
  }

 private:
  struct Free {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
  };
  std::unique_ptr<unsigned char, Free> data_;
  int width_ = 0, height_ = 0;
};

inline bool Near(Rgb c, Rgb want, int tolerance = 40) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

}  // namespace captured
