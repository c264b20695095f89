// How much of each pixel of a frame the ink covers, 0 to 1. Shapes and
// texts are drawn into a mask first; the strip painter then turns it into
// ink, matte and the transparent colour.
#pragma once

#include <vector>

namespace skingen {

class CoverageMask {
  public:
    CoverageMask(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    float Get(int x, int y) const;
    // Keeps the larger of the old and the new coverage.
    void Cover(int x, int y, float amount);
    bool IsEmpty() const;

  private:
    int width_;
    int height_;
    std::vector<float> values_;
};

} // namespace skingen
