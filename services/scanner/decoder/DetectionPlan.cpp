// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/decoder/DetectionPlan_p.h"

#include "services/scanner/decoder/CodeRegions_p.h"
#include "services/scanner/decoder/ReadAgreement_p.h"
#include "services/scanner/decoder/ZbarEngine_p.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tessera {

namespace {

using Barcodes = std::vector<DecoderProtocol::Barcode>;

ZXing::DecodeHints zxingHints(bool pyramid, ZXing::Binarizer binarizer)
{
    ZXing::DecodeHints hints;
    hints.setTryHarder(true).setTryRotate(true).setTryDownscale(pyramid).setBinarizer(binarizer);
    // One symbol is all the scanner uses, and stopping there also keeps ReadBarcodes from comparing a
    // linear result found on two pyramid layers, which trips an assertion in Debian's ZXing 1.4.
    hints.setMaxNumberOfSymbols(1);
    return hints;
}

Barcodes readWithZxing(const LumImage &image, bool pyramid, ZXing::Binarizer binarizer = ZXing::Binarizer::LocalAverage)
{
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum, image.stride);
    Barcodes found;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, zxingHints(pyramid, binarizer))) {
        if (result.isValid())
            found.push_back({ZXing::ToString(result.format()), result.text()});
    }
    return found;
}

// A reduction of the picture by an integer factor, made once on first use.
class Reduction
{
public:
    Reduction(const LumImage &image, int factor)
        : m_image(image)
        , m_factor(factor)
    {
    }
    [[nodiscard]] bool exists() const { return m_factor >= 2; }
    [[nodiscard]] const LumImage &get()
    {
        if (!exists())
            return m_image;
        if (!m_reduced)
            m_reduced = downscaled(m_image, m_factor);
        return *m_reduced;
    }

private:
    const LumImage &m_image;
    int m_factor;
    std::optional<LumImage> m_reduced;
};

} // namespace

