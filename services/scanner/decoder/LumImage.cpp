// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/decoder/LumImage_p.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessera {

// Every function here builds a new, tightly packed picture (`stride` equal to `width`) and leaves
// its input unchanged. Input goes through `row()`, so its rows may lie further apart than its
// width. No state is kept between calls. `bicubicTaps` prepares the weights for `enlargedBicubic`,
// `sharpened` starts from a `cropped` copy, and the angle from `dominantTilt` can go straight into
// `rotated`. The arithmetic is mostly integer with explicit rounding, so the weights of each
// filter must keep their fixed sums.
LumImage downscaled(const LumImage &image, int factor)
{
    LumImage out;
    // Columns and rows that do not fill a whole block are dropped: 1001 pixels by 3 give 333, and
    // the last two columns are never read.
    out.width = image.width / factor;
    out.height = image.height / factor;
    out.stride = out.width;
    out.pixels.resize(std::size_t(out.width) * out.height);
    std::vector<std::uint32_t> sums(out.width);
    const std::uint32_t area = std::uint32_t(factor * factor);
    for (int y = 0; y < out.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int j = 0; j < factor; ++j) {
            const std::uint8_t *src = image.row(y * factor + j);
            for (int x = 0; x < out.width; ++x) {
                std::uint32_t sum = 0;
                for (int i = 0; i < factor; ++i)
                    sum += src[x * factor + i];
                sums[x] += sum;
            }
        }
        std::uint8_t *dst = out.pixels.data() + std::size_t(y) * out.stride;
        // Half the area is added so that the division rounds to nearest: with factor 3, a sum of
        // 1004 gives 1008 / 9 = 112 instead of 111.
        for (int x = 0; x < out.width; ++x)
            dst[x] = std::uint8_t((sums[x] + area / 2) / area);
    }
    return out;
}

LumImage doubled(const LumImage &image)
{
    LumImage out;
    out.width = image.width * 2;
    out.height = image.height * 2;
    out.stride = out.width;
    out.pixels.resize(std::size_t(out.width) * out.height);
    // Output pixel 2x+i sits at source x + (2i - 1) / 4: weights 3:1 towards the nearer neighbour.
    for (int y = 0; y < out.height; ++y) {
        // Row 4 blends source rows 1 and 2 with weights 1:3 (position 1.75), row 5 blends rows 2
        // and 3 with 3:1 (position 2.25). On the first and last rows both indices meet, and the
        // single row takes the whole weight of 4.
        const int y0 = std::max(0, (y - 1) / 2), y1 = std::min(image.height - 1, (y + 1) / 2);
        const std::uint32_t wy1 = y0 == y1 ? 0 : (y % 2 ? 1 : 3), wy0 = 4 - wy1;
        const std::uint8_t *a = image.row(y0), *b = image.row(y1);
        std::uint8_t *dst = out.pixels.data() + std::size_t(y) * out.stride;
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::max(0, (x - 1) / 2), x1 = std::min(image.width - 1, (x + 1) / 2);
            const std::uint32_t wx1 = x0 == x1 ? 0 : (x % 2 ? 1 : 3), wx0 = 4 - wx1;
            const std::uint32_t sum = wy0 * (wx0 * a[x0] + wx1 * a[x1]) + wy1 * (wx0 * b[x0] + wx1 * b[x1]);
            // The products of the row and column weights sum to 16, so 8 rounds to nearest and the
            // result stays within 255.
            dst[x] = std::uint8_t((sum + 8) / 16);
        }
    }
    return out;
}

LumImage framedAndEnlarged(const LumImage &image, int margin, int factor)
{
    LumImage out;
    out.width = (image.width + 2 * margin) * factor;
    out.height = (image.height + 2 * margin) * factor;
    out.stride = out.width;
    // The white fill is the margin: the loop below writes only the enlarged picture inside it.
    out.pixels.assign(std::size_t(out.width) * out.height, 255);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t *first = out.pixels.data() + std::size_t((y + margin) * factor) * out.stride;
        const std::uint8_t *src = image.row(y);
        std::uint8_t *dst = first + margin * factor;
        for (int x = 0; x < image.width; ++x)
            std::fill_n(dst + x * factor, factor, src[x]);
        // The finished row is repeated over its full width, margins included, so it must be
        // complete before this copy.
        for (int j = 1; j < factor; ++j)
            std::copy_n(first, out.width, first + std::size_t(j) * out.stride);
    }
    return out;
}

