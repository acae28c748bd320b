#pragma once

namespace tessera {

/// Prints, for the shared picture set, the exactly right reads per symbology, the false reads on the
/// pictures without a code, and the median and 95th-percentile time per picture, for our scanner,
/// ZXing's defaults and zbarimg side by side. With `upscaled`, every picture that is not already a
/// photo is first scaled smoothly to about 12 megapixels. Returns the process exit code.
int printAccuracyReport(bool upscaled);

} // namespace tessera