Barcodes detectBarcodes(const LumImage &image, std::uint32_t firstPass,
                        const std::function<void(std::uint32_t)> &onPass)
{
    const int longSide = std::max(image.width, image.height);
    Reduction small(image, longSide / 1333), medium(image, longSide / 2000), third(image, 3);
    Reduction coarse(image, longSide / 666), coarsest(image, longSide / 444);
    const bool large = medium.exists();
    // The 1333 px reduction (or the picture) turned so that its strongest edges stand upright, for a
    // code photographed askew: matrix detectors tolerate only a few degrees, and a tilted linear code
    // is crossed whole by no row. A picture already within 3 degrees of upright is not turned. The tilt
    // is measured only when the pass is reached.
    std::optional<double> tilt;
    const auto askew = [&] {
        if (!tilt)
            tilt = dominantTilt(small.get());
        return std::abs(*tilt) >= 3.0;
    };
    std::optional<LumImage> upright;
    const auto straightened = [&]() -> const LumImage & {
        if (!upright)
            upright = rotated(small.get(), -*tilt);
        return *upright;
    };
    // Scan lines on which zbar's pass read its first barcode (see ReadAgreement).
    int scanlines = 0;

    // A small picture enlarged twice: soft, low-resolution phone pictures of linear codes read better
    // with more pixels per bar.
    std::optional<LumImage> enlarged;
    const auto twice = [&]() -> const LumImage & {
        if (!enlarged)
            enlarged = doubled(image);
        return *enlarged;
    };

    // Parts of the picture (its 1333 px reduction when it is large) crowded with edges, each read on
    // its own: enlarged to about 500 px on the long side, or first turned so that its strongest edges
    // stand upright (on a white margin, so that no corner is cut off) and enlarged to about 600 px. A
    // small code in a scene, askew and soft, gets the size and the straight rows the detectors need,
    // and the scene around it no longer misleads the binarizer. A `threshold` above 0 makes the
    // enlarged part black and white against the mean of the pixels within that distance (a few
    // modules) before ZXing reads it. The regions are found, and each one cut out, turned and
    // enlarged, when a pass first needs it; later passes over the same parts only threshold them.
    std::optional<std::vector<Region>> regions;
    std::optional<std::vector<LumImage>> uprightParts, plainParts;
    const auto parts = [&](bool turn) -> const std::vector<LumImage> & {
        std::optional<std::vector<LumImage>> &made = turn ? uprightParts : plainParts;
        const int side = turn ? 600 : 500;
        if (made)
            return *made;
        const LumImage &source = small.get();
        if (!regions)
            regions = codeRegions(source, 3);
        made.emplace();
        for (const Region &region : *regions) {
            if (region.width < 16 || region.height < 16)
                continue;
            LumImage part = cropped(source, region.x, region.y, region.width, region.height);
            if (turn) {
                const double partTilt = dominantTilt(part);
                part = rotated(framedAndEnlarged(part, std::max(part.width, part.height) / 4, 1), -partTilt);
            }
            const double factor = std::clamp(double(side) / std::max(part.width, part.height), 1.0, 4.0);
            if (factor > 1.01)
                part = enlargedBicubic(part, factor);
            made->push_back(std::move(part));
        }
        return *made;
    };
    const auto readRegions = [&](bool turn, int threshold) {
        for (const LumImage &part : parts(turn)) {
            Barcodes found = threshold > 0
                ? readWithZxing(locallyThresholded(part, threshold), false, ZXing::Binarizer::FixedThreshold)
                : readWithZxing(part, false);
            if (!found.empty())
                return found;
        }
        return Barcodes();
    };

    using Engine = ReadAgreement::Reader;
    constexpr Engine zxing = Engine::zxing, zbar = Engine::zbar;
    struct Pass
    {
        bool applies;
        Engine engine;
        std::function<Barcodes()> run;
    };
    const Pass passes[] = {
        {small.exists(), zxing, [&] { return readWithZxing(small.get(), false); }},
        {medium.exists(), zxing, [&] { return readWithZxing(medium.get(), false); }},
        {!large, zxing, [&] { return readWithZxing(image, true); }},
        {!large, zbar, [&] { return readWithZbar(image, ZbarSymbols::checked, &scanlines); }},
        {coarse.exists(), zxing, [&] { return readWithZxing(coarse.get(), false); }},
        {coarsest.exists(), zxing, [&] { return readWithZxing(coarsest.get(), false); }},
        {true, zxing, [&] { return askew() ? readWithZxing(straightened(), false) : Barcodes(); }},
        {true, zbar,
         [&] {
             return askew() ? readWithZbar(straightened(), ZbarSymbols::withInterleaved2of5, &scanlines) : Barcodes();
         }},
        {longSide >= 600, zbar, [&] { return readWithZbar(third.get(), ZbarSymbols::checked, &scanlines); }},
        {true, zxing, [&] { return readWithZxing(rotated(small.get(), -8), false); }},
        {true, zxing, [&] { return readWithZxing(rotated(small.get(), 16), false); }},
        {true, zxing, [&] { return readWithZxing(rotated(medium.get(), -16), false); }},
        {longSide < 1000, zxing, [&] { return readWithZxing(twice(), false); }},
        {longSide < 1000, zbar, [&] { return readWithZbar(twice(), ZbarSymbols::checked, &scanlines); }},
        {longSide < 400, zxing,
         [&] { return readWithZxing(framedAndEnlarged(image, std::max(8, longSide / 8), 3), false); }},
        {true, zxing, [&] { return readRegions(true, 0); }},
        {true, zxing, [&] { return readRegions(false, 0); }},
        {true, zxing, [&] { return readRegions(true, 8); }},
        {true, zxing, [&] { return readRegions(true, 4); }},
        {longSide < 1000, zxing, [&] { return readWithZxing(enlargedBicubic(sharpened(image), 2), false); }},
    };
    // Second opinions for a read that needs one, run only while no pass has confirmed it: the other
    // engine on the picture the first passes read (its 1333 px reduction when it is large), zbar with
    // Interleaved 2 of 5 as well, ZXing with its global-histogram binarizer. The same engine on the
    // same pixels would only repeat itself, so there a second opinion counts only from the other
    // engine.
    const Pass confirmations[] = {
        {true, zbar, [&] { return readWithZbar(small.get(), ZbarSymbols::withInterleaved2of5, &scanlines); }},
        {true, zxing, [&] { return readWithZxing(small.get(), false, ZXing::Binarizer::GlobalHistogram); }},
        {longSide < 1000, zbar, [&] { return readWithZbar(twice(), ZbarSymbols::withInterleaved2of5, &scanlines); }},
    };
    const std::uint32_t passCount = std::size(passes), total = passCount + std::size(confirmations);
    ReadAgreement agreement;
    for (std::uint32_t index = firstPass; index < total; ++index) {
        const bool confirming = index >= passCount;
        const Pass &pass = confirming ? confirmations[index - passCount] : passes[index];
        if (!pass.applies || (confirming && !agreement.waiting()))
            continue;
        onPass(index);
        scanlines = 0;
        Barcodes found = pass.run();
        if (found.empty())
            continue;
        const ReadAgreement::Read read{found.front(), pass.engine, confirming, scanlines};
        if (auto taken = agreement.offer(read))
            return ReadAgreement::needsSecondRead(read) ? Barcodes{*taken} : found;
    }
    return {};
}

} // namespace tessera