LumImage cropped(const LumImage &image, int x, int y, int width, int height)
{
    LumImage out;
    out.width = width;
    out.height = height;
    out.stride = width;
    out.pixels.resize(std::size_t(width) * height);
    for (int row = 0; row < height; ++row)
        std::copy_n(image.row(y + row) + x, width, out.pixels.data() + std::size_t(row) * width);
    return out;
}

namespace {

// The four source positions and weights (sum 1024) of each output position along one axis.
struct Taps
{
    std::array<int, 4> at;
    std::array<int, 4> weight;
};

// Maps each output pixel's centre back to the source. With factor 2, output 0 lies at -0.25, so
// its taps are -2 to 1, read from 0, 0, 0 and 1: the border pixel is repeated, while the weights
// still follow the unclamped distances.
std::vector<Taps> bicubicTaps(int sourceSize, int outSize, double factor)
{
    // Negative between distances 1 and 2, for example -0.0625 at 1.5, which is -64 out of 1024.
    // This steepens edges, and it also lets sums leave the range 0 to 255.
    const auto kernel = [](double d) {
        d = std::abs(d);
        if (d < 1)
            return (1.5 * d - 2.5) * d * d + 1;
        if (d < 2)
            return ((-0.5 * d + 2.5) * d - 4) * d + 2;
        return 0.0;
    };
    std::vector<Taps> taps{std::size_t(outSize)};
    for (int i = 0; i < outSize; ++i) {
        const double source = (i + 0.5) / factor - 0.5;
        const int first = int(std::floor(source)) - 1;
        int total = 0;
        for (int k = 0; k < 4; ++k) {
            taps[i].at[k] = std::clamp(first + k, 0, sourceSize - 1);
            taps[i].weight[k] = int(std::lround(kernel(source - (first + k)) * 1024));
            total += taps[i].weight[k];
        }
        // The remainder goes to the tap at or just before the source position, so flat areas keep
        // their exact grey value.
        taps[i].weight[1] += 1024 - total; // rounding: the weights sum to exactly one
    }
    return taps;
}

} // namespace

