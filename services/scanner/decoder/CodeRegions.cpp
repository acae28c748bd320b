// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/decoder/CodeRegions_p.h"

#include <algorithm>
#include <cstdlib>

namespace tessera {

namespace {

// Finds the places in a grey picture where strong edges crowd together. The picture is divided
// into square blocks, and each block counts its strong edge pixels. Blocks that reach a share of
// the highest count are joined with their neighbours into groups, which are ranked by total edges.
// The best groups are then converted from block to pixel coordinates, padded and clipped. The
// threshold is relative to the busiest block, so it adapts to each picture.
constexpr int block = 8;
// A step of this many grey levels (across plus down, over two pixels) counts as a strong edge.
constexpr int strongEdge = 40;
// Blocks with at least this share of the busiest block's strong edges belong to a region.
constexpr double crowded = 0.35;

} // namespace

std::vector<Region> codeRegions(const LumImage &image, int maxRegions)
{
    // Whole blocks only: a width of 100 gives 12 columns, and the last 4 pixels are not counted.
    const int columns = image.width / block, rows = image.height / block;
    if (columns == 0 || rows == 0 || maxRegions <= 0)
        return {};

    // Strong edge pixels per block.
    std::vector<int> edges(std::size_t(columns) * rows, 0);
    // Starts at 1 and stops before the last row because each pixel is compared with its neighbours
    // on both sides.
    for (int y = 1; y < rows * block && y < image.height - 1; ++y) {
        const std::uint8_t *above = image.row(y - 1), *here = image.row(y), *below = image.row(y + 1);
        int *counts = edges.data() + std::size_t(y / block) * columns;
        for (int x = 1; x < columns * block && x < image.width - 1; ++x) {
            const int across = std::abs(here[x + 1] - here[x - 1]), down = std::abs(below[x] - above[x]);
            // Across 30 and down 15 make 45, which counts; exactly 40 does not.
            if (across + down > strongEdge)
                ++counts[x / block];
        }
    }
    const int busiest = *std::max_element(edges.begin(), edges.end());
    if (busiest == 0)
        return {};
    // A busiest block of 30 gives 10. For a busiest block of 1 or 2 the product truncates to 0,
    // and without the minimum of 1 blocks with no edges would join too.
    const int threshold = std::max(1, int(crowded * busiest));

    // Groups of crowded blocks that touch (diagonals included), scored by their edges.
    struct Group
    {
        int left, top, right, bottom;
        long score;
    };
    std::vector<Group> groups;
    std::vector<bool> seen(edges.size(), false);
    std::vector<int> stack;
    for (int start = 0; start < int(edges.size()); ++start) {
        if (seen[start] || edges[start] < threshold)
            continue;
        // The bounds start inverted, so the first block taken from the stack sets all four.
        Group group{columns, rows, -1, -1, 0};
        seen[start] = true;
        stack.push_back(start);
        while (!stack.empty()) {
            const int index = stack.back();
            stack.pop_back();
            const int bx = index % columns, by = index / columns;
            group.left = std::min(group.left, bx);
            group.top = std::min(group.top, by);
            group.right = std::max(group.right, bx);
            group.bottom = std::max(group.bottom, by);
            group.score += edges[index];
            for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny) {
                for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx) {
                    const int next = ny * columns + nx;
                    if (!seen[next] && edges[next] >= threshold) {
                        // Marked when pushed rather than when visited, so a block enters the stack
                        // once and its edges are scored once.
                        seen[next] = true;
                        stack.push_back(next);
                    }
                }
            }
        }
        groups.push_back(group);
    }
    // Groups with equal scores keep the order in which the scan from the top left met them.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) { return a.score > b.score; });
    if (int(groups.size()) > maxRegions)
        groups.resize(std::size_t(maxRegions));

    std::vector<Region> regions;
    for (const Group &group : groups) {
        // `right` and `bottom` are inclusive block indices, hence the + 1.
        const int width = (group.right - group.left + 1) * block, height = (group.bottom - group.top + 1) * block;
        // For blocks 5 to 14 the width is 80 and the padding 20 + 16 = 36, so the region runs from
        // pixel 4 to 156, if the picture is that wide.
        const int padX = width / 4 + 2 * block, padY = height / 4 + 2 * block;
        const int left = std::max(0, group.left * block - padX), top = std::max(0, group.top * block - padY);
        const int right = std::min(image.width, (group.right + 1) * block + padX);
        const int bottom = std::min(image.height, (group.bottom + 1) * block + padY);
        regions.push_back({left, top, right - left, bottom - top});
    }
    return regions;
}

} // namespace tessera
