#include "services/scanner/decoder/DetectionPlan_p.h"

#include "services/scanner/decoder/ZbarEngine_p.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <optional>

namespace tessera {

namespace {

using Barcodes = std::vector<DecoderProtocol::Barcode>;

ZXing::DecodeHints zxingHints(bool pyramid)
{
    ZXing::DecodeHints hints;
    hints.setTryHarder(true).setTryRotate(true).setTryDownscale(pyramid);
    // One symbol is all the scanner uses, and stopping there also keeps ReadBarcodes from comparing a
    // linear result found on two pyramid layers, which trips an assertion in Debian's ZXing 1.4.
    hints.setMaxNumberOfSymbols(1);
    return hints;
}

Barcodes readWithZxing(const LumImage &image, bool pyramid)
{
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum, image.stride);
    Barcodes found;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, zxingHints(pyramid))) {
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

    struct Pass
    {
        bool applies;
        std::function<Barcodes()> run;
    };
    const Pass passes[] = {
        {small.exists(), [&] { return readWithZxing(small.get(), false); }},
        {medium.exists(), [&] { return readWithZxing(medium.get(), false); }},
        {!large, [&] { return readWithZxing(image, true); }},
        {!large, [&] { return readWithZbar(image); }},
        {coarse.exists(), [&] { return readWithZxing(coarse.get(), false); }},
        {coarsest.exists(), [&] { return readWithZxing(coarsest.get(), false); }},
        {longSide >= 600, [&] { return readWithZbar(third.get()); }},
        {true, [&] { return readWithZxing(rotated(small.get(), -8), false); }},
        {true, [&] { return readWithZxing(rotated(small.get(), 16), false); }},
        {true, [&] { return readWithZxing(rotated(medium.get(), -16), false); }},
    };
    for (std::uint32_t index = firstPass; index < std::size(passes); ++index) {
        if (!passes[index].applies)
            continue;
        onPass(index);
        if (Barcodes found = passes[index].run(); !found.empty())
            return found;
    }
    return {};
}

} // namespace tessera