LumImage enlargedBicubic(const LumImage &image, double factor)
{
    LumImage out;
    out.width = std::max(1, int(image.width * factor));
    out.height = std::max(1, int(image.height * factor));
    out.stride = out.width;
    out.pixels.resize(std::size_t(out.width) * out.height);
    // The taps depend only on the column or the row, so they are computed once per axis and not
    // for each pixel.
    const std::vector<Taps> across = bicubicTaps(image.width, out.width, factor);
    const std::vector<Taps> down = bicubicTaps(image.height, out.height, factor);
    // Rows first, kept at 1024 times the pixel value (the overshoot of the filter included), then
    // columns.
    std::vector<std::int32_t> wide(std::size_t(out.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t *src = image.row(y);
        std::int32_t *dst = wide.data() + std::size_t(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            const Taps &t = across[x];
            dst[x] = t.weight[0] * src[t.at[0]] + t.weight[1] * src[t.at[1]] + t.weight[2] * src[t.at[2]]
                + t.weight[3] * src[t.at[3]];
        }
    }
    for (int y = 0; y < out.height; ++y) {
        const Taps &t = down[y];
        const std::int32_t *rows[4];
        for (int k = 0; k < 4; ++k)
            rows[k] = wide.data() + std::size_t(t.at[k]) * out.width;
        std::uint8_t *dst = out.pixels.data() + std::size_t(y) * out.stride;
        for (int x = 0; x < out.width; ++x) {
            const std::int64_t sum = std::int64_t(t.weight[0]) * rows[0][x] + std::int64_t(t.weight[1]) * rows[1][x]
                + std::int64_t(t.weight[2]) * rows[2][x] + std::int64_t(t.weight[3]) * rows[3][x];
            // Two passes at 1024 each make a scale of 2^20, so half of that is added before the
            // shift. The clamp comes last because cutting the overshoot between the passes would
            // change the filter.
            dst[x] = std::uint8_t(std::clamp<std::int64_t>((sum + (1 << 19)) >> 20, 0, 255));
        }
    }
    return out;
}

LumImage sharpened(const LumImage &image)
{
    // The copy supplies the border pixels the loops skip. Neighbours are read from `image`, never
    // from `out`, so sharpened values do not feed into later ones.
    LumImage out = cropped(image, 0, 0, image.width, image.height);
    for (int y = 1; y < image.height - 1; ++y) {
        const std::uint8_t *above = image.row(y - 1), *here = image.row(y), *below = image.row(y + 1);
        std::uint8_t *dst = out.pixels.data() + std::size_t(y) * out.stride;
        for (int x = 1; x < image.width - 1; ++x) {
            const int neighbours = above[x] + below[x] + here[x - 1] + here[x + 1];
            // A pixel of 100 among neighbours averaging 140 becomes 60; one of 20 would become
            // -100 and is clamped to 0.
            dst[x] = std::uint8_t(std::clamp(2 * here[x] - (neighbours + 2) / 4, 0, 255));
        }
    }
    return out;
}

LumImage locallyThresholded(const LumImage &image, int radius)
{
    const int width = image.width, height = image.height;
    // Sums over the rectangle from the origin to each pixel, one row and column of zeros first.
    std::vector<std::uint32_t> sums(std::size_t(width + 1) * (height + 1), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *src = image.row(y);
        const std::uint32_t *above = sums.data() + std::size_t(y) * (width + 1);
        std::uint32_t *here = sums.data() + std::size_t(y + 1) * (width + 1);
        std::uint32_t rowSum = 0;
        for (int x = 0; x < width; ++x) {
            rowSum += src[x];
            here[x + 1] = above[x + 1] + rowSum;
        }
    }
    LumImage out;
    out.width = width;
    out.height = height;
    out.stride = width;
    out.pixels.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // The bounds are half open and clipped to the picture, and the pixel count shrinks with
        // them: at radius 8 the window is 17 x 17 inside but 9 x 9 in a corner.
        const int top = std::max(0, y - radius), bottom = std::min(height, y + radius + 1);
        const std::uint32_t *upper = sums.data() + std::size_t(top) * (width + 1);
        const std::uint32_t *lower = sums.data() + std::size_t(bottom) * (width + 1);
        const std::uint8_t *src = image.row(y);
        std::uint8_t *dst = out.pixels.data() + std::size_t(y) * out.stride;
        for (int x = 0; x < width; ++x) {
            const int left = std::max(0, x - radius), right = std::min(width, x + radius + 1);
            // Four lookups give the window's sum whatever its radius. The strip above and the
            // strip to the left are subtracted, and their shared corner, taken off twice, is added
            // back.
            const std::uint64_t total = std::uint64_t(lower[right]) - lower[left] - upper[right] + upper[left];
            const std::uint64_t count = std::uint64_t(right - left) * (bottom - top);
            // Comparing products avoids rounding the mean: 100 * 289 = 28900 against a total of
            // 28901 is still black. A pixel equal to the mean turns white, so flat areas come out
            // white.
            dst[x] = std::uint64_t(src[x]) * count < total ? 0 : 255;
        }
    }
    return out;
}

double dominantTilt(const LumImage &image)
{
    // Central differences on the picture blurred by a 5-tap binomial filter (a small Gaussian): on a
    // sharp edge, differences of single pixels only see the steps of its pixel staircase, at 0 and 90
    // degrees, while on the blurred picture they follow the edge itself.
    const int width = image.width, height = image.height;
    if (width < 8 || height < 8)
        return 0;
    constexpr int taps[5] = {1, 4, 6, 4, 1};
    std::vector<std::uint16_t> across(std::size_t(width) * height), blurred(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *row = image.row(y);
        std::uint16_t *out = across.data() + std::size_t(y) * width;
        for (int x = 2; x < width - 2; ++x)
            out[x] = std::uint16_t(row[x - 2] + 4 * row[x - 1] + 6 * row[x] + 4 * row[x + 1] + row[x + 2]);
    }
    for (int y = 2; y < height - 2; ++y) {
        std::uint16_t *out = blurred.data() + std::size_t(y) * width;
        for (int x = 2; x < width - 2; ++x) {
            std::uint32_t sum = 0;
            for (int i = 0; i < 5; ++i)
                sum += taps[i] * across[std::size_t(y - 2 + i) * width + x];
            out[x] = std::uint16_t(sum >> 4); // 0..4080: 16 times the pixel value
        }
    }

    // Histogram of gradient directions folded to [0, 90) degrees, weighted by gradient strength so
    // that the sharp, dense edges of a code outweigh soft shading.
    constexpr int bins = 180;
    constexpr int weakest = (20 * 16) * (20 * 16); // a difference of 20 grey levels
    std::array<double, bins> histogram{};
    // Starts at 3 so that the differences reach no further than index 2, the first blurred pixel.
    // The outer two rows and columns of `blurred` stay zero and would look like strong edges.
    for (int y = 3; y < height - 3; ++y) {
        const std::uint16_t *above = blurred.data() + std::size_t(y - 1) * width;
        const std::uint16_t *here = above + width, *below = here + width;
        for (int x = 3; x < width - 3; ++x) {
            const int gx = here[x + 1] - here[x - 1];
            const int gy = below[x] - above[x];
            const int strength = gx * gx + gy * gy;
            if (strength < weakest)
                continue;
            double angle = std::atan2(double(gy), double(gx)) * 180.0 / M_PI; // (-180, 180]
            // Folding makes perpendicular edges count together: -80 degrees becomes 280, then 10,
            // the same as 100 degrees.
            angle = std::fmod(angle + 360.0, 90.0); // [0, 90)
            histogram[std::size_t(angle * bins / 90.0) % bins] += std::sqrt(double(strength));
        }
    }
    // Smooth over +-2 degrees, circularly, and take the peak.
    int best = 0;
    double bestScore = 0;
    for (int i = 0; i < bins; ++i) {
        double score = 0;
        // Triangular weights from 5 at the centre to 1 at four half-degree bins away. Adding
        // `bins` keeps the index positive, so bin 0 also sees bins 176 to 179.
        for (int j = -4; j <= 4; ++j)
            score += histogram[std::size_t((i + j + bins) % bins)] * (5 - std::abs(j));
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    // No gradient was strong enough; without this return, bin 0 would report a tilt of 0.25
    // degrees.
    if (bestScore == 0)
        return 0;
    // Takes the middle of the bin: bin 170 gives 85.25, returned as -4.75, the shorter turn to
    // upright.
    const double tilt = (best + 0.5) * 90.0 / bins;
    return tilt >= 45.0 ? tilt - 90.0 : tilt;
}

LumImage rotated(const LumImage &image, double degrees)
{
    LumImage out;
    out.width = image.width;
    out.height = image.height;
    out.stride = out.width;
    out.pixels.assign(std::size_t(out.width) * out.height, 255);

    // Walk the destination in 16.16 fixed point: each step right adds (cos, -sin) in the source.
    const double angle = degrees * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = out.width / 2.0, cy = out.height / 2.0;
    constexpr double one = 65536.0;
    const std::int64_t dx = std::llround(c * one), dy = std::llround(-s * one);
    // Each output pixel looks up its source position, so the turned picture has no holes. Row
    // starts are computed afresh in floating point, so the rounding of `dx` and `dy` builds up
    // over one row only.
    for (int y = 0; y < out.height; ++y) {
        std::int64_t sx = std::llround((c * (0 - cx) + s * (y - cy) + cx) * one);
        std::int64_t sy = std::llround((-s * (0 - cx) + c * (y - cy) + cy) * one);
        std::uint8_t *dst = out.pixels.data() + std::size_t(y) * out.stride;
        for (int x = 0; x < out.width; ++x, sx += dx, sy += dy) {
            const std::int64_t ix = sx >> 16, iy = sy >> 16;
            // The shift rounds down, so positions left of or above the picture turn negative and
            // are caught here. The last column and row are excluded too, since the blend reads one
            // pixel further; skipped pixels stay white.
            if (ix < 0 || iy < 0 || ix + 1 >= image.width || iy + 1 >= image.height)
                continue;
            const std::uint32_t fx = std::uint32_t(sx & 0xffff) >> 8, fy = std::uint32_t(sy & 0xffff) >> 8;
            const std::uint8_t *p = image.row(int(iy)) + ix;
            const std::uint8_t *q = p + image.stride;
            const std::uint32_t top = p[0] * (256 - fx) + p[1] * fx;
            const std::uint32_t bottom = q[0] * (256 - fx) + q[1] * fx;
            // The two 8-bit fractions give weights that sum to 65536, so half of that rounds and
            // the total fits in 32 bits.
            dst[x] = std::uint8_t((top * (256 - fy) + bottom * fy + (1u << 15)) >> 16);
        }
    }
    return out;
}

} // namespace tessera
